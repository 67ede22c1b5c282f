// The rest of the chat screen: a row's voice playback, its long-press menu and its cards, row
// deletion, the more panel's actions, the class discussion switch and the greeting pop-up's
// operations.
#include <fmt/format.h>

#include "chat/ChatCellData.h"
#include "chat/ChatController.h"
#include "chat/ChatSelectionView.h"
#include "chat/ChatTableViewCell.h"
#include "chat/FaceFactory.h"
#include "foundation/CompatibilityUtil.h"
#include "foundation/FileUtil.h"
#include "foundation/ServerReply.h"
#include "foundation/SimpleTask.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "media/VideoCamera.h"
#include "messages/compose/SendBlessMsgView.h"
#include "msgclient/proto/MsgKinds.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/http/HttpTransport.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "portal/PortalTicket.h"
#include "store/MsgDetailDao.h"
#include "store/MsgGroupDao.h"
#include "store/UserDao.h"

namespace ql {

namespace {

// The ownerType a sender must have to count as a teacher in discussionControl.
constexpr int32_t kTeacherOwnerType = 2;

// The confirmation questions for the close and open alerts, tagged kCloseAlertTag and
// kOpenAlertTag.
constexpr const char* kCloseQuestion =
    "确定要关闭班级讨论吗？（关闭后，仅允许班主任和任课教师发言）";
constexpr const char* kOpenQuestion = "确定要开启班级讨论？";
// Shown when the video camera is restricted or denied.
constexpr const char* kNoCameraTitle = "无法拍摄";
constexpr const char* kNoCameraMessage =
    "请在iPhone的“设置-隐私-相机”选项中，允许青萝学访问你的手机相机。";

// The portal base is read from the config on each call.
std::string portalBase() { return platform::Config::shared().string(platform::Config::kPortal); }

// "key=value" pairs joined with "&", each value encoded on its own so that nothing in an id or a
// ticket can add or cut a parameter.
std::string query(std::initializer_list<std::pair<const char*, std::string>> pairs) {
  std::string out;
  for (const auto& [key, value] : pairs) {
    // For example, {{"token","a&b"},{"groupId","7"}} gives "token=a%26b&groupId=7"; keys are used
    // as they stand.
    if (!out.empty()) out += "&";
    out += std::string(key) + "=" + platform::percentEncode(value);
  }
  return out;
}

bool validRow(const ChatController::Rows& rows, int row) {
  // Guards every row index that comes from a cell tag or from playIndex_.
  return row >= 0 && row < static_cast<int>(rows.size());
}

}  // namespace

// Voice.

void ChatController::soundsPlay(int row) {
  if (!validRow(chatDataList_, row)) return;
  MsgDetailItem& record = *chatDataList_[row]->msgDetailItem;
  // Taps on rows that are not voice rows are ignored.
  if (record.msgType != MsgType::kVoice) return;
  // The previous cell's playing look is reset first.
  if (auto cell = currentCell_.lock()) cell->playSound(false);
  // If row 3 is playing, a tap on row 3 stops it and returns, while a tap on row 5 stops row 3 and
  // starts row 5.
  if (isPlaying_ || player_->playing()) {
    const int previous = playIndex_;
    player_->stopPlay();
    isPlaying_ = false;
    if (previous == row) return;  // a second tap stops
  }
  const std::string content = record.content.value_or("");
  QL_LOGD("mediaFilePath:{}", platform::LogMask::url(content));
  // Set before starting, so the start callback can tell whether its row is still the current one.
  playIndex_ = row;
  auto cell = std::dynamic_pointer_cast<ChatTableViewCell>(
      layout_->tableView->cellForRow(ui::IndexPath{0, row}));
  currentCell_ = cell;
  std::weak_ptr<ChatController> weak = self<ChatController>();
  player_->startPlay(content, [weak, row](bool started) {
    auto s = weak.lock();
    // A late start for a row that is no longer current is ignored; a failed start leaves
    // isPlaying_ false.
    if (!s || s->playIndex_ != row) return;
    s->isPlaying_ = started;
    if (auto c = s->currentCell_.lock(); c && started) c->playSound(true);
  });
  // The first play marks the message read in the store and on the cell, and lowers the badge by
  // one, which matches getMsgToClient leaving voice unread.
  if (!record.isReaded) {
    record.isReaded = true;
    MsgDetailDao::addOrModifyMsg(record);
    if (cell) cell->markAsRead();
    lowerBadge(1);
  }
}

void ChatController::amrPlayerPlayFinish(const std::string&) {
  isPlaying_ = false;
  if (!layout_ || !validRow(chatDataList_, playIndex_)) return;
  auto cell = std::dynamic_pointer_cast<ChatTableViewCell>(
      layout_->tableView->cellForRow(ui::IndexPath{0, playIndex_}));
  if (cell) cell->playSound(false);
}

// The long-press menu: copy only; forwarding is offered nowhere.

void ChatController::menuDidSelect(int row, int code) {
  // Only the copy code acts.
  if (code != ChatTableViewCell::kCopyCode || !validRow(chatDataList_, row)) return;
  const MsgDetailItem& record = *chatDataList_[row]->msgDetailItem;
  auto& board = ui::Pasteboard::general();
  switch (record.msgType) {
    case MsgType::kText:
      // Text is copied after FaceFactory replaces its faces.
      board.setString(FaceFactory::sharedFaceFactory().replaceFaceMsg(record.content).value_or(""));
      return;
    case MsgType::kImage:
    case MsgType::kVoice:
      // Pictures and voice clips are copied as a file URL, and only when the path resolves inside
      // the documents folder; otherwise nothing is copied.
      if (auto path =
              FileUtil::resolveConfinedPath(FileUtil::documents(), record.content.value_or(""))) {
        board.setURL(path->string());
      }
      return;
    default:
      return;
  }
}

// Cards.

void ChatController::msgCardTap(int row) {
  if (!validRow(chatDataList_, row)) return;
  // The record is copied out of the row before the card's action runs.
  const MsgDetailItem record = *chatDataList_[row]->msgDetailItem;
  // Only greeting and homework cards act; taps on other cards do nothing.
  if (record.msgType == MsgType::kTeachersDayGreeting) selectGreetingMsg(record);
  if (record.msgType == MsgType::kHomeworkCard) selectHomeworkMsg(record);
}

void ChatController::openWithTicket(std::function<std::string(const std::string&)> page,
                                    std::string title) {
  if (!user_) return;
  std::weak_ptr<ChatController> weak = self<ChatController>();
  PortalTicket::requestTicketReply(
      *user_, [weak, page = std::move(page), title = std::move(title)](
                  std::optional<std::string> ticket, const std::optional<Json>& reply) {
        auto s = weak.lock();
        if (!s) return;
        // Without a ticket, the toast shows the reply's message or kTicketFailedText.
        if (!ticket) {
          Toast::makeText(ServerReply::messageOr(reply, kTicketFailedText));
          return;
        }
        // The mask is removed before the page built from the ticket is pushed in a browser.
        s->removeMask();
        TavuAppUtils::pushBrowserController(s->navigationController(), page(*ticket), title);
      });
}

void ChatController::selectGreetingMsg(const MsgDetailItem& item) {
  if (!user_) return;
  // Teachers go to showMask with the message id. Everyone else opens the greeting board for the
  // card's group and message.
  if (user_->isTeacher()) {
    showMask(item.uuid.value_or(""));
    return;
  }
  const std::string groupId = item.toId.value_or(""), msgId = item.uuid.value_or("");
  openWithTicket(
      [groupId, msgId](const std::string& ticket) {
        return portalBase() + "/wishesMessages.htm?" +
               query({{"token", ticket}, {"groupId", groupId}, {"msgId", msgId}});
      },
      kGreetingBoardTitle);
}

// The greeting pop-up's operations. Only `chankan` acts, and only once a message was chosen,
// which nothing does today.

void ChatController::showMask(const std::string&) {}
void ChatController::choujiang() {}
void ChatController::removeMask() {}

void ChatController::chankan() {
  // Needs both a chosen message and a user.
  if (!selectedMsgId || !user_) return;
  const std::string accountId = user_->accountId.value_or("");
  openWithTicket(
      [accountId](const std::string& ticket) {
        return portalBase() + "/activityAreaMsg.htm?" +
               query({{"token", ticket}, {"accountId", accountId}});
      },
      kActivityTitle);
}

// Row deletion: the record, then the files the client wrote for it (only inside the account's
// own folders), then the row; the rows around keep their time lines.

void ChatController::commitEditingStyle(ui::TableView& table, ui::EditingStyle style,
                                        ui::IndexPath ip) {
  // Acts only on the delete style for a row in range.
  if (style != ui::EditingStyle::Delete || !validRow(chatDataList_, ip.row)) return;
  const MsgDetailItem record = *chatDataList_[ip.row]->msgDetailItem;
  // Playback of the deleted row is stopped.
  if (isPlaying_ && playIndex_ == ip.row) player_->stopPlay();
  // Keeps playIndex_ on the same message after the list shrinks. For example, row 5 playing and
  // row 2 deleted gives 4.
  if (playIndex_ >= ip.row) --playIndex_;
  MsgDetailDao::removeMsgById(record.uuid);
  // Files are found under the record's own account, else the user's; with neither, the files stay.
  const auto account = record.accountId ? record.accountId
                       : user_          ? user_->accountId
                                        : std::nullopt;
  if (account) MsgDetailDao::deleteFiles(*account, {MsgDetailDao::filesOf(record)});
  // The list is erased before deleteRows, so the table's row count matches the data source.
  chatDataList_.erase(chatDataList_.begin() + ip.row);
  table.deleteRows({ip}, ui::RowAnimation::None);
}

// The more panel.

void ChatController::selectionViewBlock(int code) {
  auto me = self<ChatController>();
  switch (code) {
    case ChatSelectionView::kPickPhoto: {
      // The photo library picker has no editing and reports back through this screen.
      auto picker = std::make_shared<ui::ImagePickerController>();
      picker->sourceType = ui::ImageSource::PhotoLibrary;
      CompatibilityUtil::setImagePickerStyle(*picker);
      picker->setDelegate(me);
      picker->allowsEditing = false;
      present(picker, true);
      // Called right after present, so the status bar is set once the picker shows.
      pickerWillShowScreen(*picker);
      return;
    }
    case ChatSelectionView::kTakePicture: {
      // Devices without a camera get a toast instead of the picker.
      if (!ui::ImagePickerController::isSourceTypeAvailable(ui::ImageSource::Camera)) {
        Toast::makeText(view(), std::string(kNoCameraText));
        return;
      }
      auto picker = std::make_shared<ui::ImagePickerController>();
      picker->sourceType = ui::ImageSource::Camera;
      picker->setDelegate(me);
      picker->allowsEditing = false;
      // The status bar is hidden once the camera is on screen.
      present(picker, true, [] { ui::StatusBar::shared().setHidden(true, false); });
      return;
    }
    case kGreetingBoardCode: {
      auto board = std::make_shared<SendBlessMsgView>();
      // The greeting board is opened for this chat's id.
      board->groupId = toId;
      if (auto nav = navigationController()) nav->push(board, true);
      return;
    }
    case ChatSelectionView::kCloseDiscussion:
    case ChatSelectionView::kOpenDiscussion: {
      const bool close = code == ChatSelectionView::kCloseDiscussion;
      auto alert = ui::AlertView::make(close ? kCloseQuestion : kOpenQuestion, "", me,
                                       std::string("取消"), {"确定"});
      // The tag lets alertViewClickedButton tell close from open when the user confirms.
      alert->tag = close ? kCloseAlertTag : kOpenAlertTag;
      alert->show();
      return;
    }
    case ChatSelectionView::kVideoCamera: {
      using Status = ui::ImagePickerController::CameraAuthorization;
      const auto status = ui::ImagePickerController::cameraAuthorization();
      // Any other status goes on to the video camera.
      if (status == Status::Restricted || status == Status::Denied) {
        ui::AlertView::make(kNoCameraTitle, kNoCameraMessage, nullptr, std::string("我知道了"), {})
            ->show();
        return;
      }
      // This screen is both the presenter and the receiver of the recorded video.
      VideoCamera::presentFrom(me, std::static_pointer_cast<VideoChatReceiver>(me));
      return;
    }
    default:
      return;
  }
}

void ChatController::pickerWillShowScreen(ui::ImagePickerController& picker) {
  if (picker.sourceType != ui::ImageSource::PhotoLibrary) return;
  auto& bar = ui::StatusBar::shared();
  bar.setHidden(false, false);
  bar.setStyle(ui::StatusBarStyle::LightContent, false);
}

// The class discussion switch.

void ChatController::sendForbidMsg(int32_t msgType, bool isResent) {
  // Held back only here; the server must refuse an experience user too.
  if (user_ && user_->isExpUserBOOL()) return;
  // Close and open are sent as records of their kind with empty content. postRecord stamps and
  // sends them, and a false result shows the toast for that kind.
  MsgDetailItem record = newRecord(msgType);
  record.content = "";
  if (!postRecord(std::move(record), isResent)) {
    Toast::makeText(std::string(msgType == MsgType::kCloseClassDiscussion ? kCloseFailedText
                                                                          : kOpenFailedText));
  }
}

DiscussionRole ChatController::discussionRole() const {
  // One-to-one chats, and screens with no user, have no discussion role.
  if (toType != 2 || !user_) return DiscussionRole::Other;
  const auto group = MsgGroupDao::getGroupById(toId);
  if (user_->isParent()) {
    // A parent counts only in a group of type 1.
    return group && group->type == 1 ? DiscussionRole::Parent : DiscussionRole::Other;
  }
  // Whole class ids of the user's own charge, as the more panel decides.
  return ChatSelectionView::offersDiscussionItems(toType, toId, group)
             ? DiscussionRole::ChargeTeacher
             : DiscussionRole::Other;
}

void ChatController::discussionControl(const MsgDetailItem* notice) {
  using K = DiscussionEventKind;
  DiscussionEvent event;
  if (!notice) {
    const auto group = MsgGroupDao::getGroupById(toId);
    event.kind = K::Opening;
    // The Opening event carries the stored model, which is 0 when the group is missing.
    event.storedModel = group ? group->model : 0;
  } else {
    const bool close = notice->msgType == MsgType::kCloseClassDiscussion;
    // An outgoing record is this user's own, acknowledged switch. A pushed one records its sender
    // from the stored ownerType, and an unstored sender is Unknown.
    if (notice->isOut) {
      event.kind = close ? K::AckedClose : K::AckedOpen;
    } else {
      event.kind = close ? K::PushedClose : K::PushedOpen;
      const auto sender = UserDao::getUserByAccountId(notice->fromAccountId);
      event.sender = !sender                                  ? DiscussionSender::Unknown
                     : sender->ownerType == kTeacherOwnerType ? DiscussionSender::Teacher
                                                              : DiscussionSender::NonTeacher;
    }
  }
  // decideDiscussion turns the role and event into a decision, which is then applied.
  applyDiscussion(decideDiscussion(discussionRole(), event));
}

void ChatController::setIsForbidModel(bool forbid) {
  isForbidModel_ = forbid;
  // Keeps the layout's copy equal to the screen's.
  if (layout_) layout_->isForbidModel = forbid;
}

void ChatController::applyDiscussion(const DiscussionDecision& d) {
  // Each field of the decision is optional, and only the fields that are set are applied.
  if (d.forbidMode) setIsForbidModel(*d.forbidMode);
  if (d.forbidEdit) layout_->forbidEdit();
  if (d.barHidden) {
    layout_->inputBarView->setHidden(*d.barHidden);
    // The bar and its cover are always given opposite visibility.
    layout_->inputBarCoverView->setHidden(!*d.barHidden);
  }
  if (d.forbidButtonHidden) layout_->setForbidButtonHidden(*d.forbidButtonHidden);
  // The store is read only when a model must be stored or checked with the server.
  if (!d.modelToStore && !d.checkAsParent) return;
  auto group = MsgGroupDao::getGroupById(toId);
  // Without a stored group, neither the store nor the server check happens.
  if (!group) return;
  if (d.modelToStore) {
    group->model = *d.modelToStore;
    MsgGroupDao::modifyGroupModel(*group);
  }
  // The server check starts after the new model is stored.
  if (d.checkAsParent) checkGroupModel(*d.checkAsParent, *group);
}

void ChatController::checkGroupModel(bool isParent, const MsgGroupItem& group) {
  std::weak_ptr<ChatController> weak = self<ChatController>();
  std::make_shared<SimpleTask>()->getGroupInfo(
      group.uuid, [weak, isParent](bool ok, std::optional<Json> reply) {
        auto s = weak.lock();
        if (!s) return;
        // Stays ServerFailed unless an accepted reply holds a non-null isMuzzled: 1 gives
        // ServerClosed and 0 gives ServerOpen, while any other value stays ServerFailed.
        DiscussionEvent event{.kind = DiscussionEventKind::ServerFailed};
        if (ServerReply::acceptedAsText(ok, reply) && reply->contains("isMuzzled") &&
            !(*reply)["isMuzzled"].is_null()) {
          const int64_t muzzled = StringUtils::toInteger((*reply)["isMuzzled"]);
          if (muzzled == 1) event.kind = DiscussionEventKind::ServerClosed;
          if (muzzled == 0) event.kind = DiscussionEventKind::ServerOpen;
        }
        // The role comes from the isParent flag passed when the check was asked, not from a new
        // reading of the user.
        s->applyDiscussion(decideDiscussion(
            isParent ? DiscussionRole::Parent : DiscussionRole::ChargeTeacher, event));
      });
}

}  // namespace ql
