// The study tab's drawing: sections one below the other, two columns of partner cards each, rebuilt
// from the sections at every appearance (no reuse), logos from the image cache.
#include <algorithm>

#include "foundation/AppColor.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Utf16.h"
#include "platform/services/ImageCache.h"
#include "platform/services/ImageDownloader.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMeasurer.h"
#include "web/StudyViewController.h"

namespace ql {
namespace {

// Colors come from the shared color table by their hex text.
const ui::Color& color(const char* text) {
  return AppColor::sharedAppColor().colorWithString(text);
}

// A label in the system font at `size`, with the frame and text as given.
std::shared_ptr<ui::Label> label(ui::Rect frame, const std::string& text, double size,
                                 const char* textColor) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setText(text);
  l->font = ui::Font::system(size);
  l->textColor = color(textColor);
  return l;
}

}  // namespace

double StudyViewController::getTitleHeight(const std::string& text, double width) {
  // The 200 cap bounds the result; the layout turns a height over 20 into a two-line summary.
  return ui::TextMeasurer::measure(text, ui::Font::system(11), {width, 200},
                                   ui::LineBreakMode::WordWrap, true)
      .height;
}

void StudyViewController::showLogo(const std::shared_ptr<ui::ImageView>& view,
                                   const std::string& picUrl) {
  // A non-web address returns before the mask is set, leaving the view with no logo.
  if (!TavuAppUtils::hasHttpPrefix(picUrl)) return;
  const double r = kLogoRadius;
  view->layer().maskRadii = ui::CornerRadii{r, r, r, r};
  auto& cache = platform::ImageCache::shared();
  // A cached entry that fails to decode falls through to a download.
  if (auto bytes = cache.imageForKey(picUrl)) {
    if (auto image = ui::Image::decode(*bytes).image) return view->setImage(image);
  }
  // Weak, so a card dropped by a redraw is not kept alive and its late logo is simply not set.
  std::weak_ptr<ui::ImageView> weak = view;
  // The downloader keeps what it fetched in memory and on disk under the same key.
  platform::ImageDownloader::shared()->downloadImage(
      picUrl, true,
      [weak](ui::ImagePtr image) {
        if (auto v = weak.lock(); v && image) v->setImage(image);
      },
      ui::ImageLoadOption::LowPriority);
}

void StudyViewController::layoutAppListView() {
  // With no section names nothing is drawn and the cards already on screen stay.
  if (appTypeList_.empty()) return;
  // A container that already has cards is dropped and rebuilt rather than cleared.
  if (!containerView_->subviews().empty()) {
    containerView_->removeFromSuperview();
    makeContainer();
  }
  const double width = ui::Screen::bounds().width();
  // Two cards side by side with 10 at each side and between them: a width of 375 gives cards 172.5
  // wide.
  const double cardWidth = (width - 30) / 2;
  double y = 0;
  for (const auto& type : appTypeList_) {
    auto it = appType2AppList_.find(type);
    if (type.empty() || it == appType2AppList_.end() || it->second.empty()) continue;
    // Ordered by orderNum within a section on a copy; ties keep appList_'s channerPlace order.
    std::vector<ColumnItem> list = it->second;
    std::stable_sort(list.begin(), list.end(), [](const ColumnItem& a, const ColumnItem& b) {
      return a.orderNum < b.orderNum;
    });
    for (size_t j = 0; j < list.size(); ++j) {
      const ColumnItem& item = list[j];
      // Even indexes go left and odd ones right, sharing one y until the right one advances it.
      const double x = j % 2 == 0 ? 0 : width / 2;
      auto holder = std::make_shared<ui::View>(ui::Rect{x, y, width / 2, kHolderHeight});
      holder->setBackgroundColor(ui::Color::clear());
      // Only a section's first holder carries the section name, 30 below the holder's top and
      // above the card at 53.
      if (j == 0) holder->addSubview(label({20, 30, width, 13}, type, 13, "#777777"));
      const bool last = j + 1 == list.size();
      // Trace for three cards from y 0: cards 0 and 1 share y 0 and card 1 moves y to 74+10=84;
      // card 2 sits at 84 and, being last, moves y to 84+74+53=211, where the next section begins.
      // A single card moves y by 127, one holder.
      if (x > 0 || list.size() == 1 || last) y += kCardHeight;
      if (last) {
        y += 53;
      } else if (x > 0) {
        y += 10;
      }

      const std::string title = item.title.value_or("");
      const std::string name = item.source.value_or("");
      const double summaryHeight = getTitleHeight(title, cardWidth - 74);
      // A summary measuring over 20 takes more than one line: it gets two lines, set higher.
      const bool tall = summaryHeight > 20;
      // A name over four UTF-16 units gets the smaller font and raises the summary by 5.
      const bool longName = Utf16::length(name) > 4;

      auto card = std::make_shared<ui::View>(ui::Rect{10, 53, cardWidth, kCardHeight});
      card->setBackgroundColor(ui::Color::white());
      card->layer().cornerRadius = 8;
      card->setClipsToBounds(true);
      card->setUserInteractionEnabled(true);
      // handerAppCellTap finds the partner by this column id.
      card->accessibilityValue = item.columnId.value_or("");
      auto tap = std::make_shared<ui::TapGestureRecognizer>();
      tap->addTarget<StudyViewController>(
          self<StudyViewController>(),
          [](StudyViewController& s, ui::GestureRecognizer& g) { s.handerAppCellTap(g); });
      card->addGestureRecognizer(tap);

      auto logo = std::make_shared<ui::ImageView>(ui::Rect{10, 15, 44, 44});
      showLogo(logo, item.picUrl.value_or(""));
      card->addSubview(logo);
      card->addSubview(
          label({64, tall ? 15.0 : 20.0, 100, 16}, name, longName ? 14 : 16, "#333333"));
      auto summary =
          label({64, (tall ? 35.0 : 44.0) - (longName ? 5 : 0), cardWidth - 74, summaryHeight},
                title, 11, "#666666");
      summary->alignment = ui::TextAlignment::Left;
      summary->numberOfLines = tall ? 2 : 1;
      card->addSubview(summary);
      holder->addSubview(card);
      // Each holder goes below the ones before it: a holder is 127 high but the next row
      // starts 84 below, so one added on top would cover the bottom of the cards above
      // it and swallow their taps.
      containerView_->insertSubview(holder, 0);
    }
  }
  // The height reached plus 137 of room below the last row; every draw returns the view to the
  // top.
  containerView_->setContentSize({width, y + 137});
  containerView_->setContentOffset({0, 0});
}

}  // namespace ql
