#include "chat/ChatFaceView.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

#include "chat/FaceFactory.h"
#include "foundation/AppColor.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMeasurer.h"

namespace ql {
namespace {

// One placed element of a laid-out text: a face picture (its name, possibly none) or a character.
struct Placed {
  bool face = false;
  std::string text;  // the character, or the picture's name for a face
  ui::Rect rect;     // x, line top, width, line height
};

struct Layout {
  std::vector<Placed> items;
  ui::Size size;
};

int32_t effectiveFontSize(int32_t fontSize) {
  return fontSize == 0 ? ChatFaceView::kDefaultFontSize : fontSize;
}

// The grapheme clusters of a text, so a character outside the BMP or with combining marks is
// never split in two.
std::vector<std::string> clusters(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  const auto u = icu::UnicodeString::fromUTF8(text);
  if (U_FAILURE(status)) {
    out.push_back(text);
    return out;
  }
  it->setText(u);
  for (int32_t start = it->first(), end = it->next(); end != icu::BreakIterator::DONE;
       start = end, end = it->next()) {
    std::string cluster;
    u.tempSubStringBetween(start, end).toUTF8String(cluster);
    out.push_back(std::move(cluster));
  }
  return out;
}

// The one line-breaking rule: an element that would end beyond the width starts a new line (one
// ending exactly at the width stays); a line feed ends its line. Any new line makes the width the
// whole width.
Layout layoutRanges(const std::vector<std::string>& ranges, int32_t fontSize, double maxWidth) {
  const ui::Font font = ui::Font::system(effectiveFontSize(fontSize));
  const auto& faces = FaceFactory::sharedFaceFactory();
  Layout out;
  double x = 0, y = 0;
  bool wrapped = false;
  auto place = [&](bool face, std::string text, double w) {
    if (x > maxWidth - w) {
      wrapped = true;
      x = 0;
      y += ChatFaceView::kLineHeight;
    }
    out.items.push_back({face, std::move(text), {x, y, w, ChatFaceView::kLineHeight}});
    x += w;
  };
  for (const auto& range : ranges) {
    // Only the thirty exact markups are faces; any other "<...>" is text.
    if (auto picture = faces.getFaceFileFromFaceMsg(range)) {
      place(true, *picture, ChatFaceView::kFaceSize);
      continue;
    }
    for (auto& c : clusters(range)) {
      if (c == "\n" || c == "\r\n") {
        wrapped = true;
        x = 0;
        y += ChatFaceView::kLineHeight;
        continue;
      }
      const double w = ui::TextMeasurer::width(c, font);
      place(false, std::move(c), w);
    }
  }
  out.size = {wrapped ? maxWidth : x, y + ChatFaceView::kLineHeight};
  return out;
}

std::string replaceGifWithPng(std::string name) {
  for (size_t at = name.find("gif"); at != std::string::npos; at = name.find("gif", at + 3))
    name.replace(at, 3, "png");
  return name;
}

}  // namespace

void ChatFaceView::getMessageRanges(const std::optional<std::string>& text,
                                    std::vector<std::string>& ranges) {
  if (!text) return;
  std::string_view rest = *text;
  for (;;) {
    // A ">" counts only after the first "<"; anything before that "<" is text.
    const size_t open = rest.find('<');
    const size_t close = open == std::string_view::npos ? open : rest.find('>', open);
    if (close == std::string_view::npos) {
      ranges.emplace_back(rest);
      return;
    }
    if (open > 0) ranges.emplace_back(rest.substr(0, open));
    ranges.emplace_back(rest.substr(open, close - open + 1));
    rest = rest.substr(close + 1);
  }
}

ui::Size ChatFaceView::getMessageSize(const std::vector<std::string>& ranges, int32_t fontSize,
                                      ui::Size maxSize) {
  return layoutRanges(ranges, fontSize, maxSize.width).size;
}

std::shared_ptr<ChatMessageView> ChatFaceView::getMessageView(
    const std::vector<std::string>& ranges, ui::Rect frame, int32_t fontSize,
    const std::optional<std::string>& fontColor, ui::Size maxSize) {
  auto view = std::make_shared<ChatMessageView>(frame);
  view->setBackgroundColor(ui::Color::clear());
  view->maxSize = maxSize;
  view->fontSize = fontSize;
  view->fontColor = fontColor;
  view->setMessageRanges(ranges);
  return view;
}

void ChatMessageView::setMessageRanges(std::vector<std::string> ranges) {
  messageRanges_ = std::move(ranges);
  setNeedsDisplay();
}

void ChatMessageView::draw(ui::DrawContext& context) {
  if (messageRanges_.empty()) return;
  const ui::Font font = ui::Font::system(effectiveFontSize(fontSize));
  const ui::Color color =
      UIColorRGB::colorWithString(fontColor.value_or(ChatFaceView::kDefaultFontColor));
  for (const auto& item : layoutRanges(messageRanges_, fontSize, maxSize.width).items) {
    if (item.face) {
      // The 20 points are taken even when the picture is missing.
      const std::string name = replaceGifWithPng(item.text);
      if (ui::Image::hasNamed(name))
        context.drawImage(name, {item.rect.x(), item.rect.y() + ChatFaceView::kFaceOffset,
                                 ChatFaceView::kFaceSize, ChatFaceView::kFaceSize});
    } else {
      context.drawText(item.text, {item.rect.x(), item.rect.y(), item.rect.width(), height()},
                       color, font);
    }
  }
}

}  // namespace ql
