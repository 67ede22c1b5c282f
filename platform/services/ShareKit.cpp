#include "platform/services/ShareKit.h"

namespace ql::platform {

ShareKit& ShareKit::shared() {
  static ShareKit kit;
  return kit;
}

void ShareKit::showShareActionSheet(const std::shared_ptr<ui::View>& anchor,
                                    const std::string& text) {
  requests_.push_back({anchor, text});
}

}  // namespace ql::platform
