#pragma once
// The multi-photo picker: a screen presented modally that lets the user tick up to a maximum
// number of pictures in a grid of some columns; its delegate hears "cancelled" or "done with a
// list" of pictures. Tests deliver the pictures through a hook; never more than the maximum.
#include <memory>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

namespace ql::ui {

class MultiPhotoPickerController;

class MultiPhotoPickerDelegate {
 public:
  virtual ~MultiPhotoPickerDelegate() = default;
  virtual void multiPhotoPickerDidCancel(MultiPhotoPickerController&) {}
  virtual void multiPhotoPickerDidFinish(MultiPhotoPickerController&,
                                         const std::vector<ImagePtr>& /*pictures*/) {}
};

class MultiPhotoPickerController : public ViewController {
 public:
  int maximumCount = 9;
  int columns = 4;
  void setDelegate(const std::shared_ptr<MultiPhotoPickerDelegate>& d) { delegate_ = d; }

  // Test hooks: the pictures the user ticked (the first `maximumCount` of them, in order; none
  // when the maximum is zero or less), or a cancel. Each answers once.
  bool deliver(std::vector<ImagePtr> pictures);
  bool cancel();
  bool answered() const { return answered_; }

  // The picker that was presented last and has not answered yet.
  static std::shared_ptr<MultiPhotoPickerController> top();
  void viewDidAppear(bool animated) override;
  std::string screenName() const override { return "MultiPhotoPickerController"; }

 private:
  std::weak_ptr<MultiPhotoPickerDelegate> delegate_;
  bool answered_ = false;
};

}  // namespace ql::ui
