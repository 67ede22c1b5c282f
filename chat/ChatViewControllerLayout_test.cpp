/*
 * Tests the layout against a recording host at fixed screen sizes. The tests check the frames at
 * two sizes and with the discussion closed, then walk a table of button presses, checking the mode
 * flags, images, responder and bar position. Further tests cover the keyboard notices and the
 * checks on sent text. Each test builds a fresh layout with build and puts its container in the
 * window.
 */
#include "chat/ChatViewControllerLayout.h"

#include <fmt/format.h>

#include "chat/ChatSelectionView.h"
#include "chat/EmotionPageView.h"
#include "foundation/MUITextView.h"
#include "platform/Json.h"
#include "platform/device/Device.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TestDriver.h"
#include "testing/ScreenFixture.h"

namespace ql {
namespace {

// The chat screen as the layout sees it, recording what it is asked.
class RecordingHost : public ChatLayoutHost {
 public:
  // The host view has the full screen size, so keyboard tops are compared against H.
  explicit RecordingHost(double W, double H)
      : view_(std::make_shared<ui::View>(ui::Rect(0, 0, W, H))) {}
  void selectionViewBlock(int code) override { codes.push_back(code); }
  void changeTextViewStyle(const std::string& text) override { restyled.push_back(text); }
  void sendTextMsg(const std::string& text) override { sent.push_back(text); }
  // rows starts at 0, so the bar moves without the table scrolling.
  size_t chatDataCount() const override { return rows; }
  ui::View::Ptr hostView() override { return view_; }
  // loadView passes this type and id to the selection panel.
  int32_t hostToType() const override { return 2; }
  std::string hostToId() const override { return "g1"; }
  std::vector<int> codes;
  std::vector<std::string> restyled, sent;
  size_t rows = 0;

 private:
  ui::View::Ptr view_;
};

class ChatViewControllerLayoutTest : public test::ScreenFixture {
 protected:
  void build(double W, double H, bool forbid = false) {
    // The screen size is set before loadView because every frame is computed from it there.
    platform::Device::current().screenWidth = W;
    platform::Device::current().screenHeight = H;
    // Registers the normal and selected image of each mode, so setButtonImages finds all eight
    // names and imageOf can read them back.
    for (const char* mode : {"voice", "msg", "emoji", "more"}) {
      for (const char* state : {"normal", "sel"})
        ui::Image::registerNamed(fmt::format("btn_chatting_setmode_{}_{}", mode, state));
    }
    host = std::make_shared<RecordingHost>(W, H);
    layout = std::make_shared<ChatViewControllerLayout>();
    // This must be set before loadView, which is the only place the cover and the bar read it.
    layout->isForbidModel = forbid;
    container = layout->loadView(host);
    // On screen, so that the text field can take the keyboard.
    AppDelegate::window()->addSubview(container);
  }
  // The invariant: at most one panel, none in voice input, each shown exactly by its flag.
  void checkInvariant() const {
    EXPECT_FALSE(layout->isShowEmotion && layout->isShowMore);
    if (!layout->isTextType) {
      EXPECT_FALSE(layout->isShowEmotion || layout->isShowMore);
    }
    EXPECT_EQ(layout->emotionPageView->isHidden(), !layout->isShowEmotion);
    EXPECT_EQ(layout->chatSelectionView->isHidden(), !layout->isShowMore);
    EXPECT_EQ(layout->voiceButton->isHidden(), layout->isTextType);
  }
  static std::string imageOf(const std::shared_ptr<ui::Button>& b) {
    auto image = b->image(ui::ControlState::Normal);
    // Gives an empty string when no normal image is set.
    return image ? image->name() : "";
  }
  static void postKeyboard(const char* name, ui::Rect end, double duration = 0.25) {
    Json info = Json::object();
    // The end frame goes in as x, y, width, height; the stored keyboardRect later shows it read
    // back as the same rectangle.
    info[ui::kKeyboardFrameEndKey] = Json::array({end.x(), end.y(), end.width(), end.height()});
    info[ui::kKeyboardDurationKey] = duration;
    platform::postNotification(name, {}, info);
  }
  std::shared_ptr<RecordingHost> host;
  std::shared_ptr<ChatViewControllerLayout> layout;
  ui::View::Ptr container;
};

TEST_F(ChatViewControllerLayoutTest, FramesAtTwoScreenSizesAndTheClosedDiscussion) {
  // Two widths are checked because most x positions and widths derive from W and heights from H.
  for (auto [W, H] : {std::pair{320.0, 568.0}, std::pair{375.0, 667.0}}) {
    build(W, H);
    using R = ui::Rect;
    EXPECT_EQ(container->frame(), R(0, 0, W, H - 64));
    EXPECT_EQ(layout->tableView->frame(), R(0, 0, W, H - 111));
    EXPECT_EQ(layout->inputBarView->frame(), R(0, H - 111, W, 47));
    EXPECT_EQ(layout->typeButton->frame(), R(8, 8, 29, 29));
    EXPECT_EQ(layout->msgTextView->frame(), R(45, 6, W - 127, 35));
    EXPECT_EQ(layout->voiceButton->frame(), R(45, 6, W - 127, 35));
    EXPECT_EQ(layout->emotionButton->frame(), R(W - 74, 8, 29, 29));
    EXPECT_EQ(layout->moreButton->frame(), R(W - 37, 8, 29, 29));
    EXPECT_EQ(layout->sendButton->frame(), R(W - 44, 8.5, 40, 30));
    EXPECT_EQ(layout->chatSelectionView->frame(), R(0, H - 224, W, 160));
    EXPECT_EQ(layout->emotionPageView->frame(), R(0, H - 224, W, 160));
    EXPECT_EQ(layout->drawLine->frame(), R(0, 46.5, W, 0.5));
    EXPECT_EQ(layout->inputBarCoverView->frame(), R(0, H - 111, W, 47));
    EXPECT_TRUE(test::shows(layout->inputBarView));
    EXPECT_FALSE(test::shows(layout->inputBarCoverView));
    EXPECT_EQ(layout->msgTextView->returnKeyType, ui::ReturnKeyType::Send);
    // The cover lies above the bar.
    const auto& subviews = container->subviews();
    EXPECT_EQ(subviews.at(1), layout->inputBarView);
    EXPECT_EQ(subviews.at(2), layout->inputBarCoverView);
    // Removed so the next build's container does not stack on this one in the window.
    container->removeFromSuperview();
  }
  // With isForbidModel set, the cover shows in place of the bar.
  build(375, 667, true);
  EXPECT_FALSE(test::shows(layout->inputBarView));
  EXPECT_TRUE(test::shows(layout->inputBarCoverView));
  EXPECT_EQ(layout->coverLabel->text, ChatViewControllerLayout::kClosedText);
}

TEST_F(ChatViewControllerLayoutTest, ModeSwitchesKeepOnePanelAndPlaceTheBar) {
  build(375, 667);
  const double H = 667;
  struct Step {
    const char* button;  // "type", "face", "more", "tap"
    bool text, faces, more;
    const char* typeImage;
    bool responder;
    double barTop;
  };
  // This is the bar's top with the system keyboard up: 667 − 64 − keyboard height − 47.
  const double keyboardTop = H - 64 - ui::Keyboard::shared().height() - 47;
  // Each step presses one button from the state the previous step left. For example, the third
  // press of more closes that panel and gives the keyboard back, and a face press from voice mode
  // returns to text mode with faces open.
  const std::vector<Step> steps = {
      {"face", true, true, false, "btn_chatting_setmode_voice_normal", false, H - 64 - 160 - 47},
      {"more", true, false, true, "btn_chatting_setmode_voice_normal", false, H - 64 - 160 - 47},
      {"more", true, false, false, "btn_chatting_setmode_voice_normal", true, keyboardTop},
      {"type", false, false, false, "btn_chatting_setmode_msg_normal", false, H - 111},
      {"face", true, true, false, "btn_chatting_setmode_voice_normal", false, H - 64 - 160 - 47},
      {"type", false, false, false, "btn_chatting_setmode_msg_normal", false, H - 111},
      {"type", true, false, false, "btn_chatting_setmode_voice_normal", true, keyboardTop},
      {"tap", true, false, false, "btn_chatting_setmode_voice_normal", false, H - 111},
      {"more", true, false, true, "btn_chatting_setmode_voice_normal", false, H - 64 - 160 - 47},
      {"tap", true, false, false, "btn_chatting_setmode_voice_normal", false, H - 111},
  };
  int n = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(fmt::format("step {} ({})", n++, s.button));
    const std::string b = s.button;
    if (b == "type") layout->typeButtonClick();
    if (b == "face") layout->emotionButtonClick();
    if (b == "more") layout->moretButtonClick();
    if (b == "tap") layout->handleTap();
    // Lets the animations and keyboard notices finish before the frames are read.
    advance(1);
    EXPECT_EQ(layout->isTextType, s.text);
    EXPECT_EQ(layout->isShowEmotion, s.faces);
    EXPECT_EQ(layout->isShowMore, s.more);
    EXPECT_EQ(imageOf(layout->typeButton), s.typeImage);
    EXPECT_EQ(imageOf(layout->emotionButton),
              s.faces ? "btn_chatting_setmode_msg_normal" : "btn_chatting_setmode_emoji_normal");
    EXPECT_EQ(imageOf(layout->moreButton),
              s.more ? "btn_chatting_setmode_msg_normal" : "btn_chatting_setmode_more_normal");
    EXPECT_EQ(layout->msgTextView->isFirstResponder(), s.responder);
    EXPECT_EQ(layout->inputBarView->frame().y(), s.barTop);
    checkInvariant();
  }
  // Voice input empties the field and shows the more button.
  layout->msgTextView->setText("草稿");
  layout->typeButtonClick();
  EXPECT_EQ(layout->msgTextView->text(), "");
  EXPECT_TRUE(test::shows(layout->moreButton));
  // Switching to voice asks the host to restyle with empty text.
  EXPECT_EQ(host->restyled.back(), "");
}

TEST_F(ChatViewControllerLayoutTest, KeyboardNoticesMoveTheBarOnlyWhenTheyShouldIt) {
  build(375, 667);
  const double H = 667;
  // A keyboard ending at or below the view's bottom moves nothing.
  postKeyboard(ui::kKeyboardWillShowNotification, ui::Rect(0, 667, 375, 216));
  EXPECT_EQ(layout->inputBarView->frame().y(), H - 111);
  EXPECT_EQ(layout->keyboardRect, ui::Rect(0, 667, 375, 216));
  postKeyboard(ui::kKeyboardWillShowNotification, ui::Rect(0, 451, 375, 216), 0.3);
  // 667 − 64 − 216 − 47 = 340, and the notice's 0.3 duration is kept.
  EXPECT_EQ(layout->inputBarView->frame().y(), H - 64 - 216 - 47);
  EXPECT_EQ(layout->animationDuration, 0.3);
  // Frame changes move the bar and store nothing.
  postKeyboard(ui::kKeyboardDidChangeFrameNotification, ui::Rect(0, 415, 375, 252));
  // A 252-point keyboard gives 667 − 64 − 252 − 47 = 304, while keyboardRect keeps the will-show
  // frame.
  EXPECT_EQ(layout->inputBarView->frame().y(), H - 64 - 252 - 47);
  EXPECT_EQ(layout->keyboardRect, ui::Rect(0, 451, 375, 216));
  // Hiding while a panel shows keeps the bar 160 above the container's bottom.
  layout->emotionButtonClick();
  postKeyboard(ui::kKeyboardWillHideNotification, ui::Rect(0, 667, 375, 216));
  // A container height of 603 minus 160 puts the bar's bottom at 443.
  EXPECT_EQ(layout->inputBarView->frame().maxY(), container->frame().height() - 160);
  // With no rows the bar moves without scrolling; with rows the table scrolls to the last.
  EXPECT_EQ(layout->tableView->contentOffset().y, 0);
}

TEST_F(ChatViewControllerLayoutTest, TypedTextIsCheckedBeforeItIsHandedOver) {
  build(375, 667);
  struct Case {
    std::string typed;
    std::optional<std::string> sent;
    std::string toast;
  };
  std::string thousand, thousandOne;
  // 1000 Chinese characters is exactly the limit, so that text is sent.
  for (int i = 0; i < 1000; ++i) thousand += "字";
  thousandOne = thousand + "ab";  // two ASCII characters count as one
  // Whitespace-only text counts as blank after trimming. Accepted text is sent trimmed, with face
  // names turned into the face factory's markup.
  const std::vector<Case> cases = {
      {"", std::nullopt, ChatViewControllerLayout::kBlankText},
      {"   \n  \n", std::nullopt, ChatViewControllerLayout::kBlankText},
      {"  你好  ", "你好", ""},
      {thousand, thousand, ""},
      {thousandOne, std::nullopt, "消息内容已超过1个汉字"},
      {"好[酷]", "好<img src='07'>", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.substr(0, 20));
    // Cleared for each case so the size check counts only this send.
    host->sent.clear();
    const size_t toastsBefore = toasts().size();
    layout->msgTextView->setText(c.typed);
    layout->sendTextMsg();
    if (c.sent) {
      ASSERT_EQ(host->sent.size(), 1u);
      EXPECT_EQ(host->sent[0], *c.sent);
      EXPECT_EQ(layout->msgTextView->text(), "");
      EXPECT_TRUE(test::shows(layout->moreButton));
      EXPECT_FALSE(test::shows(layout->sendButton));
    } else {
      EXPECT_TRUE(host->sent.empty());
      ASSERT_EQ(toasts().size(), toastsBefore + 1);
      EXPECT_EQ(toasts().back().detail, c.toast);
      // Blank text toasts at the bottom (offset 150) and too-long text in the middle (offset −50).
      EXPECT_EQ(toasts().back().yOffset,
                c.toast == ChatViewControllerLayout::kBlankText ? 150 : -50);
      // Toasts appear on the host's view.
      EXPECT_EQ(toasts().back().on.lock(), host->hostView());
      EXPECT_EQ(lastToastSeconds(), 1.5);
      EXPECT_EQ(layout->msgTextView->text(), c.typed);  // kept on refusal
    }
  }
  // A chosen face shows the send button and scrolls to the end.
  layout->msgTextView->setText("");
  layout->faceChosen("[酷]");
  EXPECT_EQ(layout->msgTextView->text(), "[酷]");
  EXPECT_TRUE(test::shows(layout->sendButton));
  EXPECT_FALSE(test::shows(layout->moreButton));
  // "[酷]" is three UTF-16 units, so the last one is at location 2.
  EXPECT_EQ(layout->msgTextView->lastScrolledRange, (ui::TextRange{2, 0}));
  EXPECT_EQ(host->restyled.back(), "[酷]");
}

}  // namespace
}  // namespace ql
