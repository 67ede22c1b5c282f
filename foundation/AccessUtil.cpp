#include "foundation/AccessUtil.h"

#include "foundation/Utf16.h"

namespace ql {

std::string AccessUtil::getImageUrl(const std::string& link, const std::string& fileName) {
  size_t slash = link.rfind('/');
  if (slash == std::string::npos || slash + 1 >= link.size()) return link;
  // One character (UTF-16 unit; a whole pair at worst) follows the slash.
  std::string rest = link.substr(slash + 1);
  std::string first = Utf16::prefix(rest, 1);
  if (first.empty()) first = Utf16::prefix(rest, 2);
  return link.substr(0, slash + 1) + fileName + rest.substr(first.size());
}

bool AccessUtil::hasSmallSuffix(const std::string& /*link*/) { return false; }

}  // namespace ql
