/*
 * Stores the maker the web layer registers and calls it; with no maker registered, make returns
 * null.
 */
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

}  // namespace ql
