#pragma once
// The views of the version page: the heading with the configured version and the fixed notes.
#include <memory>

#include "platform/ui/Label.h"

namespace ql {

class VersionInfoController;

class VersionInfoControllerLayout {
 public:
  void m_InitView(const std::shared_ptr<VersionInfoController>& controller);
  // The word-wrapped height of the text in system 14 within the screen width less 24, at most
  // 200.
  static float getTextHeight(const std::string& text);

  std::shared_ptr<ui::Label> heading, item1, item2;
};

}  // namespace ql
