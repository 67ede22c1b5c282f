#include "web/ShareUtils.h"

#include "platform/services/ShareKit.h"

namespace ql {

ShareUtils& ShareUtils::shareShareUtils() {
  static ShareUtils utils;
  return utils;
}

void ShareUtils::initShareActionSheet(const ui::View::Ptr& anchor) {
  platform::ShareKit::shared().showShareActionSheet(anchor);
}

}  // namespace ql
