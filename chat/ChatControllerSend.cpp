// The sending side of the chat screen: the four senders, the picture files, the send and resend of
// a record, the acknowledgement, picture viewing and the input bar's text view.
#include <fmt/format.h>

#include "chat/ChatCellData.h"
#include "chat/ChatController.h"
#include "chat/ChatTableViewCell.h"
#include "foundation/FileUtil.h"
#include "foundation/MUITextView.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "media/ImageUtil.h"
#include "media/VideoUtils.h"
#include "msgclient/ChatMedia.h"
#include "msgclient/ChatMng.h"
#include "msgclient/MsgNotice.h"
#include "msgclient/proto/MsgKinds.h"
#include "platform/Json.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/PullHistoryLoader.h"
#include "store/MsgDetailDao.h"
#include "store/MsgListDao.h"

namespace ql {

namespace {

// The bytes of a file the client wrote inside the documents folder; none for anything else.
std::optional<std::string> readOwnFile(const std::optional<std::string>& relativePath) {
  // An absent or empty path yields nothing, so every caller treats it like a missing file.
  if (Validators::isEmpty(relativePath)) return std::nullopt;
  // The relative path is resolved against the documents folder; when resolveConfinedPath gives
  // nothing, as for "../../etc/passwd" in the tests, this is logged and the result is the same as
  // for a missing file.
  auto path = FileUtil::resolveConfinedPath(FileUtil::documents(), *relativePath);
  if (!path) {
    QL_LOGE("media path refused");
    return std::nullopt;
  }
  // readFile's own optional is passed through, so an unreadable file also yields nothing.
  return platform::readFile(*path);
}

// Only these three types count as cards; fillPayload's default branch sends these and refuses
// every other type it does not list.
bool isCard(int32_t msgType) {
  return msgType == MsgType::kTeachersDayGreeting || msgType == MsgType::kHomeworkCard ||
         msgType == MsgType::kSpringGreeting;
}

}  // namespace

// Only the type is set; uuid, addressing and time are filled in by postRecord on a fresh send.
MsgDetailItem ChatController::newRecord(int32_t msgType) const {
  MsgDetailItem record;
  record.msgType = msgType;
  return record;
}

// The text goes as typed; fillPayload copies it into realContentData when the record is sent.
void ChatController::sendTextMsg(const std::string& text) {
  MsgDetailItem record = newRecord(MsgType::kText);
  record.content = text;
  sendMsgData(std::move(record));
}

// Writes two JPEG copies into <account cache>/chat/<msgId>/, named <msgId>.jpg and
// <msgId>_small.jpg, and returns only the small one's path under "localPath". viewImage finds the
// large file from the small one by this naming. Nothing is returned without a logged-in account
// that has an id, or without a cache folder.
std::optional<Json> ChatController::compressChatImage(const ui::ImagePtr& image,
                                                      const std::string& msgId) {
  if (!image || !user_ || !user_->accountId) return std::nullopt;
  const auto cacheDir = FileUtil::getCacheDir(*user_->accountId, "chat");
  if (!cacheDir) return std::nullopt;
  const std::string folder = *cacheDir + "/" + msgId;
  FileUtil::mkdirs(folder);
  const std::string large = folder + "/" + msgId + ".jpg";
  const std::string small = folder + "/" + msgId + "_small.jpg";
  // The picture is compressed once with 900 and once with 240; if either compression or either
  // save gives false, nothing is returned, so no record ever points at a half-written pair.
  auto big = ImageUtil::compress(image, 900, 900);
  auto little = ImageUtil::compress(image, 240, 240);
  if (!big || !little || !FileUtil::saveImage(*big, large) ||
      !FileUtil::saveImage(*little, small)) {
    QL_LOGE("chat picture not written");
    return std::nullopt;
  }
  // fillPayload later reads this path through readOwnFile, which resolves it against the documents
  // folder.
  return Json{{"localPath", small}};
}

void ChatController::sendImageMsg(const ui::ImagePtr& image) {
  MsgDetailItem record = newRecord(MsgType::kImage);
  // The uuid is made before compressing because it names the picture's folder and files;
  // postRecord keeps a non-empty uuid, so the row and its files stay matched.
  record.uuid = TavuAppUtils::getUUID();
  auto saved = compressChatImage(image, *record.uuid);
  if (!saved) {
    Toast::makeText(std::string(kSendFailedText));
    return;
  }
  // content holds the small picture's path, so the small file's bytes are what fillPayload sends.
  record.content = (*saved)["localPath"].get<std::string>();
  record.fileFormat = MsgType::kImageFormat;
  sendMsgData(std::move(record));
}

void ChatController::sendAudioMsg(const std::string& relativePath, const std::string& name,
                                  double seconds) {
  MsgDetailItem record = newRecord(MsgType::kVoice);
  // The record's uuid is the name the recorder passed, not a fresh one.
  record.uuid = name;
  record.content = relativePath;
  // The cast truncates toward zero: a clip of 3.9 seconds is stored as 3.
  record.voiceLength = static_cast<int32_t>(seconds);
  record.fileFormat = MsgType::kVoiceFormat;
  sendMsgData(std::move(record));
}

void ChatController::amrRecorderRecordFinish(const std::string& filePath,
                                             const std::string& fileName, double recordTime) {
  // Recorder callback; the three values are forwarded unchanged.
  sendAudioMsg(filePath, fileName, recordTime);
}

void ChatController::sendVideoMsgData(const std::string& relativePath,
                                      const std::string& absolutePath) {
  MsgDetailItem record = newRecord(MsgType::kVideo);
  record.uuid = TavuAppUtils::getUUID();
  // The film's bytes are read here only to check that it is readable inside the documents folder;
  // fillPayload reads it again when sending.
  if (!readOwnFile(relativePath)) {
    Toast::makeText(std::string(kSendFailedText));
    return;
  }
  // The thumbnail is the film's frame at 1.0 seconds.
  auto thumbnail = VideoUtils::getVideoFrame(absolutePath, 1.0);
  if (!thumbnail) {
    // A failed grab is only logged at debug level; there is no toast and nothing is sent.
    QL_LOGD("截取视频缩略图时发生错误，错误信息：{}", "no picture decoded");
    return;
  }
  // The thumbnail takes the same two-file picture path as a sent picture, under the record's uuid.
  auto saved = compressChatImage(thumbnail, *record.uuid);
  if (!saved) {
    Toast::makeText(std::string(kSendFailedText));
    return;
  }
  // content names the thumbnail and videoContent the film; fillPayload sends them as
  // picContentData and realContentData.
  record.content = (*saved)["localPath"].get<std::string>();
  record.videoContent = relativePath;
  record.fileFormat = MsgType::kVideoFormat;
  sendMsgData(std::move(record));
}

void ChatController::imagePickerDidFinish(ui::ImagePickerController& picker,
                                          const ui::PickedMedia& media) {
  // The picker is dismissed first, whatever was picked.
  picker.dismiss(true);
  // The orientation is applied to the pixels before sending, so the stored files stand upright;
  // with no image nothing is sent, but the field is still cleared.
  if (auto image = ImageUtil::fixImageOrientation(media.originalImage)) sendImageMsg(image);
  layout_->msgTextView->setText("");
}

void ChatController::sendMsgData(MsgDetailItem record) {
  // An experience user is held back (the check shows its own toast). The server must refuse too.
  if (user_ && user_->isExpUserBOOL()) return;
  sendMsgData(std::move(record), false);
}

// Fills the bytes that go to the server and reports whether the record may go at all. Text and the
// two discussion switches always succeed; picture, voice and video succeed only when each file
// they name reads inside the documents folder; any other type succeeds only when isCard accepts
// it.
bool ChatController::fillPayload(MsgDetailItem& record) const {
  switch (record.msgType) {
    case MsgType::kText:
      record.realContentData = record.content.value_or("");
      return true;
    case MsgType::kImage:
    case MsgType::kVoice:
      // Setting fileFormat here gives every picture and voice send its format, whichever path
      // built the record.
      record.fileFormat =
          record.msgType == MsgType::kImage ? MsgType::kImageFormat : MsgType::kVoiceFormat;
      record.realContentData = readOwnFile(record.content);
      return record.realContentData.has_value();
    case MsgType::kVideo:
      record.fileFormat = MsgType::kVideoFormat;
      // A video needs both the thumbnail and the film; either one missing refuses the send.
      record.picContentData = readOwnFile(record.content);
      record.realContentData = readOwnFile(record.videoContent);
      return record.picContentData && record.realContentData;
    case MsgType::kCloseClassDiscussion:
      // The discussion switches send fixed notice text from ChatCellData rather than their
      // content.
      record.realContentData = ChatCellData::kClosedNotice;
      return true;
    case MsgType::kOpenClassDiscussion:
      record.realContentData = ChatCellData::kOpenedNotice;
      return true;
    default:
      // Cards go again with the bytes of their content.
      record.realContentData = record.content.value_or("");
      return isCard(record.msgType);
  }
}

void ChatController::sendMsgData(MsgDetailItem record, bool isResent) {
  // Any false from postRecord (missing files, a refused send or no connection) shows the
  // send-failed toast; the row added by a fresh send stays.
  if (!postRecord(std::move(record), isResent)) Toast::makeText(std::string(kSendFailedText));
}

bool ChatController::postRecord(MsgDetailItem record, bool isResent) {
  // A media message whose files are gone is refused rather than sent empty.
  if (!fillPayload(record)) return false;
  // A fresh send assigns the uuid and addressing, stamps the time and appends the row before
  // trying the network, so the row shows even when the send then fails; a resend reuses its
  // existing row and skips all of this.
  if (!isResent) {
    if (Validators::isEmpty(record.uuid)) record.uuid = TavuAppUtils::getUUID();
    // prepareOutgoing gets the account id, or none when no user is logged in.
    record.prepareOutgoing(user_ ? user_->accountId : std::nullopt, toType, toId);
    record.receiveTime = platform::MainLoop::main().now();
    appendRow(record);
    reloadData(true);
    loader_->update();
  }
  // The uuid goes along as the match id; getMsgFromClientResp later finds the row by
  // key_retmatchid through rowById.
  if (ChatMng::sendMsg(record, record.uuid)) return true;
  // A message the client refused outright (one it can never send) is stored failed at once; its
  // row says so now instead of spinning for a minute. One that only found no connection stays
  // sending until its wait is over.
  const auto stored = MsgDetailDao::getMsgById(record.uuid);
  // The store is read back to tell the two failures apart: only a record already stored as failed
  // has its row marked failed here.
  if (stored && stored->sentStatus == SentStatus::kFailed) {
    if (auto row = rowById(record.uuid.value_or(""))) {
      row->msgDetailItem->sentStatus = SentStatus::kFailed;
      reloadData(true);
    }
  }
  return false;
}

std::shared_ptr<ChatCellData> ChatController::rowById(const std::string& uuid) const {
  // Searches from the newest row back, so with duplicate uuids the latest wins; rows without a
  // uuid never match, and null comes back when none does.
  for (auto it = chatDataList_.rbegin(); it != chatDataList_.rend(); ++it) {
    if ((*it)->msgDetailItem->uuid == uuid) return *it;
  }
  return nullptr;
}

void ChatController::getMsgFromClientResp(const platform::Notification& n) {
  // The loading view is dismissed on every answer, good or bad.
  LoadingView::dismiss();
  const MsgNotice* notice = MsgNotice::from(n.object);
  // Anything but a success of "1" only toasts; no row changes.
  if (!notice || notice->text("success") != "1") {
    Toast::makeText(std::string(kAckFailedText));
    return;
  }
  // A missing or unknown match id skips the row update, but the conversation's modify time below
  // still moves.
  if (auto row = rowById(notice->text("key_retmatchid").value_or(""))) {
    MsgDetailItem& record = *row->msgDetailItem;
    record.sentStatus = SentStatus::kSent;
    record.receiveTime = platform::MainLoop::main().now();
    const std::string reply = notice->text("reponseContent").value_or("");
    // A text row takes the server's reply when it is non-empty and differs, e.g. "原文" sent and
    // "改过的文字" returned; the store is updated and the height recalculated because the text's length
    // changed.
    if (record.msgType == MsgType::kText && !reply.empty() && reply != record.content) {
      record.content = reply;
      record.realContentData = reply;
      MsgDetailDao::updateMsgDetailContent(record);
      row->calcHeight();
    }
    reloadData(true);
  }
  if (msgListItem_) MsgListDao::updateMsgListModifyTime(*msgListItem_);
  // One's own switch acknowledged: applies even when its row was deleted meanwhile.
  const auto kind = notice->text("msgType");
  // "14" maps to the close switch and "15" to the open one; discussionControl gets a fresh
  // outgoing record, so no row is needed.
  if (kind == "14" || kind == "15") {
    MsgDetailItem own;
    own.msgType = kind == "14" ? MsgType::kCloseClassDiscussion : MsgType::kOpenClassDiscussion;
    own.isOut = true;
    discussionControl(&own);
  }
}

void ChatController::resendMsg(const std::string& uuid) {
  auto alert =
      ui::AlertView::make(kResendTitle, "", self<ChatController>(), std::string("取消"), {"确定"});
  // The tag tells alertViewClickedButton which confirmation this is, and accessibilityValue
  // carries the uuid of the row to resend.
  alert->tag = kResendAlertTag;
  alert->accessibilityValue = uuid;
  alert->show();
}

void ChatController::alertViewClickedButton(ui::AlertView& alert, int index) {
  // Only index 1 acts; the tests press 0 to cancel. The close and open confirmations send the
  // switch. The resend one needs a connection and a row with the stored uuid, and a copy of that
  // row is sent with isResent true, so no new row is added.
  if (index != 1) return;
  if (alert.tag == kCloseAlertTag || alert.tag == kOpenAlertTag) {
    sendForbidMsg(alert.tag == kCloseAlertTag ? MsgType::kCloseClassDiscussion
                                              : MsgType::kOpenClassDiscussion,
                  false);
    return;
  }
  if (alert.tag != kResendAlertTag) return;
  if (!TavuAppUtils::hasConnected(true)) return;
  if (auto row = rowById(alert.accessibilityValue)) sendMsgData(*row->msgDetailItem, true);
}

void ChatController::viewImage(const std::shared_ptr<ui::ImageView>& picture) {
  // The layout's tap handling runs first, even when the picture is then ignored.
  layout_->handleTap();
  if (!picture || !user_ || !user_->accountId) return;
  // "uuid,absolute path" read back from the view: only a well-formed id and a picture inside the
  // account's chat folder are acted on.
  const std::string value = picture->accessibilityValue;
  const size_t comma = value.find(',');
  // With no comma the whole value becomes the uuid and the path is empty, which fails the prefix
  // check below.
  const std::string uuid = value.substr(0, comma);
  const std::string path = comma == std::string::npos ? "" : value.substr(comma + 1);
  const std::filesystem::path chatFolder = FileUtil::documents() / *user_->accountId / "chat";
  const std::string prefix = chatFolder.string() + "/";
  std::optional<std::filesystem::path> small;
  // Only a path starting with "<documents>/<account>/chat/" is resolved, and then only its
  // remainder, limited to ".jpg"; a path such as "/etc/x.jpg" never reaches the resolver.
  if (path.rfind(prefix, 0) == 0) {
    small = FileUtil::resolveConfinedPath(chatFolder, path.substr(prefix.size()), {".jpg"});
  }
  if (!ChatMedia::isValidMsgId(uuid) || !small) {
    QL_LOGE("picture view ignored: unusable id or path");
    return;
  }
  std::string large = small->string();
  const std::string suffix = "_small.jpg";
  // The large file is found by swapping the "_small.jpg" suffix for ".jpg", matching
  // compressChatImage's names; a path without that suffix is tried as it is.
  if (large.size() > suffix.size() &&
      large.compare(large.size() - suffix.size(), suffix.size(), suffix) == 0) {
    large.replace(large.size() - suffix.size(), suffix.size(), ".jpg");
  }
  // A local large file opens at once; otherwise it is requested from the server and
  // getBigImageResp opens it when the answer arrives.
  if (FileUtil::exists(large, true)) {
    showLargePicture(large, picture);
    return;
  }
  ChatMng::sendGetImage(static_cast<uint8_t>(toType), uuid, uuid);
}

void ChatController::showLargePicture(const std::string& path, const ui::View::Ptr& source) {
  // A browser with this single photo, starting at it and animated from the source view, which may
  // be null.
  auto browser = std::make_shared<ui::PhotoBrowser>();
  browser->photos.push_back(ui::BrowserPhoto{"", path, nullptr});
  browser->sourceView = source;
  browser->startIndex = 0;
  browser->showFrom(self<ChatController>());
}

void ChatController::getBigImageResp(const platform::Notification& n) {
  const MsgNotice* notice = MsgNotice::from(n.object);
  // A success other than "1" only toasts.
  if (!notice || notice->text("success") != "1") {
    Toast::makeText(std::string(kImageFailedText));
    return;
  }
  const std::string id = notice->text("key_retmatchid").value_or("");
  // Searches newest first for the row with the answer's id; when that row was deleted meanwhile
  // nothing is shown. A cell that is not on screen comes back null and the browser opens without a
  // source view.
  for (int i = static_cast<int>(chatDataList_.size()) - 1; i >= 0; --i) {
    if (chatDataList_[i]->msgDetailItem->uuid != id) continue;
    auto cell = std::dynamic_pointer_cast<ChatTableViewCell>(
        layout_->tableView->cellForRow(ui::IndexPath{0, i}));
    showLargePicture(notice->text("largeImagePath").value_or(""), cell ? cell->picsView : nullptr);
    return;
  }
}

bool ChatController::textViewShouldBeginEditing(ui::TextView&) {
  // Starting to type closes the face and more panels and lays them out again; editing itself is
  // always allowed.
  if (layout_->isShowEmotion || layout_->isShowMore) {
    layout_->isShowEmotion = false;
    layout_->isShowMore = false;
    layout_->setEmotionPageView();
    layout_->setChatSelectionView();
  }
  return true;
}

bool ChatController::textViewShouldChange(ui::TextView&, ui::TextRange, const std::string& text) {
  // While the emoji input mode is on, every change is refused. A lone newline sends through the
  // layout instead of being inserted.
  if (TavuAppUtils::isEmojiInputMode()) return false;
  if (text == "\n") {
    layout_->sendTextMsg();
    return false;
  }
  return true;
}

void ChatController::textViewDidChange(ui::TextView& textView) {
  const bool blank = Validators::isEmpty(textView.text());
  // An empty field shows the more button, any text the send button.
  layout_->sendButton->setHidden(blank);
  layout_->moreButton->setHidden(!blank);
  changeTextViewStyle(textView.text());
}

// Sizes the field and sets the bar's top above the keyboard or the face panel. The measured height
// plus 16 is raised to 35 when smaller and set to 70 when above 73: text measuring 36 gives 52, 54
// gives 70, while 72 gives 88 and so becomes 70. The bar is 12 taller than the field, and its top
// is the screen height less 64, the bar's height and whatever is open below.
void ChatController::changeTextViewStyle(const std::string& text) {
  const auto& screen = platform::Device::current();
  const double W = screen.screenWidth, H = screen.screenHeight;
  double h = 0;
  if (!text.empty()) {
    // The text is measured in the 15-point system font within the screen width less 142.
    h = StringUtils::getTextSize(text, ui::Font::system(15), ui::Size{W - 142, 1000}).height + 16;
  }
  if (h < 35) h = 35;
  if (h > 73) h = 70;
  const double b = h + 12;
  const double t = H - 64 - b -
                   (layout_->isShowEmotion ? ChatViewControllerLayout::kPanelHeight
                                           : layout_->keyboardRect.height());
  QL_LOGD("{:f},{:f}", t, b);
  const ui::Rect field = layout_->msgTextView->frame();
  layout_->msgTextView->setFrame(ui::Rect(field.x(), field.y(), field.width(), h));
  StyleUtil::setViewFrame(layout_->inputBarView, StyleUtil::kKeep, t, StyleUtil::kKeep, b);
  // The table's height equals the bar's top, so the table ends where the bar begins.
  StyleUtil::setViewHeight(layout_->tableView, t);
  // The divider sits half a point above the bar's height.
  StyleUtil::setViewTop(layout_->drawLine, b - 0.5);
}

}  // namespace ql
