#pragma once
// The first-run introduction: four full-screen pictures swiped horizontally with a page indicator,
// and on the last page the button that ends it. The view stores nothing and knows nothing of the
// first-run flag; its owner (the welcome screen) is its delegate, held weakly, and takes it away
// when told it is done. Every tap of the button tells the delegate. Main loop only.
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"

namespace ql {

class ABCIntroViewDelegate {
 public:
  virtual ~ABCIntroViewDelegate() = default;
  virtual void onDoneButtonPressed() = 0;
};

class ABCIntroView : public ui::View, public ui::ScrollViewDelegate {
 public:
  static constexpr int kPages = 4;
  // Builds the scroll view, the page indicator, the four pages and the button.
  static std::shared_ptr<ABCIntroView> make(ui::Rect frame);
  explicit ABCIntroView(ui::Rect frame) : ui::View(frame) {}

  std::shared_ptr<ui::ScrollView> scrollView;
  std::shared_ptr<ui::PageControl> pageControl;
  std::shared_ptr<ui::Button> loginButton;
  std::weak_ptr<ABCIntroViewDelegate> delegate;

  void onFinishedIntroButtonPressed();
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  // The page for a horizontal offset: offset ÷ the view's width, halves away from zero.
  int pageForOffset(double x) const;

  std::string className() const override { return "ABCIntroView"; }

 private:
  void build();
  void createPage(int index);
};

}  // namespace ql
