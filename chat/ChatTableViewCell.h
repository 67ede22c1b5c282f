#pragma once
// The table cell of one chat row: time line, head, sender's name, the bubble with the content of
// the message's kind (face text, voice, picture, video, cards, class-discussion notices) and the
// marks of its state (spinner, resend, forbid, unread dot). Every frame comes from the row record;
// the cell reports taps and menu choices through the blocks the chat screen sets, each called only
// when set, and animates its voice button while the screen plays the row's voice.
#include <functional>
#include <memory>
#include <string>

#include "platform/loop/MainLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace ql {

class ChatCellData;
class ChatFaceView;
class MoviePlayView;
class ResponderTextView;

class ChatTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ChatTableViewCell";
  // Menu codes told to menuDidSelectBlock.
  static constexpr int kCopyCode = 100;
  static constexpr int kForwardCode = 101;
  static constexpr double kVoiceFrameSeconds = 0.4;

  static std::shared_ptr<ChatTableViewCell> make();
  explicit ChatTableViewCell(const std::string& reuseIdentifier = kReuseIdentifier);
  ~ChatTableViewCell() override;

  // Fills the cell for a row; nothing a previous row showed stays.
  void setCellContent(const ChatCellData& data);
  // Starts (true) or stops (false) the voice animation; each start begins at the still picture.
  void playSound(bool play);
  void markAsRead();
  // The width of a text in 12 points wrapped by words within `contentWidth`, at most 200 high.
  static double getTextWidth(const std::string& text, double contentWidth);

  // The edit menu.
  bool canBecomeFirstResponder() const override { return true; }
  bool canPerformAction(const std::string& action) const override;
  void copyMsg();
  void forwardMsg();

  // Views, made once.
  std::shared_ptr<ui::Label> timeLabel;
  std::shared_ptr<ui::ImageView> headView;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::ImageView> bubbleView;
  std::shared_ptr<ChatFaceView> msgView;
  std::shared_ptr<ui::ImageView> image1;
  std::shared_ptr<ui::Label> label1, label2, typeLabel;
  ui::View::Ptr line;  // made anew for each card row
  std::shared_ptr<ui::Button> soundsButton;
  std::shared_ptr<ui::ImageView> picsView;
  std::shared_ptr<MoviePlayView> movieView;
  std::shared_ptr<ui::ActivityIndicator> loadingView;
  ui::View::Ptr unreadView;
  std::shared_ptr<ui::Button> resendButton;
  std::shared_ptr<ui::Button> forbidButton;

  bool isSender = false;
  bool copyEnabled = false;
  bool forwardEnabled = false;
  platform::TimerPtr playSoundTimer;
  int64_t playImgIndex = 0;

  // Set by the chat screen. The input field is held weakly: the screen owns it.
  std::weak_ptr<ResponderTextView> msgTextView;
  std::function<void(const std::shared_ptr<ui::Button>&)> soundsPlayBlcok;
  std::function<void(const std::string& uuid)> resendMsgBlcok;
  std::function<void(const std::shared_ptr<ui::ImageView>&)> viewImageBlock;
  std::function<void(int code)> menuDidSelectBlock;
  std::function<void(const std::shared_ptr<ui::View>&)> msgCardTapBlock;
  std::function<void(bool fullScreen)> moviePlayBlock;

  std::string className() const override { return "ChatTableViewCell"; }

 private:
  void initSubviews();
  void resetContent();
  void showBubble(int32_t msgType);
  void showVoice(bool isOut, int32_t voiceLength);
  void showCard(int32_t msgType, bool isOut, const std::string& content);
  void showPicture(const std::string& uuid, const std::string& content);
  void showVideo(bool isOut, const std::string& content, const std::string& videoContent);
  void showMarks(const ChatCellData& data);
  void longPressGestureRecognized();
  void playSoundTimerTick();
  std::string voiceSide() const { return isSender ? "right" : "left"; }
};

}  // namespace ql
