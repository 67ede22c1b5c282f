#include "foundation/BrowserScreen.h"

namespace ql {
namespace {
BrowserScreen::Maker& maker() {
  static auto* m = new BrowserScreen::Maker();
  return *m;
}
}  // namespace

void BrowserScreen::setMaker(Maker m) { maker() = std::move(m); }

std::shared_ptr<BrowserScreen> BrowserScreen::make(bool modern) {
  return maker() ? maker()(modern) : nullptr;
}

std::string BrowserScreen::loggableUrl(const std::string& url) {
  size_t query = url.find('?');
  if (query == std::string::npos) return url;
  size_t end = url.find('#', query);
  if (end == std::string::npos) end = url.size();
  std::string out = url.substr(0, query + 1);
  size_t pos = query + 1;
  while (pos <= end) {
    size_t amp = url.find('&', pos);
    if (amp == std::string::npos || amp > end) amp = end;
    std::string pair = url.substr(pos, amp - pos);
    size_t eq = pair.find('=');
    // Every value masked: links carry tickets, greetings and ids; the names keep the shape.
    if (eq != std::string::npos) pair = pair.substr(0, eq) + "=***";
    out += pair;
    if (amp < end) out += '&';
    pos = amp + 1;
  }
  out += url.substr(end);
  return out;
}

}  // namespace ql
