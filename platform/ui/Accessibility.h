#pragma once
// The accessibility notices screens post (the screen changed, with the element to focus). The
// screen kit has no reader: every notice is recorded for tests.
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace ql::ui {

class Accessibility {
 public:
  static void postScreenChanged(const View::Ptr& focus) { notices().push_back(focus); }
  static std::vector<std::weak_ptr<View>>& notices() {
    static std::vector<std::weak_ptr<View>> all;
    return all;
  }
};

}  // namespace ql::ui
