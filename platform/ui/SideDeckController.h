#pragma once
// The side deck: a centre screen and an optional left panel that slides in. While open, the centre
// takes no touches and a tap on it closes the panel. Gestures can be switched off.
#include <functional>

#include "platform/ui/ViewController.h"

namespace ql::ui {

class SideDeckController : public ViewController {
 public:
  using Ptr = std::shared_ptr<SideDeckController>;

  void setCenter(const ViewController::Ptr& vc);
  void setLeft(const ViewController::Ptr& vc);
  ViewController::Ptr center() const { return center_; }
  ViewController::Ptr left() const { return left_; }
  double sideWidth = 260;
  bool shadow = true;
  bool gesturesEnabled = true;
  // The view a pan on opens the panel from (the centre's view by default).
  View::Ptr panningView;

  bool isOpen() const { return open_; }
  void open(bool animated, std::function<void()> completion = {});
  void close(bool animated, std::function<void()> completion = {});

  void loadView() override;
  void viewWillAppear(bool) override;
  void viewWillLayoutSubviews() override;
  std::vector<ViewController::Ptr> visibleChildren() const override;
  std::string screenName() const override { return "SideDeckController"; }

 private:
  bool onScreen() const;
  ViewController::Ptr center_, left_;
  View::Ptr closeCover_;
  bool open_ = false;
};

}  // namespace ql::ui
