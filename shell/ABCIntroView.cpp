/*
 * Shows a horizontally paged intro with a page indicator and a finish button on the last page.
 * make constructs the view and then builds it; build sets up the scroll view and page control and
 * creates each page in order. The finish button forwards to the weakly held delegate, and
 * scrolling keeps the indicator on the page nearest the offset.
 */
#include "shell/ABCIntroView.h"

#include <cmath>
#include <string>

#include "platform/ui/ImageView.h"

namespace ql {

std::shared_ptr<ABCIntroView> ABCIntroView::make(ui::Rect frame) {
  auto view = std::make_shared<ABCIntroView>(frame);
  // build runs only after make_shared because createPage calls shared_from_this, which needs an
  // owning shared_ptr.
  view->build();
  return view;
}

void ABCIntroView::build() {
  const ui::Rect f = frame();
  scrollView = std::make_shared<ui::ScrollView>(f);
  scrollView->setBackgroundColor(ui::Color::white());
  scrollView->pagingEnabled = true;
  scrollView->bounces = false;
  scrollView->showsHorizontalScrollIndicator = false;
  scrollView->showsVerticalScrollIndicator = false;
  addSubview(scrollView);

  // The indicator is a 10-high strip at 95% of the view's height.
  pageControl = std::make_shared<ui::PageControl>(ui::Rect{0, f.height() * 0.95, f.width(), 10});
  const auto dot = ui::Color::rgba(0.153, 0.533, 0.796, 1);
  pageControl->currentPageIndicatorTintColor = dot;
  pageControl->pageIndicatorTintColor = ui::Color::rgba(0.153, 0.533, 0.796, 0.4);
  addSubview(pageControl);

  for (int k = 0; k < kPages; ++k) createPage(k);
  pageControl->numberOfPages = kPages;
  // The content is kPages frame widths wide, one width per page, so paging stops on each page.
  scrollView->setContentSize({kPages * f.width(), scrollView->height()});
  scrollView->setContentOffset({0, 0}, true);
}

void ABCIntroView::createPage(int index) {
  const double w = frame().width();
  const double h = ui::Screen::bounds().height();
  // The first page takes the intro's own frame; the others are screen-high at their offset.
  const ui::Rect pageFrame = index == 0 ? frame() : ui::Rect{index * w, 0, w, h};
  auto page = ui::View::make(pageFrame);
  auto picture = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w, h});
  picture->setContentMode(ui::ContentMode::AspectFit);
  // Images are numbered from 1: page 0 shows "intro_1.png".
  picture->setImageNamed("intro_" + std::to_string(index + 1) + ".png");
  page->addSubview(picture);
  if (index == kPages - 1) {
    const double screenWidth = ui::Screen::bounds().width();
    loginButton = ui::Button::make({(screenWidth - 150) / 2, frame().height() * 0.8 + 20, 150, 26});
    loginButton->setImageNamed("btn_zbjh.png");
    loginButton->setImageNamed("btn_zbjh_sel.png", ui::ControlState::Highlighted);
    // A weak reference keeps the button's action from holding the view alive.
    std::weak_ptr<ABCIntroView> weak = std::static_pointer_cast<ABCIntroView>(shared_from_this());
    loginButton->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
      if (auto self = weak.lock()) self->onFinishedIntroButtonPressed();
    });
    page->addSubview(loginButton);
  }
  scrollView->addSubview(page);
  // Set for each page with the same view, so the last call leaves the same delegate.
  scrollView->setDelegate(std::static_pointer_cast<ABCIntroView>(shared_from_this()));
}

void ABCIntroView::onFinishedIntroButtonPressed() {
  // Nothing happens if no delegate is set or it is already gone.
  if (auto d = delegate.lock()) d->onDoneButtonPressed();
}

int ABCIntroView::pageForOffset(double x) const {
  const double width = bounds().width();
  // A zero or negative width would divide badly, so it reports page 0.
  if (width <= 0) return 0;
  // Rounds to the nearest page: at 375 wide, x 560 gives 1.49, page 1, and x 570 gives 1.52, page
  // 2.
  return static_cast<int>(std::round(x / width));
}

void ABCIntroView::scrollViewDidScroll(ui::ScrollView& view) {
  if (pageControl) pageControl->currentPage = pageForOffset(view.contentOffset().x);
}

}  // namespace ql
