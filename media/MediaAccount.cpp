#include "media/MediaAccount.h"

#include "foundation/FileUtil.h"

namespace ql {

namespace {
std::function<std::optional<std::string>()>& provider() {
  static std::function<std::optional<std::string>()> p;
  return p;
}
}  // namespace

void MediaAccount::setProvider(std::function<std::optional<std::string>()> p) {
  provider() = std::move(p);
}

std::optional<std::string> MediaAccount::accountId() {
  if (!provider()) return std::nullopt;
  auto id = provider()();
  if (!id || !FileUtil::isPlainName(*id)) return std::nullopt;
  return id;
}

}  // namespace ql
