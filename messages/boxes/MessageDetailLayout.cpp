/*
 * Builds the detail card for one message: a grey background, a white card that an optional scroll
 * view fills, and a column of labels whose tops are derived from the measured title and content
 * heights. m_InitView runs first, and contentBottom, addHomeworkViews and the scroll content size
 * all read contentLabel and scrollView, which it creates. addHomeworkViews places the voice button
 * and the picture below the content, sizing the picture from its "width,height" tip. addOpenBin
 * and makeTrashButton build the two bin images the deletion uses.
 */
#include "messages/boxes/MessageDetailLayout.h"

#include <charconv>

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/Utf16.h"
#include "foundation/Validators.h"
#include "messages/boxes/MessageDetailBase.h"
#include "messages/compose/Message.h"

namespace ql {
namespace {

ui::Color color(const char* hex) { return AppColor::sharedAppColor().colorWithString(hex); }

// Every row sits at x 12 and is W - 24 wide in bold. numberOfLines 0 lets text wrap within the
// height the caller measured.
std::shared_ptr<ui::Label> row(const ui::View::Ptr& parent, double top, double height, double size,
                               const char* hex, const std::string& text) {
  const double W = ui::Screen::bounds().width();
  auto l = std::make_shared<ui::Label>(ui::Rect{12, top, W - 24, height});
  l->font = ui::Font::boldSystem(size);
  l->textColor = color(hex);
  l->numberOfLines = 0;
  l->setText(text);
  parent->addSubview(l);
  return l;
}

// A whole positive decimal number, nothing else.
std::optional<int64_t> positive(const std::string& text) {
  // from_chars rejects leading spaces and a leading '+'. Trailing text such as "12px" fails the
  // end check, and "-5" and "0" fail the sign check. An overflowing value sets ec and also gives
  // none.
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v <= 0) return std::nullopt;
  return v;
}

}  // namespace

void MessageDetailLayout::m_InitView(const ui::View::Ptr& parent, const Message& message,
                                     bool isOutbox, const MessageDetailLook& look) {
  const double W = ui::Screen::bounds().width();
  const double H = ui::Screen::bounds().height();
  // The background ends 64 points short of the screen's height, under the 64-point bar.
  background = ui::View::make(ui::Rect{0, 0, W, H - 64});
  background->setBackgroundColor(color("#ededf3"));
  parent->addSubview(background);
  // The deletion animation collapses this card, so every row lives inside it.
  genieView = ui::View::make(ui::Rect{0, 0, W, look.cardHeight});
  genieView->setBackgroundColor(ui::Color::white());
  parent->addSubview(genieView);

  ui::View::Ptr rows = genieView;
  // Either look needs a scroll view, but it pages only when the rows scroll.
  if (look.scrollsRows || look.scrollsText) {
    scrollView = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, W, H - 64});
    scrollView->setBackgroundColor(ui::Color::white());
    scrollView->pagingEnabled = look.scrollsRows;
    scrollView->bounces = false;
    scrollView->showsVerticalScrollIndicator = false;
    scrollView->showsHorizontalScrollIndicator = false;
    genieView->addSubview(scrollView);
    rows = scrollView;
  }

  const double titleHeight = MessageDetailBase::calcLableHeight(message.title, 18);
  titleLabel = row(rows, 12, titleHeight, 18, "#000000", message.title);

  const double senderTop = 12 + titleHeight + 8;
  const std::string sender =
      isOutbox ? "收件人：" + message.receiverName : "发件人：" + message.fromUserName;
  senderLabel = row(rows, senderTop, 14, 14, "#2196f3", sender);
  // The prefix is grey, the names blue however long.
  const size_t units = Utf16::length(sender);
  senderLabel->spans = {{0, 4, color("#8e8e8e"), std::nullopt},
                        {4, units - 4, color("#2196f3"), std::nullopt}};

  // Each 14-point row is followed by an 8-point gap.
  const double kindTop = senderTop + 14 + 8;
  kindLabel = row(rows, kindTop, 14, 14, "#8e8e8e", look.kindText);
  const double timeTop = kindTop + 14 + 8;
  timeLabel = row(rows, timeTop, 14, 14, "#8e8e8e", "发送时间：" + message.creationTime);
  timeLabel->setBackgroundColor(ui::Color::clear());
  // The divider is 10 below the time row. The content starts 20.5 below it, which is 10 under the
  // 0.5-point line.
  divider = StyleUtil::drawLine(rows, {12, timeTop + 14 + 10, W, 0.5});
  contentLabel =
      row(rows, timeTop + 14 + 20.5, MessageDetailBase::calcLableHeight(message.content, 15), 15,
          "#000000", message.content);
  // Scrolling text ends 12 points below the content's bottom.
  if (look.scrollsText) scrollView->setContentSize({W, contentBottom() + 12});
}

double MessageDetailLayout::contentBottom() const {
  // Gives 0 before m_InitView has built the content label.
  return contentLabel ? contentLabel->frame().maxY() : 0;
}

// Parts beyond the second are ignored. Fewer than two parts or an invalid number give a zero size.
ui::Size MessageDetailLayout::pictureSize(const std::string& picTip) {
  auto parts = StringUtils::split(picTip, ",");
  if (!parts || parts->size() < 2) return {};
  auto w = positive((*parts)[0]), h = positive((*parts)[1]);
  if (!w || !h) return {};
  if (*w > kMaxPictureWidth) {
    // A picture wider than the maximum is scaled down proportionally. The product is formed in 64
    // bits and then divided, so the height truncates: with maximum M, a tip of 2M by 301 gives M
    // by 150.
    return {kMaxPictureWidth,
            static_cast<double>(*h * static_cast<int64_t>(kMaxPictureWidth) / *w)};
  }
  return {static_cast<double>(*w), static_cast<double>(*h)};
}

std::string MessageDetailLayout::slashed(const std::string& url) {
  // Turns backslashes in the URL into forward slashes before it is loaded.
  std::string out = url;
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

// Needs the scroll view, so it is only used with a look that scrolls.
void MessageDetailLayout::addHomeworkViews(const Message& message) {
  const double W = ui::Screen::bounds().width();
  const double bottom = contentBottom();
  const bool hasVoice = Validators::isNotEmpty(message.homeWorkVoiceUrl);
  if (hasVoice) {
    voiceSoundsBtn = ui::Button::make({12, bottom + 10, 90, 26});
    voiceSoundsBtn->setBackgroundImageNamed(kVoiceNormal);
    voiceSoundsBtn->setTitle(std::to_string(message.homeWorkVoiceLength) + "''");
    voiceSoundsBtn->titleLabel().font = ui::Font::system(15);
    voiceSoundsBtn->setTitleColor(color("#000000"));
    voiceSoundsBtn->titleEdgeInsets = {0, -40, 0, 0};
    scrollView->addSubview(voiceSoundsBtn);
  }
  if (Validators::isNotEmpty(message.picUrl)) {
    const ui::Size size = pictureSize(message.picTip);
    homeWorkImg = std::make_shared<ui::ImageView>(
        ui::Rect{12, bottom + (hasVoice ? 46 : 10), size.width, size.height});
    homeWorkImg->setUserInteractionEnabled(true);
    homeWorkImg->setImageURL(slashed(message.picUrl), {}, ui::ImageLoadOption::RefreshCached);
    scrollView->addSubview(homeWorkImg);
    // This leaves 50 points spare under the picture without voice, or 14 with voice.
    scrollView->setContentSize({W, bottom + 60 + size.height});
  }
}

void MessageDetailLayout::addOpenBin(const ui::View::Ptr& parent) {
  const double W = ui::Screen::bounds().width();
  const double H = ui::Screen::bounds().height();
  // 50 points from the right edge and 40 above the bottom of the area under the bar, tinted blue,
  // and hidden until a confirmation opens.
  trashButtonOpen = ui::Button::make({W - 50, H - 64 - 40, 30, 30});
  trashButtonOpen->setImage(
      ButtonStyleUtil::changeImageColor(ui::Image::named("btn_nav_delete_open"), color("#2196f3")));
  trashButtonOpen->setHidden(true);
  parent->addSubview(trashButtonOpen);
}

std::shared_ptr<ui::Button> MessageDetailLayout::makeTrashButton() {
  trashButton = ui::Button::make({0, 0, 30, 30});
  auto image = ui::Image::named("btn_nav_delete_normal");
  trashButton->setImage(image);
  // The pressed state shows a faded copy made by transparentImage with 0.2. The button is kept in
  // trashButton and also returned so the caller can make it the bar item.
  trashButton->setImage(ButtonStyleUtil::transparentImage(image, 0.2),
                        ui::ControlState::Highlighted);
  return trashButton;
}

}  // namespace ql
