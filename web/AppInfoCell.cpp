/*
 * Lays out one partner application row and opens the application when its arrow is tapped.
 * initCell measures the summary and the description; the results pick fonts, the height of the
 * description block and the place of the separator. getCellHeight adds 62 to the measured summary
 * height. The arrow's tap goes to the host page. tyBtnClick animates the arrow, then openByAddress
 * picks the tutoring page, the reading evaluation, a local app or the detail page from the stored
 * address. The opener behind the last three is built once, on first use.
 */
#include "web/AppInfoCell.h"

#include "foundation/AppColor.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "foundation/Utf16.h"
#include "platform/config/Config.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextMeasurer.h"
#include "portal/ColumnTask.h"
#include "web/DudOzUtils.h"

namespace ql {
namespace {

const ui::Color& color(const char* text) {
  return AppColor::sharedAppColor().colorWithString(text);
}

std::shared_ptr<ui::Label> label(ui::Rect frame, const std::string& text, double size,
                                 const char* textColor,
                                 ui::TextAlignment alignment = ui::TextAlignment::Left) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setText(text);
  l->font = ui::Font::system(size);
  l->textColor = color(textColor);
  l->alignment = alignment;
  return l;
}

// Measures text wrapped by words at the given width, at most 200 points high; the summary and the
// description are measured at width 175.
ui::Size boxOf(const std::string& text, double size, double width) {
  return ui::TextMeasurer::measure(text, ui::Font::system(size), {width, 200},
                                   ui::LineBreakMode::WordWrap, true);
}

constexpr double kLongDescription = 40;

}  // namespace

AppInfoCell::AppInfoCell() : ui::TableViewCell(ui::CellStyle::Default) {}

double AppInfoCell::getTitle1Height(const std::string& text) { return boxOf(text, 14, 175).height; }
double AppInfoCell::getDetailtextHeight(const std::string& text) {
  return boxOf(text, 10, 175).height;
}
double AppInfoCell::getTitle5Width(const std::string& text) { return boxOf(text, 12, 50).width; }
// Estimated, not measured: 12 points per UTF-16 unit plus 8, so a two-character badge such as "全部"
// is 32 wide.
double AppInfoCell::getTitle2Width(const std::string& text) {
  return static_cast<double>(Utf16::length(text)) * 12 + 8;
}
double AppInfoCell::getCellHeight(const std::string& text) { return getTitle1Height(text) + 62; }

// Only these two exact lists collapse to "全部"; any other text, including an empty one, is shown as
// it is.
std::string AppInfoCell::badgeText(const std::string& sections) {
  if (sections == "幼儿园、小学、初中、高中、高校" ||
      sections == "幼儿园、小学、初中、高中、高校、其他") {
    return "全部";
  }
  return sections;
}

void AppInfoCell::initCell(const Text& nameText, const Text& logo, const Text& text1,
                           const Text& text2, const Text& text3, const Text& detailText,
                           const Text& text5) {
  arguments_ = Arguments{nameText, logo, text1, text2, text3, detailText, text5};
  const double width = ui::Screen::bounds().width();
  const std::string summary = text1.value_or("");
  const std::string description = detailText.value_or("");
  const double h1 = getTitle1Height(summary);
  const double hd = getDetailtextHeight(description);
  // A description taller than 40 points stretches the block below the picture; a shorter one gets
  // a fixed 52-point block.
  const bool longDescription = hd > kLongDescription;

  imageView = std::make_shared<ui::ImageView>(ui::Rect{10, 10, 79, 79});
  if (logo && !logo->empty()) imageView->setImageNamed(*logo);
  name = label({96, 15, 175, 20}, nameText.value_or(""), 20, "#3c3c3c");
  // The summary's height is measured at size 14. Up to 20 points it stays one line at size 14;
  // above that it drops to size 12 over two lines.
  const bool oneLine = h1 <= 20;
  title1 = label({96, 39, 175, 31}, summary, oneLine ? 14 : 12, "#8e8e8e");
  title1->numberOfLines = oneLine ? 1 : 2;
  const std::string badge = badgeText(text2.value_or(""));
  title2 = ui::Button::make({96, 73, getTitle2Width(badge), 16});
  title2->setBackgroundColor(color("#1fbbf3"));
  title2->setTitle(badge);
  title2->setTitleColor(color("#ffffff"));
  title2->titleLabel().font = ui::Font::system(12);
  const std::string caption = text5.value_or("");
  const double w = getTitle5Width(caption);
  title5 = label({width - w - 10, 19, w, 16}, caption, 12, "#737373");
  tyBtn = ui::Button::make({width - 50, 35, 40, 40});
  tyBtn->setImageNamed("icon_arrow_relay");
  // The arrow reports to the host page, which opens the partner its own way.
  tyBtn->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control& sender) {
    auto owner = preController.lock();
    if (auto button = dynamic_cast<ui::Button*>(&sender); owner && button) {
      owner->tyBtnClick(*button);
    }
  });
  // The block starts at y 99, and the separator runs along its bottom. A 50-point description
  // gives a block 62 high and a line at 161.5; a short one gives a block 52 high and a line at
  // 151.5.
  detailView = std::make_shared<ui::View>(ui::Rect{0, 99, width, longDescription ? hd + 12 : 52});
  detailView->setBackgroundColor(color("#fafafa"));
  detailUrl = label({10, 103, 210, longDescription ? hd : 40}, description, 10, "#737373");
  detailUrl->numberOfLines = 0;
  title3 = label({width - 100, 105, 95, 28}, text3.value_or(""), 18, "#ff0033",
                 ui::TextAlignment::Right);
  title4 = label({width - 50, 136, 40, 10}, "人在用", 10, "#999999", ui::TextAlignment::Right);
  for (const ui::View::Ptr& v : std::initializer_list<ui::View::Ptr>{
           imageView, name, title1, title2, tyBtn, detailView, detailUrl, title3, title4, title5}) {
    contentView()->addSubview(v);
  }
  const double line = longDescription ? hd + 111 : 151;
  separator = StyleUtil::drawLine(contentView(), {0, line + 0.5, width, 0.5});
  selectionStyle = ui::SelectionStyle::None;
}

void AppInfoCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  StyleUtil::pressRow(*contentView(), highlighted, kPressKey);
}

// Left empty, so selecting the row changes nothing on it.
void AppInfoCell::setSelected(bool, bool) {}

// The search starts from the view's parent, so passing the cell itself finds only a cell that
// encloses it. It returns null when no cell encloses the view.
std::shared_ptr<AppInfoCell> AppInfoCell::holding(const ui::View& view) {
  for (auto v = view.superview(); v; v = v->superview()) {
    if (auto cell = std::dynamic_pointer_cast<AppInfoCell>(v)) return cell;
  }
  return nullptr;
}

// --- the older opening ---------------------------------------------------------------------

PartnerOpener& AppInfoCell::opener() {
  // The policy is fixed here, and the opener keeps the host that preController points to at this
  // first call.
  if (!opener_) {
    PartnerPolicy policy;
    policy.tagPages = false;
    policy.nameRules = false;
    policy.visitorOpensPage = true;
    policy.failureText = PartnerLinks::kLoadFailedText;
    policy.guardBusy = false;
    policy.trustBySchemeMark = true;
    policy.trustHintContinues = true;
    opener_.emplace(std::weak_ptr<PartnerHost>(preController.lock()), std::move(policy));
  }
  return *opener_;
}

void AppInfoCell::tyBtnClick(ui::Button& sender) {
  auto arrow = std::static_pointer_cast<ui::View>(sender.shared_from_this());
  // The completion holds the cell weakly, so if the cell is gone when the animation ends, nothing
  // opens.
  std::weak_ptr<AppInfoCell> weak = std::static_pointer_cast<AppInfoCell>(shared_from_this());
  PopUtils::sharePopUtils().addPopAnimation2(arrow, [weak](const auto&, bool) {
    if (auto cell = weak.lock()) cell->openByAddress();
  });
}

void AppInfoCell::raiseShownCount() {
  // Text that is not a number reads as 0 and becomes "1"; "12" becomes "13".
  const auto count = title3 ? std::atoll(title3->text.c_str()) : 0;
  if (title3) title3->setText(std::to_string(count + 1));
}

void AppInfoCell::openByAddress() {
  auto host = preController.lock();
  // The busy flag is set before the address is read, so a second tap during an opening returns
  // here. Every branch but the last clears the flag again in this method.
  if (!host || host->partnerBusy()) return;
  host->setPartnerBusy(true);
  const std::string address = tyUrl.value_or("");
  if (address.empty()) return host->setPartnerBusy(false);
  // An empty configured host is skipped below, because an empty string is found in any address.
  const std::string readingHost = platform::Config::shared().string(kReadingHostKey);
  // The tutoring mark is checked first, so an address that holds both the mark and the reading
  // host opens the tutoring page.
  if (address.find(kTutoringMark) != std::string::npos) {
    host->setPartnerBusy(false);
    DudOzUtils::clickPzst(host->partnerScreen(), {});
    raiseShownCount();
    std::make_shared<ColumnTask>()->addClickedCount(columnId);
  } else if (!readingHost.empty() && address.find(readingHost) != std::string::npos) {
    host->setPartnerBusy(false);
    opener().openReadingEvaluation(address, std::nullopt);
  } else if (!TavuAppUtils::hasHttpPrefix(address)) {
    host->setPartnerBusy(false);
    localAppClick();
  } else {
    // Only the tutoring branch and this web branch raise the shown count and report the click for
    // the column.
    raiseShownCount();
    std::make_shared<ColumnTask>()->addClickedCount(columnId);
    viewDetailPage(false);
  }
}

void AppInfoCell::localAppClick() {
  opener().localAppClick(tyUrl.value_or(""), name ? name->text : "", downloadUrl.value_or(""),
                         columnId);
}

void AppInfoCell::viewDetailPage(bool isNative) {
  opener().viewDetailPage(name ? name->text : "", tyUrl.value_or(""), isNative, columnId);
}

}  // namespace ql
