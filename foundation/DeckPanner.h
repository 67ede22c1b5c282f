#pragma once
// The side deck's panning view as screens reach it: through a hook the shell sets at start-up (as
// it does for switching the deck's gestures), so screens need no shell header.
#include <functional>
#include <memory>

#include "platform/ui/View.h"

namespace ql {

class DeckPanner {
 public:
  using Hook = std::function<void(const std::shared_ptr<ui::View>& view)>;
  static void setHook(Hook hook);
  // Makes `view` the one view pans may start on (nothing before the shell set the hook).
  static void setPanningView(const std::shared_ptr<ui::View>& view);
};

}  // namespace ql
