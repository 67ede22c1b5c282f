#pragma once
// Face text in message bubbles. A chat text is split into message ranges (face markup alone, the
// text between as text ranges), measured within a maximum width, and drawn by ChatMessageView:
// faces as 20-point pictures in 20-point lines, text one character (grapheme cluster) at a time.
// Measuring and drawing share one layout routine, so the measured size always fits the drawing.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ql {

class ChatMessageView;

// The container the message cell puts a row's message view into; its operations are class-wide.
class ChatFaceView : public ui::View {
 public:
  using View::View;

  static constexpr double kLineHeight = 20;
  static constexpr double kFaceSize = 20;
  static constexpr double kFaceOffset = 0.5;  // a face sits this far below its line's top
  static constexpr int32_t kDefaultFontSize = 17;
  static constexpr const char* kDefaultFontColor = "#000000";

  // Appends the ranges of `text` to `ranges`: repeatedly, the text before the first "<" that has
  // a ">" after it, then the text from that "<" to that ">", then the same on the rest; the last
  // rest (possibly empty) is a range too. Joined, the ranges give the text back. None appends
  // nothing.
  static void getMessageRanges(const std::optional<std::string>& text,
                               std::vector<std::string>& ranges);
  // The room the ranges take in a system font of `fontSize` (0: 17) within `maxSize.width`.
  static ui::Size getMessageSize(const std::vector<std::string>& ranges, int32_t fontSize,
                                 ui::Size maxSize);
  // A new message view with the frame and a clear background, drawing the ranges.
  static std::shared_ptr<ChatMessageView> getMessageView(
      const std::vector<std::string>& ranges, ui::Rect frame, int32_t fontSize,
      const std::optional<std::string>& fontColor, ui::Size maxSize);

  std::string className() const override { return "ChatFaceView"; }
};

// Draws message ranges: the thirty face markups as their pictures, every other range as text.
class ChatMessageView : public ui::View {
 public:
  using View::View;

  const std::vector<std::string>& messageRanges() const { return messageRanges_; }
  // Asks for a redraw.
  void setMessageRanges(std::vector<std::string> ranges);
  int32_t fontSize = 0;                  // 0 draws in 17
  std::optional<std::string> fontColor;  // "#rrggbb"; none draws in black
  ui::Size maxSize;                      // the width wraps; the height is not used

  void draw(ui::DrawContext& context) override;
  std::string className() const override { return "ChatMessageView"; }

 private:
  std::vector<std::string> messageRanges_;
};

}  // namespace ql
