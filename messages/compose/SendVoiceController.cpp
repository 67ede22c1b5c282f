/*
 * Screen for sending a recorded voice clip as homework. Subject and class are chosen from two
 * pickers fed by the loaded subjects, and a signature is typed into a table row. A finished
 * recording becomes msgDetailItem_. Sending builds a Message from the rows and the selected ids
 * and passes the clip to SendTavuMsgTask::sendVoiceMessage. On success, didSend may forward the
 * same item to the group chat through ChatMng, clears the clip and rebuilds the rows while keeping
 * subject and class. isSending_ blocks a second send until an answer has come back.
 */
#include "messages/compose/SendVoiceController.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/FileUtil.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "messages/compose/SendTavuMsgTask.h"
#include "messages/compose/SendVoiceControllerLayout.h"
#include "messages/compose/TavuVoiceCell.h"
#include "messages/compose/VoiceButton.h"
#include "msgclient/ChatMng.h"
#include "platform/Json.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "store/CacheUtils.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailDao.h"

namespace ql {
namespace {

ui::Color hexColor(const char* hex) { return AppColor::sharedAppColor().colorWithString(hex); }

}  // namespace

SendVoiceController::SendVoiceController() = default;

// Closes the record panel if it is still open, so that it does not outlive the screen.
SendVoiceController::~SendVoiceController() { backClicked(); }

void SendVoiceController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(hexColor("#efefef"));
  setTitle("发语音");
  user_ = LoginedUser::getLoginedUser();
  auto self = this->self<SendVoiceController>();
  // The player and recorder report back to this controller, which receives both finish callbacks
  // such as amrRecorderRecordFinish.
  makeComposerAudio(amrPlayer_, amrRecorder_, self, self);
  isRecorded_ = false;
  auto send = ui::BarButtonItem::withTitle("发送");
  send->titleAttributes[ui::ControlState::Normal].font = ui::Font::system(16);
  send->setAction<SendVoiceController>(self, [](SendVoiceController& s) { s.sendVoiceMessage(); });
  navigationItem().setRightBarButtonItem(send);
  initLayout();
  initCoreData(self);
}

void SendVoiceController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  platform::Analytics::shared().beginLogPageView("发语音");
}

void SendVoiceController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView("发语音");
  // Stops any clip still playing when the screen leaves, not only when it is destroyed.
  stopPlaying();
}

void SendVoiceController::initLayout() {
  layout_ = std::make_shared<SendVoiceControllerLayout>();
  view()->addSubview(layout_->m_InitView(self<SendVoiceController>()));
  showAddView();
}

void SendVoiceController::didLoadSubjects(bool ok, const std::optional<Json>& reply) {
  subjects_.load(ok, reply);
  // Subjects may arrive after the pickers were built, so the course picker is reloaded to show
  // them.
  layout_->coursePickerView->reloadAllComponents();
}

// Every row is a new cell, built here at load and again after each send.
void SendVoiceController::buildRows() {
  // After a send the chosen subject and class stay in force for the next clip, so their rows keep
  // showing them; only the signature starts over.
  const std::string keptSubject = resetTable_ ? fieldText(kSubjectRow) : std::string{};
  const std::string keptClass = resetTable_ ? fieldText(kClassRow) : std::string{};
  rows_.clear();
  // The cached message fills the rows only on the first build. After a send, resetTable_ is set,
  // so the cache is skipped and only the kept subject and class are restored.
  const bool prefill = cacheMsg_ && !resetTable_;
  // A teacher in charge of no class sends to a grade.
  const std::string classTitle = user_ && user_->isClassChargeTeacherBOOL() ? "班级" : "年级";
  const std::string signer = user_ ? user_->name.value_or("") : "";
  for (int r = 0; r < kRowCount; ++r) {
    auto cell = std::make_shared<TavuVoiceCell>();
    // Rows up to the signature row hold text fields. fillComposerRow returns false for the row
    // that instead hosts the voice button.
    const bool field = r <= kSignRow;
    cell->initTavuMsgCell(field, r == kSyncRow, false, "");
    cell->textLabel()->font = ui::Font::system(15);
    if (!fillComposerRow(*cell, r, classTitle, signer, prefill ? &*cacheMsg_ : nullptr,
                         selectedCourseId_, selectedClassId_)) {
      cell->contentView()->addSubview(layout_->voiceBtn);
    }
    if (resetTable_ && r == kSubjectRow) cell->textField->setText(keptSubject);
    if (resetTable_ && r == kClassRow) cell->textField->setText(keptClass);
    rows_.push_back(std::move(cell));
  }
  layout_->msgTable->reloadData();
}

std::shared_ptr<TavuVoiceCell> SendVoiceController::row(int r) const { return rowAt(rows_, r); }

// Returns empty text when the row or its field does not exist, so callers can read rows before
// they are built.
std::string SendVoiceController::fieldText(int r) const {
  auto cell = row(r);
  return cell && cell->textField ? cell->textField->text() : std::string{};
}

int SendVoiceController::numberOfRows(ui::TableView&, int) { return kRowCount; }

std::shared_ptr<ui::TableViewCell> SendVoiceController::cellForRow(ui::TableView&,
                                                                   ui::IndexPath ip) {
  return row(ip.row);
}

double SendVoiceController::heightForRow(ui::TableView&, ui::IndexPath ip) {
  return ip.row == kVoiceRow ? 55 : 44;
}

void SendVoiceController::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  table.deselectRow(ip, true);
  if (ip.row == kSubjectRow) {
    view()->endEditing(true);
    // Without loaded subjects the course picker would be empty, so a toast is shown instead of the
    // picker.
    if (subjects_.courses.empty()) {
      Toast::makeText(kNoSubjectsText, ToastPositionMiddle);
      return;
    }
    layout_->pickerViewBar->setHidden(false);
    layout_->coursePickerView->setHidden(false);
    layout_->classPickerView->setHidden(true);
    // pickerIndex_ tells pickerOKButtonClick which picker is being confirmed: 1 for course, 2 for
    // class.
    pickerIndex_ = 1;
  } else if (ip.row == kClassRow) {
    view()->endEditing(true);
    layout_->coursePickerView->setHidden(true);
    // The course picker is hidden before this check, so a refused class tap still closes it.
    if (!selectedCourseId_) {
      Toast::makeText(kSubjectFirstText, ToastPositionMiddle);
      return;
    }
    layout_->classPickerView->reloadAllComponents();
    layout_->pickerViewBar->setHidden(false);
    layout_->classPickerView->setHidden(false);
    pickerIndex_ = 2;
  }
}

int SendVoiceController::numberOfRows(ui::PickerView& picker, int) {
  // Tag 0 is the course picker; any other tag counts the classes of the selected course.
  return picker.tag() == 0 ? static_cast<int>(subjects_.courses.size())
                           : static_cast<int>(subjects_.classesOf(selectedCourseId_).size());
}

void SendVoiceController::pickerOKButtonClick() {
  if (pickerIndex_ == 1) {
    confirmSubjectPicker(*row(kSubjectRow), *row(kClassRow));
    layout_->coursePickerView->setHidden(true);
  } else if (pickerIndex_ == 2) {
    // The class list is re-read for the current course. The bounds check leaves the row unchanged
    // when nothing is selected or the list is empty.
    classArray_ = subjects_.classesOf(selectedCourseId_);
    const int at = layout_->classPickerView->selectedRow(0);
    if (at >= 0 && at < static_cast<int>(classArray_.size())) {
      row(kClassRow)->textField->setText(
          StringUtils::memberText(classArray_[at], "className").value_or(""));
      selectedClassId_ = StringUtils::memberText(classArray_[at], "classId");
    }
    layout_->classPickerView->setHidden(true);
  }
  layout_->pickerViewBar->setHidden(true);
}

void SendVoiceController::voiceButtonClick() {
  view()->endEditing(true);
  isRecorded_ = false;
  std::weak_ptr<SendVoiceController> weak = self<SendVoiceController>();
  // If the panel does not open, no recorder is attached. Its close action holds only a weak
  // reference, so a closed screen is not kept alive.
  if (!recordPanel_.open([weak] {
        if (auto s = weak.lock()) s->backClicked();
      })) {
    return;
  }
  amrRecorder_->initVoiceButtonRecorder(recordPanel_.yuyinButton, 1);
}

void SendVoiceController::backClicked() {
  recordPanel_.close();
  // The record button stays held: this may run inside its own touch-up actions.
}

void SendVoiceController::amrRecorderRecordFinish(const std::string& filePath,
                                                  const std::string& fileName, double recordTime) {
  MsgDetailItem item;
  item.uuid = fileName;
  item.msgType = 3;
  item.content = filePath;
  item.voiceLength = static_cast<int32_t>(recordTime);
  item.fileName = fileName + ".mp3";
  // Without a user, or for a trial user, the item is kept without format, data or recorded view.
  // It is still marked as recorded.
  if (!user_ || user_->isExpUserBOOL()) {
    msgDetailItem_ = item;
    isRecorded_ = true;
    return;
  }
  item.fileFormat = "amr";
  // The clip's bytes are read only when its path resolves inside documents; otherwise
  // realContentData stays unset.
  if (auto path = FileUtil::resolveConfinedPath(FileUtil::documents(), filePath)) {
    item.realContentData = platform::readFile(*path);
  }
  if (!item.uuid || item.uuid->empty()) item.uuid = TavuAppUtils::getUUID();
  // The group copy goes to the class chosen when the clip was recorded.
  item.prepareOutgoing(user_->accountId, 2, selectedClassId_);
  item.receiveTime = std::chrono::system_clock::now();
  msgDetailItem_ = std::move(item);
  isRecorded_ = true;
  showRecordedView();
}

void SendVoiceController::showRecordedView() {
  layout_->voiceBtn->addRecordView->setHidden(true);
  layout_->voiceBtn->recordedView->setHidden(false);
  // The play and delete buttons take their own taps; elsewhere a tap records anew.
  layout_->voiceBtn->recordedView->setUserInteractionEnabled(true);
  // Shows whole seconds followed by two quotes; a 6-second clip reads "6''".
  layout_->voiceBtn->soundsBtn->setTitle(std::to_string(msgDetailItem_.voiceLength) + "''");
}

void SendVoiceController::soundsButtonClick2() {
  // Only voice items (msgType 3) play. A clip already playing is stopped before it is started
  // again.
  if (msgDetailItem_.msgType != 3) return;
  if (isPlaying_) {
    amrPlayer_->stopPlay();
    playAnimation_.stop(layout_->voiceBtn->soundsBtn);
  }
  playClip(msgDetailItem_.content.value_or(""), self<SendVoiceController>());
}

// Removes the stored message and the clip file, then clears the path so that a later send carries
// no clip.
void SendVoiceController::deleteRecorde() {
  if (msgDetailItem_.uuid) MsgDetailDao::removeMsgById(*msgDetailItem_.uuid);
  if (msgDetailItem_.content && !msgDetailItem_.content->empty()) {
    FileUtil::deleteFile(*msgDetailItem_.content);
  }
  msgDetailItem_.content = "";
  isRecorded_ = false;
  showAddView();
}

void SendVoiceController::sendVoiceMessage() {
  // Blocks repeated taps until didSend clears the flag.
  if (isSending_) return;
  isSending_ = true;
  LoadingView::show(kSendingText);
  view()->endEditing(true);
  Message message;
  message.subjectId = selectedCourseId_.value_or("");
  message.subjectName = fieldText(kSubjectRow);
  message.classId = selectedClassId_.value_or("");
  message.className = fieldText(kClassRow);
  message.smsSign = fieldText(kSignRow);
  const bool syncGroup = row(kSyncRow) && row(kSyncRow)->switchBtn->isOn();
  std::weak_ptr<SendVoiceController> weak = self<SendVoiceController>();
  SendTavuMsgTask::defaultMsgTask()->sendVoiceMessage(
      message, msgDetailItem_, [weak, message, syncGroup](bool ok, std::optional<Json> reply) {
        auto s = weak.lock();
        if (!s) {
          LoadingView::dismiss();
          return;
        }
        if (ok) CacheUtils::sharedInstance().put(s->cacheKey_, message);
        s->didSend(ok, reply, syncGroup);
      });
}

void SendVoiceController::didSend(bool ok, const std::optional<Json>& reply, bool syncGroup) {
  LoadingView::dismiss();
  isSending_ = false;
  if (!ok) {
    const std::string error =
        reply ? StringUtils::memberText(*reply, "error").value_or("") : std::string{};
    // A failure without an "error" text shows no toast here.
    if (!error.empty()) Toast::makeText(error, ToastDurationLong);
    return;
  }
  DoneView::show(view(), kSentText);
  if (syncGroup) {
    // The group copy reuses the sent item and its uuid. It is sent only after the server accepted
    // the homework.
    if (!ChatMng::sendMsg(msgDetailItem_, msgDetailItem_.uuid)) {
      Toast::makeText(kSyncFailedText);
    }
  }
  msgDetailItem_.content = "";
  isRecorded_ = false;
  showAddView();
  // Setting resetTable_ before buildRows makes the rebuild keep the chosen subject and class texts
  // and skip the cached prefill.
  resetTable_ = true;
  buildRows();
}

}  // namespace ql
