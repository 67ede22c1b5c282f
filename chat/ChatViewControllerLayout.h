#pragma once
// The views of one chat screen: the message table, the input bar (text or hold-to-talk voice, the
// face and more buttons, the send button), the cover that replaces the bar while the class
// discussion is closed for the user, the more panel and the face keyboard. It keeps the bar above
// whatever occupies the bottom (system keyboard, a panel or nothing), switches the input modes,
// checks a typed text and hands it to its host. The host is held weakly, so a recording host can
// drive the layout in tests.
#include <memory>
#include <string>

#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace ql {

class ChatSelectionView;
class EmotionPageView;
class ResponderTextView;

// What the layout asks of its chat screen.
class ChatLayoutHost {
 public:
  virtual ~ChatLayoutHost() = default;
  virtual void selectionViewBlock(int code) = 0;
  virtual void changeTextViewStyle(const std::string& text) = 0;
  virtual void sendTextMsg(const std::string& text) = 0;
  virtual size_t chatDataCount() const = 0;
  virtual ui::View::Ptr hostView() = 0;
  virtual int32_t hostToType() const = 0;
  virtual std::string hostToId() const = 0;
  // The data source and delegate of the table and the delegate of the text field (may be none).
  virtual std::shared_ptr<ui::TableViewDataSource> tableSource() { return nullptr; }
  virtual std::shared_ptr<ui::TableViewDelegate> tableDelegate() { return nullptr; }
  virtual std::shared_ptr<ui::TextViewDelegate> textDelegate() { return nullptr; }
};

class ChatViewControllerLayout : public std::enable_shared_from_this<ChatViewControllerLayout> {
 public:
  ~ChatViewControllerLayout();
  // Registers the keyboard notices, keeps the host and builds the views; returns the container.
  ui::View::Ptr loadView(const std::shared_ptr<ChatLayoutHost>& host);
  void registerNotification();
  void unRegisterNotification();

  void typeButtonClick();
  void emotionButtonClick();
  void moretButtonClick();
  // Checks the typed text and hands it to the host.
  void sendTextMsg();
  void faceChosen(const std::string& faceName);

  void setInputType();
  void setMsgTextView();
  void setVoiceButton();
  void setEmotionPageView();
  void setChatSelectionView();
  void setForbidButtonHidden(bool hidden);
  // Moves the bar above a rectangle of that height (keyboard, panel or zero).
  void setInputBarViewAnimation(ui::Rect rect, bool scrollToBottom);
  void handleTap();
  void forbidEdit();

  void keyboardWillShow(const platform::Notification& n);
  void keyboardWillHide(const platform::Notification& n);
  void keyboardChange(const platform::Notification& n);

  ui::View::Ptr containerView;
  std::shared_ptr<ui::TableView> tableView;
  ui::View::Ptr inputBarView;
  std::shared_ptr<ui::Button> typeButton;
  std::shared_ptr<ResponderTextView> msgTextView;
  std::shared_ptr<ui::Button> voiceButton;
  std::shared_ptr<ui::Button> emotionButton;
  std::shared_ptr<ui::Button> moreButton;
  std::shared_ptr<ui::Button> sendButton;
  ui::View::Ptr inputBarCoverView;
  std::shared_ptr<ui::Label> coverLabel;
  std::shared_ptr<ChatSelectionView> chatSelectionView;
  std::shared_ptr<EmotionPageView> emotionPageView;
  ui::View::Ptr drawLine;

  bool isTextType = true;
  bool isShowEmotion = false;
  bool isShowMore = false;
  bool isForbidModel = false;
  double animationDuration = 0.15;
  ui::Rect keyboardRect;

  static constexpr double kBarHeight = 47;
  static constexpr double kPanelHeight = 160;
  static constexpr int kMaxLength = 1000;
  static constexpr const char* kBlankText = "不能发送空白消息";
  static constexpr const char* kTooLongText = "消息内容已超过%ld个汉字";
  static constexpr const char* kClosedText = "班级讨论已关闭，当前无法发送消息";

 private:
  void buildInputBar(double W);
  void setButtonImages(const std::shared_ptr<ui::Button>& button, const std::string& base);
  std::weak_ptr<ChatLayoutHost> host_;
  platform::ObserverToken willShow_, willHide_, didChange_;
};

}  // namespace ql
