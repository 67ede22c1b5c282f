#pragma once
// The detail of one colleague message or, opened from the parent's hub, of one remark the parent
// may answer: the shared card with the kind line "类型：留言", which scrolls for a long text. An
// unread message is flagged read on the server when the screen opens; from the inbox, the hub's
// "messageInbox" count then drops once. With `allowReply` a reply bar sends an answer
// ("/message/replyDailyPerformance.htm"). The read flag and the reply each have their own
// in-flight guard, so a reply typed while the read flag runs still goes out. A failed deletion
// brings the showing look back, so that it can be tried again.
#include <memory>
#include <optional>
#include <string>

#include "foundation/MUITextView.h"
#include "messages/boxes/MessageDetailBase.h"
#include "platform/ui/TextInput.h"

namespace ql {

class MessageViewController : public MessageDetailBase, public ui::TextViewDelegate {
 public:
  std::weak_ptr<MessageDetailOpener> inbox;       // told when received from the inbox
  std::weak_ptr<MessageDetailOpener> outbox;      // told when sent (isOutbox)
  std::weak_ptr<MessageDetailOpener> parentPage;  // the parent's hub
  std::weak_ptr<UnreadCountPage> page;            // the teacher's hub
  bool allowReply = false;                        // the reply bar (set by the parent's hub only)

  void viewDidLoad() override;
  void updateUnreadFlag();
  // Sends the typed reply: nothing while one runs, nothing for a blank text (the keyboard
  // closes), a toast above 500 UTF-16 units.
  void replyMessage();
  // A touch on the screen outside the field and keyboard: the bar goes back down.
  void touchesBegan();
  bool replying() const { return replying_; }

  bool textViewShouldBeginEditing(ui::TextView&) override;
  // The return key sends; it never inserts a line break.
  bool textViewShouldChange(ui::TextView&, ui::TextRange, const std::string& text) override;

  std::string screenName() const override { return "MessageViewController"; }

  ui::View::Ptr inputBarView;
  std::shared_ptr<ResponderTextView> msgTextView;
  std::shared_ptr<ui::Button> sendButton;

  static constexpr const char* kReplyPath = "/message/replyDailyPerformance.htm";
  static constexpr const char* kUnreadKey = "messageInbox";
  static constexpr const char* kTooLongText = "您输入的字数超过500字";
  static constexpr const char* kReplyFailedText = "发送失败，请检查网络连接";
  static constexpr size_t kMaxReplyUnits = 500;
  // The bar's tops: resting, while editing, out of sight.
  static double barRestTop() { return ui::Screen::bounds().height() - 111; }
  static double barEditingTop() { return ui::Screen::bounds().height() - 64 - 49 - 242; }
  static double barHiddenTop() { return ui::Screen::bounds().height() - 64; }

 protected:
  MessageDetailLook look() const override {
    return {"类型：留言", ui::Screen::bounds().height(), false, true};
  }
  std::shared_ptr<MessageDetailOpener> opener() const override;
  void willConfirmDeletion(ui::AlertView& alert) override;
  void didRestoreShowing() override;
  bool restoresAfterFailedDeletion() const override { return true; }

 private:
  void initReplyBar();
  void moveBar(double top);
  void readReply(bool ok, const std::optional<Json>& reply);
  bool replying_ = false;
};

}  // namespace ql
