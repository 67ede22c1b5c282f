#pragma once
// What the detail screens of school-home messages share ("详细信息"): the navigation bar with
// "返回", the grey background and the white card with the message's rows, the label measure, and
// the deletion on the application server — the delete button, the confirmation, the open bin,
// the signed request, the collapse of the card into the bin, the dismissal and the opener told by
// message id. Presented by a list or hub as the root of a new navigation controller. These screens
// report no analytics page and leave the side deck alone, so they derive from the kit's plain
// screen. Main loop only.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "messages/boxes/MessageDetailLayout.h"
#include "messages/boxes/MessageDetailOpener.h"
#include "platform/JsonFwd.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ViewController.h"

namespace ql {

struct Message;
struct NavigationItemWraper;

class MessageDetailBase : public ui::ViewController, public ui::AlertViewDelegate {
 public:
  // showing -> confirming -> deleting -> animating -> closed; "取消" goes back to showing, a
  // failed deletion keeps the confirming look unless the screen restores the showing one.
  enum class State { Showing, Confirming, Deleting, Animating, Closed };

  // Set by the opener before presenting. The record is the list's own row, so what the screen
  // marks on it is what the list shows.
  std::shared_ptr<Message> message;
  bool isOutbox = false;  // a message the user sent: recipients shown, deleted as sent

  void viewDidLoad() override;

  // "返回": closes, animated; the opener is not told.
  void clickLeftBtn();
  // With false the delete button becomes the bar's right item; with true the bar has none.
  void initRightButton(bool confirming);
  // The delete button: the confirmation "确定要删除？" with the open bin shown.
  void deleteMessage();
  void alertViewClickedButton(ui::AlertView& alert, int index) override;
  // The card collapses into the bin, the bin closes, the screen goes, then the opener is told.
  void startDeleteAnimation();

  // The height a text takes at the card's width (screen width - 24) in the regular system font
  // of that size, wrapped by characters and never taller than the screen.
  static double calcLableHeight(const std::string& text, double fontSize);
  // "false" for a date before local midnight of today less 3 x 86,400 s, else "true" (also
  // without a date).
  static std::string recentFlag(
      const std::optional<std::chrono::system_clock::time_point>& creationTimeDate);

  State state() const { return state_; }
  bool readFlagInFlight() const { return readFlagInFlight_; }
  const std::shared_ptr<MessageDetailLayout>& layout() const { return layout_; }
  const std::shared_ptr<NavigationItemWraper>& navigationItemWraper() const { return wraper_; }

  static constexpr const char* kTitle = "详细信息";
  static constexpr const char* kConfirmText = "确定要删除？";
  static constexpr const char* kFailedText = "删除失败！";
  static constexpr const char* kRemoveReceivedPath = "/android/removeMessages.htm";
  static constexpr const char* kRemoveSentPath = "/android/removeSentMesgs.htm";
  static constexpr const char* kReadFlagPath = "/android/updateReadedFlag.htm";
  static constexpr double kCollapseSeconds = 0.7;

 protected:
  virtual MessageDetailLook look() const = 0;
  // The list or hub told after a deletion; without one there is no delete button.
  virtual std::shared_ptr<MessageDetailOpener> opener() const = 0;
  // After the rows are built (the homework adds its clip and picture).
  virtual void didBuildRows() {}
  // Before the confirmation shows (the reply bar goes out of sight, the alert gets marks).
  virtual void willConfirmDeletion(ui::AlertView&) {}
  // After the showing look is back ("取消", or a failed deletion where it is restored).
  virtual void didRestoreShowing() {}
  // Whether a failed deletion brings the showing look back, so that it can be tried again.
  virtual bool restoresAfterFailedDeletion() const { return false; }
  // Tells the server the shown message was read. After a good answer the record is marked read
  // (so it is not flagged again) and, for a message that was unread, the hub's count under
  // `unreadKey` drops by one, never below 0. Nothing is ever shown.
  void sendReadFlag(std::weak_ptr<UnreadCountPage> hub, std::string unreadKey);
  // The logged-in account, or none (logged).
  static std::optional<std::string> accountId();

 private:
  void initNavigationBar();
  void sendDeletion();
  void readDeletion(bool ok, const std::optional<Json>& reply);
  bool stillShown() const;
  void tellOpener();
  void restoreShowing();

  std::shared_ptr<MessageDetailLayout> layout_;
  std::shared_ptr<NavigationItemWraper> wraper_;
  State state_ = State::Showing;
  bool left_ = false;  // closed with "返回"
  bool told_ = false;  // the opener heard of the deletion
  bool readFlagInFlight_ = false;
};

// A detail opened from an outbox or from the parent's hub (the notice and the homework): the hub is
// told when both are set.
class OutboxOrHubDetail : public MessageDetailBase {
 public:
  std::weak_ptr<MessageDetailOpener> outbox;
  std::weak_ptr<MessageDetailOpener> parentPage;

 protected:
  std::shared_ptr<MessageDetailOpener> opener() const override {
    if (auto p = parentPage.lock()) return p;
    return outbox.lock();
  }
};

}  // namespace ql
