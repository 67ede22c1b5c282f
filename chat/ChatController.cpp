/*
 * Opens one conversation's chat screen, fills its rows and keeps them up to date. viewDidLoad runs
 * a fixed order. It marks the conversation read and lowers the icon badge, stores the conversation
 * row, and builds the layout and the pull loader through the first loadChatData. It then applies
 * the class discussion state and the one-time notice. Rows in chatDataList_ run oldest first:
 * loadChatData prepends older pages keyed by nextKey_, while pushed messages arrive as
 * notifications and are appended. Callbacks that outlive a call hold the screen weakly, and the
 * cell callbacks that act on a row find it through the cell's tag.
 */
#include "chat/ChatController.h"

#include <fmt/format.h>

#include "chat/ChatCellData.h"
#include "chat/ChatMemberController.h"
#include "chat/ChatTableViewCell.h"
#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/GetUserTask.h"
#include "foundation/HttpRequest.h"
#include "foundation/MUITextView.h"
#include "foundation/MainUIStyleMng.h"
#include "foundation/ServerReply.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "media/MoviePlayView.h"
#include "media/RNMoviePlayViewMng.h"
#include "messages/boxes/HomeworkViewController.h"
#include "messages/compose/Message.h"
#include "msgclient/MsgNotice.h"
#include "msgclient/proto/MsgKinds.h"
#include "platform/Json.h"
#include "platform/loop/MainLoop.h"
#include "platform/media/VideoPlayer.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Bars.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PullHistoryLoader.h"
#include "store/MsgDetailDao.h"
#include "store/MsgGroupDao.h"
#include "store/MsgListDao.h"
#include "store/UserDao.h"

namespace ql {

namespace {

using TimePoint = ChatController::TimePoint;

// The notices the screen observes, removed together.
const char* const kObserved[] = {"MsgToClientPDU_NOTICE",
                                 "MsgFromClientRespPDU_NOTICE",
                                 "ImageRespPDU_NOTICE",
                                 ui::kMenuDidHideNotification,
                                 "endRecord",
                                 "stopPlaying",
                                 MoviePlayView::kStopPlayNotification,
                                 platform::kPlayerItemDidPlayToEndTimeNotification,
                                 "hideKobard"};

// Shown once for a one-to-one chat; showFirstTimeNotice picks between this and the two group
// notices.
constexpr const char* kOneToOneNotice =
    "请遵守国家相关法律法规，严禁发送或者转发国家禁止的内容，如出现违规行为，将承担相关法律责任。";
// Used for group chats whose groupType is 1.
constexpr const char* kClassGroupNotice =
    "请各位群组成员遵守国家相关法律法规，严禁发送或者转发国家禁止的内容，如出现违规行为，将承担相关"
    "法律责任。班级群默认班主任为群主，群主对本群具有管理的责任，如群成员在班级群内有传播不合法的内"
    "容，群成员在被追究法律责任的同时，群主同时将被追究连带法律责任。";
// Used for every group chat whose groupType is not 1, including the 0 left by openers other than
// the list.
constexpr const char* kOtherGroupNotice =
    "请各位群组成员遵守国家相关法律法规，严禁发送或者转发国家禁止的内容，如出现违规行为，将承担相关"
    "法律责任。自定义群默认创建者为群主，群主对本群具有管理的责任，如群成员在群内有传播不合法的内容"
    "，群成员在被追究法律责任的同时，群主同时将被追究连带法律责任。";

// Row times, the title's freshness check and the contact modify time all read this one main-loop
// clock.
TimePoint now() { return platform::MainLoop::main().now(); }

}  // namespace

// With badge 3 and n 5 the badge becomes 0, not -2; with badge 7 and n 2 it becomes 5.
void ChatController::lowerBadge(int64_t n) {
  auto& app = platform::Application::shared();
  const int64_t badge = app.applicationIconBadgeNumber();
  app.setApplicationIconBadgeNumber(badge > n ? badge - n : 0);
}

ChatController::~ChatController() {
  // The loader is freed explicitly. removeNotification does nothing here when a pop in
  // viewWillDisappear already removed the observers, because it is guarded by observing_.
  if (loader_) loader_->free();
  removeNotification();
}

void ChatController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white());
  // Cleared because loadChatData(true) prepends onto whatever rows are already there.
  chatDataList_.clear();
  // May be null; each later use of user_ checks it first.
  user_ = LoginedUser::getLoginedUser();
  layout_ = std::make_shared<ChatViewControllerLayout>();
  LoadingView::show(kLoadingText);
  auto self = this->self<ChatController>();
  player_ = AmrPlayer::make();
  player_->setAmrPlayerDelegate(self);
  recorder_ = AmrRecorder::make();
  recorder_->setAmrRecorderDelegate(self);
  // registerNotification drops any earlier registration first, so a second load of the view does
  // not observe twice.
  registerNotification();
  initTitle();
  markRead();
  storeConversationRow();
  initRightButton();
  // A parent of a class group whose discussion is closed gets the cover instead of the bar; the
  // layout reads it when it builds the views.
  std::optional<MsgGroupItem> group;
  // Only a group chat (toType 2) has a group record; for a person, group stays empty.
  if (toType == 2) group = MsgGroupDao::getGroupById(toId);
  // Model 1 is read as a closed discussion, as in updateForbidBar. For example, a parent in a
  // group with model 1 gets true, and a teacher in the same group gets false.
  isForbidModel_ = group && group->model == 1 && user_ && user_->isParent();
  // This must be set before loadChatData(true), whose loadView builds the bars.
  layout_->isForbidModel = isForbidModel_;
  loadChatData(true);
  LoadingView::dismiss();
  // Runs the Opening event of the discussion control. It is skipped only for a group chat whose
  // group is not stored, where there is no model to read.
  if (toType != 2 || group) discussionControl(nullptr);
  showFirstTimeNotice();
}

void ChatController::initTitle() {
  if (toType == 2) {
    // The group title comes from the stored name only, with no network refresh; a missing group or
    // name gives an empty title.
    auto group = MsgGroupDao::getGroupById(toId);
    setTitle(group ? group->name.value_or("") : "");
    return;
  }
  // The cached name at once; asked again when not cached or older than five minutes.
  auto peer = UserDao::getUserByAccountId(toId);
  setTitle(peer ? peer->name.value_or("") : "");
  // For example, a peer updated 200 s ago is fresh under the 300 s limit and no request is made.
  // At 400 s, or with no peer or no updateTime, GetUserTask asks again.
  const bool fresh = peer && peer->updateTime &&
                     now() - *peer->updateTime <= std::chrono::duration<double>(kTitleFreshSeconds);
  if (fresh) return;
  std::weak_ptr<ChatController> weak = self<ChatController>();
  // The title is replaced only when the screen still exists, the task succeeded and its result
  // holds a non-empty vector of UserItem; any other result shape is ignored.
  std::make_shared<GetUserTask>()->cacheUser(toId, [weak](const TaskResult& result) {
    auto s = weak.lock();
    if (!s || !result.isSuccess) return;
    if (auto users = std::any_cast<std::vector<UserItem>>(&result.obj); users && !users->empty()) {
      s->setTitle(users->front().name.value_or(""));
    }
  });
}

void ChatController::markRead() {
  if (!user_) return;
  // n is the number of unread messages just cleared for this peer, and the badge drops by that
  // much.
  const int n = MsgDetailDao::clearUnreadNumByAccountId(user_->accountId, toId);
  lowerBadge(n);
}

void ChatController::storeConversationRow() {
  MsgListItem row;
  row.toId = toId;
  row.toType = toType;
  row.accountId = user_ ? user_->accountId : std::nullopt;
  row.modifyTime = modifyTime;
  // Stamps when the conversation was opened; modifyTime is passed through unchanged from the
  // opener.
  row.contactModifyTime = now();
  MsgListDao::addOrModifyMsgList(row);
  // The stored row is kept so msgListItem() can hand it out.
  msgListItem_ = row;
}

void ChatController::initRightButton() {
  std::weak_ptr<ChatController> weak = self<ChatController>();
  TavuAppUtils::addBackButton(self<ChatController>(), [](ui::ViewController& vc) {
    // The lambda pops through the controller it is given, so it captures nothing of this screen.
    if (auto nav = vc.navigationController()) nav->pop(true);
  });
  // A one-to-one chat gets only the back button; a group chat also gets the members button.
  if (toType != 2) return;
  auto button = ui::Button::make(ui::Rect(0, 0, 30, 30));
  auto picture = ui::Image::named("btn_nav_qcy_normal");
  button->setImage(picture);
  // The highlighted state shows the same picture at 0.2 transparency.
  button->setImage(ButtonStyleUtil::transparentImage(picture, 0.2), ui::ControlState::Highlighted);
  button->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    auto s = weak.lock();
    if (!s || !s->navigationController()) return;
    auto members = std::make_shared<ChatMemberController>();
    members->groupId = s->toId;
    // The members screen receives this screen; the header notes that it calls clearList.
    members->chatController = s;
    s->navigationController()->push(members, true);
  });
  navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(button));
}

void ChatController::showFirstTimeNotice() {
  if (!LoginedUser::isLogined() || !user_) return;
  const std::string phone = user_->phone.value_or("");
  // The key holds the phone number, plus the groupType for groups. A user therefore sees the
  // one-to-one notice once and each group notice once per groupType.
  const std::string key = toType == 2 ? fmt::format("first_groupChat_{}_{}", phone, groupType)
                                      : fmt::format("first_chat_{}", phone);
  auto& settings = platform::Settings::standard();
  if (settings.contains(key)) return;
  // The flag is written before the alert shows, so the notice counts as seen even if the alert is
  // never answered.
  settings.setBool(key, true);
  const char* text =
      toType == 2 ? (groupType == 1 ? kClassGroupNotice : kOtherGroupNotice) : kOneToOneNotice;
  ui::AlertView::make("", text, nullptr, std::string("取消"), {"确定"})->show();
}

std::shared_ptr<ChatCellData> ChatController::makeRow(const MsgDetailItem& record,
                                                      std::optional<TimePoint> previousTime) {
  // Each row owns its own copy of the record. previousTime is the receive time of the row above,
  // which ChatCellData uses along with the row's own time.
  return ChatCellData::make(std::make_shared<MsgDetailItem>(record), previousTime);
}

std::optional<ChatController::TimePoint> ChatController::lastRowTime() const {
  // With no rows, an appended row gets no previous time.
  if (chatDataList_.empty()) return std::nullopt;
  return chatDataList_.back()->msgDetailItem->receiveTime;
}

void ChatController::appendRow(const MsgDetailItem& record) {
  chatDataList_.push_back(makeRow(record, lastRowTime()));
}

void ChatController::loadChatData(bool isFirst) {
  if (isFirst) {
    // A first load starts paging from the newest message again.
    nextKey_.reset();
    view()->addSubview(layout_->loadView(self<ChatController>()));
    recorder_->initRecorder(layout_->voiceButton, 1);
    // The loader's pull calls loadChatData(false) on the screen, which fetches the next older
    // page.
    loader_ = ui::PullHistoryLoader::make<ChatController>(
        layout_->tableView, self<ChatController>(),
        [](ChatController& s) { s.loadChatData(false); });
  }
  const std::optional<std::string> account = user_ ? user_->accountId : std::nullopt;
  // With no key this reads the newest page; otherwise it reads the page older than the oldest row
  // shown.
  Page page = nextKey_ ? MsgDetailDao::getMsgListByByAccountId(account, toId, *nextKey_)
                       : MsgDetailDao::getMsgListByByAccountId(account, toId, std::nullopt);
  const auto& items = page.result();
  // An empty page stops pulling and leaves the rows as they are. On a first opening with no stored
  // messages, the table is not reloaded here.
  if (!items || items->empty()) {
    loader_->setStopRefresh(true);
    return;
  }
  // Newest first from the store.
  nextKey_ = items->back();
  loader_->setStopRefresh(false);
  if (!chatDataList_.empty()) {
    // The row that was at the top now has the page's newest message above it, so its previous time
    // and height are computed again.
    chatDataList_.front()->previousTime = items->front().receiveTime;
    chatDataList_.front()->calcHeight();
  }
  Rows older;
  std::optional<TimePoint> previous;
  // Walking backwards builds the rows oldest first. For store times 10:05, 10:03, 10:01, the rows
  // become 10:01 (no previous), 10:03 (previous 10:01) and 10:05 (previous 10:03).
  for (auto it = items->rbegin(); it != items->rend(); ++it) {
    older.push_back(makeRow(*it, previous));
    previous = it->receiveTime;
  }
  chatDataList_.insert(chatDataList_.begin(), older.begin(), older.end());
  if (isFirst) {
    reloadData(true);
  } else {
    layout_->tableView->reloadData();
    // Selecting the last inserted row at the top keeps the former top message just below it. For
    // example, after 20 rows are inserted, row 19 goes to the top and the view stays where the
    // reader was.
    layout_->tableView->selectRow(ui::IndexPath{0, static_cast<int>(older.size()) - 1}, false,
                                  ui::ScrollPosition::Top);
  }
  // A page that reports nothing more stops further pulls even though this page was shown.
  if (!page.hasMore()) loader_->setStopRefresh(true);
  updateForbidBar();
}

void ChatController::updateForbidBar() {
  std::optional<MsgGroupItem> group;
  if (toType == 2) group = MsgGroupDao::getGroupById(toId);
  const bool closed = group && group->model == 1;
  // A closed discussion hides the bar behind the cover only for a parent. For anyone else in a
  // closed group, the bars are left as they are.
  if (closed && user_ && user_->isParent()) {
    layout_->inputBarView->setHidden(true);
    layout_->inputBarCoverView->setHidden(false);
  } else if (!closed) {
    layout_->inputBarView->setHidden(false);
    layout_->inputBarCoverView->setHidden(true);
  }
}

void ChatController::reloadData(bool scroll) {
  layout_->tableView->reloadData();
  // Scrolls only when there are at least two rows.
  if (scroll && chatDataList_.size() > 1) scrollToBottom();
}

void ChatController::scrollToBottom() {
  // Reaching the bottom counts as having shown every held-back push.
  haveNewMessage_ = false;
  layout_->tableView->scrollToRow(ui::IndexPath{0, static_cast<int>(chatDataList_.size()) - 1},
                                  ui::ScrollPosition::Top, false);
}

void ChatController::clearList() {
  chatDataList_.clear();
  reloadData(false);
}

void ChatController::registerNotification() {
  // Removing first means repeated calls never add a second observer for a name.
  removeNotification();
  observing_ = true;
  std::weak_ptr<ChatController> weak = self<ChatController>();
  // Each observer is keyed by this screen, as removeNotification expects. It forwards a notice
  // only while the screen still exists. kObserved must list every name registered here, or that
  // observer is never removed.
  auto on = [this, weak](const char* name,
                         std::function<void(ChatController&, const platform::Notification&)> fn) {
    TavuAppUtils::addObserver(
        this,
        [weak, fn](const platform::Notification& n) {
          if (auto s = weak.lock()) fn(*s, n);
        },
        name);
  };
  on("MsgToClientPDU_NOTICE", [](ChatController& s, const auto& n) { s.getMsgToClient(n); });
  on("MsgFromClientRespPDU_NOTICE",
     [](ChatController& s, const auto& n) { s.getMsgFromClientResp(n); });
  on("ImageRespPDU_NOTICE", [](ChatController& s, const auto& n) { s.getBigImageResp(n); });
  on(ui::kMenuDidHideNotification, [](ChatController& s, const auto&) {
    if (s.layout_ && s.layout_->msgTextView)
      s.layout_->msgTextView->setOverrideNextResponder(nullptr);
  });
  on("endRecord", [](ChatController& s, const auto&) {
    if (s.recorder_ && s.recorder_->recording()) s.recorder_->endRecording();
  });
  on("stopPlaying", [](ChatController& s, const auto&) { s.player_->stopPlay(); });
  on(MoviePlayView::kStopPlayNotification, [](ChatController& s, const auto&) {
    // The movie view's stop notice marks a film as playing, which holds back row reloads, and
    // stops any voice clip.
    s.isVideoPlaying_ = true;
    s.player_->stopPlay();
  });
  on(platform::kPlayerItemDidPlayToEndTimeNotification,
     [](ChatController& s, const auto&) { s.videoEnded(); });
  on("hideKobard", [](ChatController& s, const auto&) { s.view()->endEditing(true); });
}

void ChatController::removeNotification() {
  // The guard makes removal run once; the destructor after a pop then does nothing.
  if (!observing_) return;
  observing_ = false;
  for (const char* name : kObserved) TavuAppUtils::removeObserver(this, name);
}

void ChatController::videoEnded() {
  isVideoPlaying_ = false;
  // When the film ends, pushes that came during it are shown with a scrolling reload.
  if (haveNewMessage_) reloadData(true);
}

void ChatController::getMsgToClient(const platform::Notification& n) {
  // Set before any check, so even a failed push or one for another chat makes a later videoEnded
  // reload.
  haveNewMessage_ = true;
  const MsgNotice* notice = MsgNotice::from(n.object);
  // Only a notice whose success text is "1" is accepted; anything else shows a toast and is
  // dropped.
  if (!notice || notice->text("success") != "1") {
    Toast::makeText(std::string(kPushFailedText));
    return;
  }
  // Pushes for other conversations are ignored here.
  if (!notice->data || notice->data->toId != toId) return;
  const MsgDetailItem& record = *notice->data;
  // A voice message stays unread until it is played, when soundsPlay marks it read. Any other
  // message is marked read at once and the badge drops by one.
  if (record.msgType != MsgType::kVoice && user_) {
    MsgDetailDao::clearUnreadNumById(record.uuid, user_->accountId);
    lowerBadge(1);
  }
  appendRow(record);
  // The switch applies at once, also while a film plays and holds the rows back.
  if (record.msgType == MsgType::kCloseClassDiscussion ||
      record.msgType == MsgType::kOpenClassDiscussion) {
    discussionControl(&record);
  }
  // While a film plays, the row is appended but the table is not reloaded; haveNewMessage_ stays
  // true for videoEnded.
  if (isVideoPlaying_) return;
  reloadData(true);
  loader_->update();
}

void ChatController::viewWillAppear(bool animated) {
  // The layout's observers are added at each appearance and removed only on a pop.
  if (layout_) layout_->registerNotification();
  BaseViewController::viewWillAppear(animated);
  platform::Analytics::shared().beginLogPageView(kPageName);
}

void ChatController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  // Players stop whenever the screen disappears, including when another screen is pushed over it.
  RNMoviePlayViewMng::sharedInstance().removeAllPlayer();
  if (player_) player_->stopPlay();
  // Only a pop drops the observers; a screen covered by a pushed one keeps receiving pushes.
  if (isPopController()) {
    removeNotification();
    if (layout_) layout_->unRegisterNotification();
  }
  platform::Analytics::shared().endLogPageView(kPageName);
}

std::shared_ptr<ui::TableViewDataSource> ChatController::tableSource() {
  // The screen itself serves the layout as table source, table delegate and text delegate.
  return self<ChatController>();
}
std::shared_ptr<ui::TableViewDelegate> ChatController::tableDelegate() {
  return self<ChatController>();
}
std::shared_ptr<ui::TextViewDelegate> ChatController::textDelegate() {
  return self<ChatController>();
}

int ChatController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(chatDataList_.size());
}

double ChatController::heightForRow(ui::TableView&, ui::IndexPath ip) {
  // A row index outside the list gets height 0.
  if (ip.row < 0 || ip.row >= static_cast<int>(chatDataList_.size())) return 0;
  return chatDataList_[ip.row]->cellHeight;
}

std::shared_ptr<ui::TableViewCell> ChatController::cellForRow(ui::TableView& table,
                                                              ui::IndexPath ip) {
  auto cell = std::dynamic_pointer_cast<ChatTableViewCell>(
      table.dequeueReusableCell(ChatTableViewCell::kReuseIdentifier));
  if (!cell) cell = ChatTableViewCell::make();
  // Out of range, the cell is returned without content or callbacks.
  if (ip.row < 0 || ip.row >= static_cast<int>(chatDataList_.size())) return cell;
  cell->setTag(ip.row);
  cell->msgTextView = layout_->msgTextView;
  std::weak_ptr<ChatController> weak = self<ChatController>();
  // Rows are found by the cell's tag, set anew on every fill.
  std::weak_ptr<ChatTableViewCell> weakCell = cell;
  cell->soundsPlayBlcok = [weak, weakCell](const std::shared_ptr<ui::Button>&) {
    auto s = weak.lock();
    auto c = weakCell.lock();
    if (s && c) s->soundsPlay(c->tag());
  };
  // A resend is found by uuid, so it does not depend on the row's index.
  cell->resendMsgBlcok = [weak](const std::string& uuid) {
    if (auto s = weak.lock()) s->resendMsg(uuid);
  };
  cell->viewImageBlock = [weak](const std::shared_ptr<ui::ImageView>& picture) {
    if (auto s = weak.lock()) s->viewImage(picture);
  };
  cell->menuDidSelectBlock = [weak, weakCell](int code) {
    auto s = weak.lock();
    auto c = weakCell.lock();
    if (s && c) s->menuDidSelect(c->tag(), code);
  };
  // Leaving full screen early shows the pushes that came meanwhile, as the film's end does.
  cell->moviePlayBlock = [weak](bool fullScreen) {
    auto s = weak.lock();
    if (s && !fullScreen) s->videoEnded();
  };
  cell->setCellContent(*chatDataList_[ip.row]);
  cell->msgCardTapBlock = [weak, weakCell](const std::shared_ptr<ui::View>&) {
    auto s = weak.lock();
    auto c = weakCell.lock();
    if (s && c) s->msgCardTap(c->tag());
  };
  return cell;
}

void ChatController::selectHomeworkMsg(const MsgDetailItem& item) {
  auto user = LoginedUser::getLoginedUser();
  // This reads the logged-in user anew instead of user_, and needs an account id.
  if (!user || !user->accountId) return;
  const std::string messageId = item.uuid.value_or("");
  // A card with an empty uuid gets a toast instead of a request.
  if (messageId.empty()) {
    Toast::makeText(std::string("消息已经被删除"));
    return;
  }
  // Values encoded one by one; the signature covers the raw values.
  const std::string url = TavuApiHttpUrlString::signedUrl(
      kHomeworkPath, {{"accountId", *user->accountId}, {"messageId", messageId}});
  std::weak_ptr<ChatController> weak = self<ChatController>();
  HttpRequest::sharedHttpRequest().post(
      url, std::nullopt, [weak, messageId](bool ok, std::optional<Json> reply) {
        auto s = weak.lock();
        if (!s || !ServerReply::acceptedAsText(ok, reply)) return;
        auto homework = reply->find("homework");
        if (homework == reply->end() || !homework->is_object()) return;
        auto detail = std::make_shared<HomeworkViewController>();
        // The Message is built from the homework object and the card's message id; isOutbox false
        // marks it as received.
        detail->message = std::make_shared<Message>(messageFromHomeworkCard(*homework, messageId));
        detail->isOutbox = false;
        auto modal = ui::NavigationController::withRoot(detail);
        MainUIStyleMng::sharedInstance().setNavigationBarStyle(*modal->navigationBar());
        // Presented modally through the navigation controller when there is one, otherwise by the
        // screen itself.
        if (auto nav = s->navigationController()) {
          nav->present(modal, true);
        } else {
          s->present(modal, true);
        }
      });
}

}  // namespace ql
