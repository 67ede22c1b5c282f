#pragma once
// The app's share service: the share sheet for the app's download page, anchored at a view on
// tablets. For now it hands the anchor to the platform share kit; the invitation text and the
// platforms come with the sharing screens.
#include <memory>

#include "platform/ui/View.h"

namespace ql {

class ShareUtils {
 public:
  static ShareUtils& shareShareUtils();
  // Returns at once; the sheet tells the caller nothing.
  void initShareActionSheet(const ui::View::Ptr& anchor);
};

}  // namespace ql
