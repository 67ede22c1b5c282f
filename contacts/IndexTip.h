#pragma once
// The letter tip in the middle of an address table: touching a side-index title shows it, grown
// from nothing in 0.2 s ("TipsLabelAnimation"), and it shrinks away 1.0 s after the last touch
// (on the loop clock), staying unhidden at zero size. The contacts screen and the plain address
// list each keep one over their layout's label.
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/MainLoop.h"
#include "platform/ui/Label.h"

namespace ql {

class IndexTip : public std::enable_shared_from_this<IndexTip> {
 public:
  explicit IndexTip(std::shared_ptr<ui::Label> label) : label_(std::move(label)) {}
  ~IndexTip();
  void show(const std::string& letter);
  // A touch on the side index: shows the title and answers the section of that very title among
  // `titles`, else `index`.
  int touch(const std::vector<std::string>& titles, const std::string& title, int index);
  void hide();
  bool isShowing() const { return showing_; }

 private:
  std::shared_ptr<ui::Label> label_;
  bool showing_ = false;
  platform::TimerPtr hideTimer_;
};

}  // namespace ql
