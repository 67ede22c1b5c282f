#pragma once
// The share kit stand-in: the app asks it to show its share sheet, anchored at a view on tablets.
// Nothing is shown and nothing leaves the device; every request is recorded in order. Main loop
// only.
#include <memory>
#include <string>
#include <vector>

namespace ql::ui {
class View;
}

namespace ql::platform {

class ShareKit {
 public:
  struct Request {
    std::weak_ptr<ui::View> anchor;
    std::string text;
  };
  static ShareKit& shared();
  void showShareActionSheet(const std::shared_ptr<ui::View>& anchor, const std::string& text = {});
  const std::vector<Request>& requests() const { return requests_; }
  void clear() { requests_.clear(); }

 private:
  std::vector<Request> requests_;
};

}  // namespace ql::platform
