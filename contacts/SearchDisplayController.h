#pragma once
// The address book's search display: starting or ending a search keeps the navigation bar and
// the status bar visible. Around the kit's activation change it hides the status bar (not on
// 6.x) and the contents screen's navigation bar, then shows both again, all without animation.
#include "platform/ui/SearchDisplay.h"

namespace ql {

class SearchDisplayController : public ui::SearchDisplayController {
 public:
  void setActive(bool active, bool animated) override;
};

}  // namespace ql
