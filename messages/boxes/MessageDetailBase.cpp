/*
 * Base for the message detail screens. It builds the navigation bar and layout, and adds the open
 * bin and trash button only when the screen has an opener. Deletion moves through Showing,
 * Confirming (an alert), Deleting (the request), Animating (a genie collapse into the bin) and
 * Closed. The opener then hears once to remove the record's rows. It also posts the read flag and
 * lowers the hub's unread count for a key. Subclasses join in through didBuildRows,
 * willConfirmDeletion, restoresAfterFailedDeletion and didRestoreShowing.
 */
#include "messages/boxes/MessageDetailBase.h"

#include <algorithm>

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/DateUtils.h"
#include "foundation/HttpRequest.h"
#include "foundation/MainUIStyleMng.h"
#include "foundation/NavigationStyleUtil.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Toast.h"
#include "messages/compose/Message.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "store/LoginedUser.h"

namespace ql {

void MessageDetailBase::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // A screen given no record shows an empty one, so every later message-> has an object to use.
  if (!message) message = std::make_shared<Message>();
  initNavigationBar();
  layout_ = std::make_shared<MessageDetailLayout>();
  layout_->m_InitView(view(), *message, isOutbox, look());
  didBuildRows();
  // Only a screen with an opener gets the bin and trash button; a screen opened from a chat card
  // has neither.
  if (opener()) {
    layout_->addOpenBin(view());
    initRightButton(false);
  }
}

void MessageDetailBase::initNavigationBar() {
  wraper_ = NavigationStyleUtil::m_InitNavigationItem(navigationItem(), NavigationItemTypeBack);
  wraper_->titleLabel->setText(kTitle);
  wraper_->leftBtn->addTarget<MessageDetailBase>(
      self<MessageDetailBase>(), ui::ControlEvent::TouchUpInside,
      [](MessageDetailBase& s, ui::Control&) { s.clickLeftBtn(); });
  if (auto nav = navigationController())
    MainUIStyleMng::sharedInstance().setNavigationBarStyle(*nav->navigationBar());
}

double MessageDetailBase::calcLableHeight(const std::string& text, double fontSize) {
  // The text is measured at the screen width minus 24, for a 12-point margin on each side.
  const ui::Size screen = ui::Screen::bounds().size;
  return StyleUtil::getTextSize(text, ui::Font::system(fontSize),
                                {screen.width - 24, screen.height})
      .height;
}

std::string MessageDetailBase::recentFlag(
    const std::optional<std::chrono::system_clock::time_point>& creationTimeDate) {
  const auto cutOff = DateUtils::addDay(DateUtils::now(), -3);
  // A record created more than three days before now gives "false"; a newer one, or one without a
  // date, gives "true". For example, a record five days old gives "false".
  return creationTimeDate && *creationTimeDate < cutOff ? "false" : "true";
}

std::optional<std::string> MessageDetailBase::accountId() {
  auto user = LoginedUser::getLoginedUser();
  // A missing user, an unset account id and an empty one all log and give nullopt.
  if (!user || !user->accountId || user->accountId->empty()) {
    QL_LOGE("no logged-in account");
    return std::nullopt;
  }
  return user->accountId;
}

void MessageDetailBase::clickLeftBtn() {
  // The collapse is under way: the screen goes by itself in a moment.
  if (state_ == State::Animating || state_ == State::Closed) return;
  // Recording the exit means a later failed deletion shows no toast and a later success skips the
  // animation.
  left_ = true;
  if (auto nav = navigationController()) {
    nav->dismiss(true);
  } else {
    dismiss(true);
  }
}

void MessageDetailBase::initRightButton(bool confirming) {
  if (confirming) {
    // While confirming, the trash button is removed so a second deletion cannot start.
    navigationItem().setRightBarButtonItem(nullptr);
    return;
  }
  auto button = layout_->makeTrashButton();
  button->addTarget<MessageDetailBase>(
      self<MessageDetailBase>(), ui::ControlEvent::TouchUpInside,
      [](MessageDetailBase& s, ui::Control&) { s.deleteMessage(); });
  navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(button));
}

void MessageDetailBase::deleteMessage() {
  // Deletion starts only from Showing, so taps while the alert is up do nothing.
  if (state_ != State::Showing) return;
  state_ = State::Confirming;
  auto alert = ui::AlertView::make(kConfirmText, "", self<MessageDetailBase>(), "取消", {"确定"});
  willConfirmDeletion(*alert);
  initRightButton(true);
  if (layout_->trashButtonOpen) layout_->trashButtonOpen->setHidden(false);
  alert->show();
}

void MessageDetailBase::alertViewClickedButton(ui::AlertView& alert, int index) {
  // Answers that arrive after the state has moved on are ignored.
  if (state_ != State::Confirming) return;
  if (index == alert.cancelButtonIndex()) {
    restoreShowing();
    return;
  }
  sendDeletion();
}

void MessageDetailBase::sendDeletion() {
  state_ = State::Deleting;
  auto account = accountId();
  if (!account) {
    // Without an account nothing is sent; the failure path runs at once.
    readDeletion(false, std::nullopt);
    return;
  }
  // Only this screen's own record is ever deleted. The values are encoded one by one in the
  // query; the signature ("securyKey") covers the raw values. It is a checksum anyone who knows
  // the account id can compute, not an authentication: the server must check the session.
  const std::string url =
      TavuApiHttpUrlString::signedUrl(isOutbox ? kRemoveSentPath : kRemoveReceivedPath,
                                      {{"accountId", *account},
                                       {"messageId", message->messageId},
                                       {"recent", recentFlag(message->creationTimeDate)}});
  // The completion keeps the screen until it has run: the opener must hear of the deletion even
  // when the user has left meanwhile.
  auto self = this->self<MessageDetailBase>();
  HttpRequest::sharedHttpRequest().post(
      url, std::nullopt,
      [self](bool ok, std::optional<Json> reply) { self->readDeletion(ok, reply); });
}

void MessageDetailBase::readDeletion(bool ok, const std::optional<Json>& reply) {
  if (!ServerReply::acceptedByError(ok, reply)) {
    // Either the confirming look stays (no delete button, the bin open) and the user leaves
    // with "返回", or the showing look comes back for another try.
    state_ = State::Confirming;
    if (left_) return;
    Toast::makeText(view(), std::string(kFailedText), ToastDurationLong);
    // Each subclass decides whether a failure brings the trash button back.
    if (restoresAfterFailedDeletion()) restoreShowing();
    return;
  }
  // If the user left or the screen is no longer presented, the animation is skipped and the opener
  // hears at once.
  if (!stillShown()) {
    state_ = State::Closed;
    tellOpener();
    return;
  }
  startDeleteAnimation();
}

bool MessageDetailBase::stillShown() const {
  if (left_) return false;
  auto nav = navigationController();
  return nav ? nav->presentingViewController() != nullptr : presentingViewController() != nullptr;
}

void MessageDetailBase::startDeleteAnimation() {
  state_ = State::Animating;
  const ui::Size screen = ui::Screen::bounds().size;
  // The collapse target, a 15 × 8 rectangle 42 points from the right edge and 22 above the bottom
  // of the area below the 64-point bar.
  const ui::Rect bin{screen.width - 42, screen.height - 64 - 22, 15, 8};
  auto self = this->self<MessageDetailBase>();
  ui::Animator::shared().genie(
      *layout_->genieView, true, bin, ui::GenieEdge::Top, kCollapseSeconds, [self] {
        if (auto& open = self->layout_->trashButtonOpen) {
          open->setImage(ButtonStyleUtil::changeImageColor(
              ui::Image::named("btn_nav_delete_normal"),
              AppColor::sharedAppColor().colorWithString("#2196f3")));
        }
        self->state_ = State::Closed;
        auto nav = self->navigationController();
        // Checked again after the collapse, because the screen may have been dismissed in the
        // meantime.
        if (!self->stillShown()) {
          self->tellOpener();
          return;
        }
        // Dismisses the navigation controller when there is one, otherwise the screen itself; the
        // opener hears after the dismissal.
        auto closing = nav ? std::static_pointer_cast<ui::ViewController>(nav) : self;
        closing->dismiss(false, [self] { self->tellOpener(); });
      });
}

void MessageDetailBase::restoreShowing() {
  state_ = State::Showing;
  initRightButton(false);
  if (layout_->trashButtonOpen) layout_->trashButtonOpen->setHidden(true);
  didRestoreShowing();
}

void MessageDetailBase::sendReadFlag(std::weak_ptr<UnreadCountPage> hub, std::string unreadKey) {
  // One read flag request at a time; a call while one is pending is dropped.
  if (readFlagInFlight_) return;
  auto account = accountId();
  if (!account) return;
  readFlagInFlight_ = true;
  // Values encoded one by one; "securyKey" is a checksum over the raw values, not a proof of who
  // sends it.
  const std::string url = TavuApiHttpUrlString::signedUrl(
      kReadFlagPath, {{"accountId", *account}, {"messageId", message->messageId}});
  auto self = this->self<MessageDetailBase>();
  HttpRequest::sharedHttpRequest().post(
      url, std::nullopt,
      [self, hub = std::move(hub), key = std::move(unreadKey)](bool ok, std::optional<Json> reply) {
        self->readFlagInFlight_ = false;
        // Only the first accepted reply marks the record read and lowers the count, so a record
        // already read leaves the count alone.
        if (!ServerReply::acceptedByError(ok, reply) || self->message->readed) return;
        self->message->readed = true;
        auto page = hub.lock();
        if (!page) return;
        auto& counts = page->unreadDictionary();
        const auto it = counts.find(key);
        // A missing key counts as 0. The count is stored as a string and never goes below 0, so
        // "3" becomes "2" and "0" stays "0".
        const int64_t count = it == counts.end() ? 0 : StringUtils::toInteger(Json(it->second));
        counts[key] = std::to_string(std::max<int64_t>(0, count - 1));
      });
}

void MessageDetailBase::tellOpener() {
  // told_ keeps the row removal to a single time, even when more than one path reaches here.
  if (told_) return;
  told_ = true;
  if (auto o = opener()) o->removeRows(message->messageId);
}

}  // namespace ql
