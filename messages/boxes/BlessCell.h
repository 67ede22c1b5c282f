#pragma once
// An empty view kept for the greeting board's rows, which use the message list cell instead.
// Nothing calls it.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace ql {

class BlessCell : public ui::View {
 public:
  using ui::View::View;
  // The argument is ignored: every call makes a new empty view.
  template <class Any>
  static std::shared_ptr<BlessCell> getBlessCell(const Any&) {
    return std::make_shared<BlessCell>();
  }
  std::string className() const override { return "BlessCell"; }
};

}  // namespace ql
