/*
 * Builds the face keyboard from FaceFactory's record list. EmotionView splits the records into
 * pages of 21 and draws each page one screen width to the right of the previous one.
 * EmotionPageView hosts it in a paging scroll view with a page control and acts as that scroll
 * view's delegate. faceTouch maps a point to page, column and row, records the face name and moves
 * the magnifier. The touch handlers show or hide the magnifier and switch the parent's scrolling
 * together, and touchesEnded reports the last recorded name.
 */
#include "chat/EmotionPageView.h"

#include <cmath>

#include "chat/FaceFactory.h"
#include "platform/Json.h"

namespace ql {
namespace {

// A face at column c and row r of page p is drawn at x = 15 + 42c + W·p and y = 15 + 45r. For
// example, index 8 of page 1 (column 1, row 1) on a 320-wide screen lands at 377, 60.
constexpr double kCellWidth = 42;
constexpr double kCellHeight = 45;
constexpr double kFaceSide = 30;
constexpr double kFaceMargin = 15;
constexpr double kMagnifierSide = 128;

double screenWidth() { return ui::Screen::bounds().width(); }

}  // namespace

EmotionView::EmotionView(ui::Rect frame) : View(frame) { initEmotionData(); }

void EmotionView::initEmotionData() {
  const Json& records = FaceFactory::sharedFaceFactory().getFaceIconList();
  for (size_t i = 0; i < records.size(); ++i) {
    // A new page starts at every 21st record, so the last page holds the remainder: 30 records
    // give pages of 21 and 9. An empty list gives no pages and a zero-width view.
    if (i % kFacesPerPage == 0) items_.emplace_back();
    items_.back().push_back(
        {records[i]["faceName"].get<std::string>(), records[i]["faceIcon"].get<std::string>()});
  }
  // All pages sit side by side, so the view is exactly as wide as the scroll view's content.
  setFrame({0, 0, screenWidth() * pageNumber(), kHeight});
  setBackgroundColor(ui::Color::clear());
  magnifyingView =
      std::make_shared<ui::ImageView>(ui::Rect{10, 10, kMagnifierSide, kMagnifierSide});
  magnifiedFace = std::make_shared<ui::ImageView>(ui::Rect{22, 32, kFaceSide, kFaceSide});
  magnifyingView->addSubview(magnifiedFace);
  magnifyingView->setHidden(true);
  addSubview(magnifyingView);
}

void EmotionView::draw(ui::DrawContext& context) {
  const double W = screenWidth();
  for (size_t page = 0; page < items_.size(); ++page)
    for (size_t i = 0; i < items_[page].size(); ++i) {
      const auto& icon = items_[page][i].faceIcon;
      const double col = static_cast<double>(i % kColumns), row = static_cast<double>(i / kColumns);
      // An unregistered picture is skipped, but its cell stays empty, so later faces keep their
      // places.
      if (ui::Image::hasNamed(icon))
        context.drawImage(icon, {kFaceMargin + kCellWidth * col + W * page,
                                 kFaceMargin + kCellHeight * row, kFaceSide, kFaceSide});
    }
}

void EmotionView::faceTouch(ui::Point p) {
  const double W = screenWidth();
  // Points left of the view give page -1, which the range check below rejects.
  const double page = std::floor(p.x / W);
  // Single precision, as the touch arrives.
  const float x = static_cast<float>(p.x - page * W - 10);
  const float y = static_cast<float>(p.y - 10);
  // Anything right of the seventh column still selects column 6. For example, x = 319 gives 309 /
  // 42, which is 7, clamped to 6.
  const int col =
      std::clamp(static_cast<int>(std::floor(x / static_cast<float>(kCellWidth))), 0, kColumns - 1);
  // Row 3 gives an index of 21 or more, past every page. For example, y = 160 gives 150 / 45,
  // which is 3.
  const int row = std::clamp(static_cast<int>(std::floor(y / static_cast<float>(kCellHeight))), 0,
                             kRows);  // a fourth row exists only to select nothing
  const size_t index = static_cast<size_t>(col + kColumns * row);
  // Cells past the end of the short last page select nothing as well. On a 9-face page, index 9
  // and up are rejected.
  if (page < 0 || page >= pageNumber() || index >= items_[static_cast<size_t>(page)].size()) {
    selectEmotionName_.reset();  // the magnifier keeps its place and picture
    return;
  }
  const Face& face = items_[static_cast<size_t>(page)][index];
  selectEmotionName_ = face.faceName;
  magnifiedFace->setImageNamed(face.faceIcon);
  // The magnifier stands on the cell's left edge, 60 points above the cell's top. For row 0 this
  // puts it at y = -60, outside the panel.
  magnifyingView->setFrame(
      {W * page + kCellWidth * col, kCellHeight * row - 60, kMagnifierSide, kMagnifierSide});
  // Keeps the magnifier above any other subview added later.
  bringSubviewToFront(magnifyingView);
}

void EmotionView::setParentScrolling(bool enabled) {
  // Does nothing when the superview is not a scroll view.
  if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(superview()))
    scroll->scrollEnabled = enabled;
}

void EmotionView::touchesBegan(ui::Point p) {
  magnifyingView->setHidden(false);
  faceTouch(p);
  // Sliding the finger moves the magnifier, not the pages.
  setParentScrolling(false);
}

void EmotionView::touchesMoved(ui::Point p) {
  magnifyingView->setHidden(false);
  faceTouch(p);
}

void EmotionView::touchesEnded(ui::Point) {
  magnifyingView->setHidden(true);
  setParentScrolling(true);
  // The lift point itself is not hit-tested; the name comes from the last began or moved touch.
  // The selection is kept after the lift.
  if (block && selectEmotionName_) block(*selectEmotionName_);
}

// The selection is left as it was, but nothing is reported.
void EmotionView::touchesCancelled(ui::Point) {
  magnifyingView->setHidden(true);
  setParentScrolling(true);
}

std::shared_ptr<EmotionPageView> EmotionPageView::initWithSelectBlock(
    std::function<void(const std::string&)> block) {
  // The panel starts zero-framed; initSubviews gives it the screen's width.
  auto panel = make();
  panel->emotionView->block = std::move(block);
  return panel;
}

std::shared_ptr<EmotionPageView> EmotionPageView::make(ui::Rect frame) {
  auto panel = std::make_shared<EmotionPageView>(frame);
  panel->initSubviews();
  return panel;
}

EmotionPageView::EmotionPageView(ui::Rect frame) : View(frame) {
  setBackgroundColor(ui::Color::white());
}

void EmotionPageView::initSubviews() {
  const double W = screenWidth();
  // The default-framed view resizes itself while loading the faces, so pageNumber is already valid
  // here.
  emotionView = std::make_shared<EmotionView>();
  const int pages = emotionView->pageNumber();

  scrollView = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, W, EmotionView::kHeight});
  scrollView->setContentSize({W * pages, EmotionView::kHeight});
  scrollView->pagingEnabled = true;
  scrollView->showsHorizontalScrollIndicator = false;
  // The top row's magnifier reaches above the panel.
  scrollView->setClipsToBounds(false);
  // The panel is its own delegate, so scrolling updates the page control through
  // scrollViewDidScroll.
  scrollView->setDelegate(
      std::static_pointer_cast<ui::ScrollViewDelegate>(self<EmotionPageView>()));
  scrollView->addSubview(emotionView);
  addSubview(scrollView);

  // Centred under the pages.
  pageView = std::make_shared<ui::PageControl>(ui::Rect{(W - 40) / 2, kPageControlTop, 40, 20});
  pageView->numberOfPages = pages;
  pageView->currentPage = 0;
  pageView->pageIndicatorTintColor = ui::Color::rgba(2.0 / 3, 2.0 / 3, 2.0 / 3);
  pageView->currentPageIndicatorTintColor = ui::Color::gray();
  addSubview(pageView);

  // Keeps the panel's origin but takes the screen's width and the panel height.
  setFrame({frame().x(), frame().y(), W, kHeight});
}

void EmotionPageView::scrollViewDidScroll(ui::ScrollView& scroll) {
  // The control flips only once a whole page has scrolled: an offset of 319 on a 320 screen floors
  // to page 0, and 320 gives page 1.
  pageView->currentPage = static_cast<int>(std::floor(scroll.contentOffset().x / screenWidth()));
}

}  // namespace ql
