#include "messages/compose/SendVoiceController.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/FileUtil.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "messages/compose/GetReceiversTask.h"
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
#include "store/CacheKeys.h"
#include "store/CacheUtils.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailDao.h"

namespace ql {
namespace {

constexpr const char* kPlayImage = "btn_yuyin_play_normal";
constexpr const char* kPlayFrames[] = {"btn_yuyin_play_start1", "btn_yuyin_play_start2",
                                       "btn_yuyin_play_start3"};

ui::Color hexColor(const char* hex) { return AppColor::sharedAppColor().colorWithString(hex); }

template <class T>
void onTap(const std::shared_ptr<ui::Control>& control, const std::shared_ptr<T>& target,
           void (T::*action)()) {
  control->addTarget<T>(target, ui::ControlEvent::TouchUpInside,
                        [action](T& t, ui::Control&) { (t.*action)(); });
}

}  // namespace

SendVoiceController::SendVoiceController() = default;

SendVoiceController::~SendVoiceController() {
  if (playSoundTimer_) playSoundTimer_->invalidate();
  backClicked();
}

void SendVoiceController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(hexColor("#efefef"));
  setTitle("发语音");
  user_ = LoginedUser::getLoginedUser();
  auto self = this->self<SendVoiceController>();
  amrPlayer_ = std::make_shared<AmrPlayer>();
  amrPlayer_->setAmrPlayerDelegate(self);
  amrRecorder_ = AmrRecorder::make();
  amrRecorder_->setAmrRecorderDelegate(self);
  isRecorded_ = false;
  auto send = ui::BarButtonItem::withTitle("发送");
  send->titleAttributes[ui::ControlState::Normal].font = ui::Font::system(16);
  send->setAction<SendVoiceController>(self, [](SendVoiceController& s) { s.sendVoiceMessage(); });
  navigationItem().setRightBarButtonItem(send);
  initLayout();
  initCoreData();
}

void SendVoiceController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  platform::Analytics::shared().beginLogPageView("发语音");
}

void SendVoiceController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView("发语音");
  if (isPlaying_) {
    amrPlayer_->stopPlay();
    isPlaying_ = false;
    playSound(false);
  }
}

void SendVoiceController::initLayout() {
  layout_ = std::make_shared<SendVoiceControllerLayout>();
  view()->addSubview(layout_->m_InitView(self<SendVoiceController>()));
  showAddView();
}

void SendVoiceController::initCoreData() {
  cacheKey_ = CacheKeys::make(CacheKeys::kJtzyMessage, user_ ? user_->accountId.value_or("") : "");
  std::weak_ptr<SendVoiceController> weak = self<SendVoiceController>();
  GetReceiversTask().getReceivers4Jtzy([weak](bool ok, std::optional<Json> reply) {
    if (auto s = weak.lock()) s->didLoadReceivers(ok, reply);
  });
  std::any cached = CacheUtils::sharedInstance().get(cacheKey_);
  if (auto m = std::any_cast<Message>(&cached)) cacheMsg_ = *m;
  buildRows();
}

void SendVoiceController::didLoadReceivers(bool ok, const std::optional<Json>& reply) {
  courseArray_.clear();
  course2ClassArray_.clear();
  if (ServerReply::accepted(ok, reply)) {
    const Json& list = reply->value("objectList", Json::array());
    for (const Json& subject : list.is_array() ? list : Json::array()) {
      Course course;
      course.courseId = StringUtils::memberText(subject, "subjectId");
      course.courseName = StringUtils::memberText(subject, "subjectName");
      std::vector<Json> classes;
      if (auto it = subject.find("objectClassList"); it != subject.end() && it->is_array()) {
        classes.assign(it->begin(), it->end());
      }
      course2ClassArray_[course.courseId.value_or("")] = std::move(classes);
      courseArray_.push_back(std::move(course));
    }
  }
  layout_->coursePickerView->reloadAllComponents();
}

std::vector<Json> SendVoiceController::classesOf(const std::optional<std::string>& id) const {
  if (!id) return {};
  auto it = course2ClassArray_.find(*id);
  return it == course2ClassArray_.end() ? std::vector<Json>{} : it->second;
}

// Every row is a new cell, built here at load and again after each send.
void SendVoiceController::buildRows() {
  rows_.clear();
  const bool prefill = cacheMsg_ && !resetTable_;
  const bool classTeacher = user_ && user_->isClassChargeTeacherBOOL();
  for (int r = 0; r < kRowCount; ++r) {
    auto cell = std::make_shared<TavuVoiceCell>();
    const bool field = r <= kSignRow;
    cell->initTavuMsgCell(field, r == kSyncRow, false, "");
    cell->textLabel()->font = ui::Font::system(15);
    switch (r) {
      case kSubjectRow:
        cell->textLabel()->setText("科目");
        cell->textField->placeholder = "请选择科目";
        if (prefill) {
          cell->textField->setText(cacheMsg_->subjectName);
          selectedCourseId_ = cacheMsg_->subjectId;
        }
        break;
      case kClassRow:
        cell->textLabel()->setText(classTeacher ? "班级" : "年级");
        cell->textField->placeholder = classTeacher ? "请选择班级" : "请选择年级";
        if (prefill) {
          cell->textField->setText(cacheMsg_->className);
          selectedClassId_ = cacheMsg_->classId;
        }
        break;
      case kSignRow:
        cell->textLabel()->setText("签名");
        cell->textField->placeholder = user_ ? user_->name.value_or("") : "";
        if (prefill) cell->textField->setText(cacheMsg_->smsSign);
        break;
      case kSyncRow:
        cell->textLabel()->setText("是否同步到班级群聊");
        cell->selectionStyle = ui::SelectionStyle::None;
        break;
      default:
        cell->contentView()->addSubview(layout_->voiceBtn);
        break;
    }
    if (r <= kClassRow) {
      cell->accessoryType = ui::AccessoryType::DisclosureIndicator;
      cell->textField->setEnabled(false);
    }
    rows_.push_back(std::move(cell));
  }
  layout_->msgTable->reloadData();
}

std::shared_ptr<TavuVoiceCell> SendVoiceController::row(int r) const {
  return r >= 0 && r < static_cast<int>(rows_.size()) ? rows_[r] : nullptr;
}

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
    if (courseArray_.empty()) {
      Toast::makeText(kNoSubjectsText, ToastPositionMiddle);
      return;
    }
    layout_->pickerViewBar->setHidden(false);
    layout_->coursePickerView->setHidden(false);
    layout_->classPickerView->setHidden(true);
    pickerIndex_ = 1;
  } else if (ip.row == kClassRow) {
    view()->endEditing(true);
    layout_->coursePickerView->setHidden(true);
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
  return picker.tag() == 0 ? static_cast<int>(courseArray_.size())
                           : static_cast<int>(classesOf(selectedCourseId_).size());
}

std::string SendVoiceController::titleForRow(ui::PickerView& picker, int r, int) {
  if (picker.tag() == 0) {
    return r < static_cast<int>(courseArray_.size()) ? courseArray_[r].courseName.value_or("")
                                                     : std::string{};
  }
  const auto classes = classesOf(selectedCourseId_);
  return r < static_cast<int>(classes.size())
             ? StringUtils::memberText(classes[r], "className").value_or("")
             : std::string{};
}

void SendVoiceController::pickerCancelButtonClick() {
  (pickerIndex_ == 1 ? layout_->coursePickerView : layout_->classPickerView)->setHidden(true);
  layout_->pickerViewBar->setHidden(true);
}

void SendVoiceController::pickerOKButtonClick() {
  if (pickerIndex_ == 1) {
    if (courseArray_.empty()) {
      Toast::makeText(kNoSubjectsText, ToastPositionMiddle);
    } else {
      const size_t at = static_cast<size_t>(std::max(0, layout_->coursePickerView->selectedRow(0)));
      const Course& course = courseArray_[std::min(at, courseArray_.size() - 1)];
      row(kSubjectRow)->textField->setText(course.courseName.value_or(""));
      selectedCourseId_ = course.courseId;
      classArray_ = classesOf(selectedCourseId_);
      row(kClassRow)->textField->setText("");
      selectedClassId_.reset();
    }
    layout_->classPickerView->reloadAllComponents();
    layout_->coursePickerView->setHidden(true);
  } else if (pickerIndex_ == 2) {
    classArray_ = classesOf(selectedCourseId_);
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
  auto window = ui::Window::keyWindow();
  if (!window || bgView_) return;
  const auto screen = ui::Screen::bounds();
  auto self = this->self<SendVoiceController>();
  sheetActionView_ = std::make_shared<ui::View>(screen);
  sheetActionView_->setBackgroundColor(ui::Color::black().withAlpha(0.2));
  window->addSubview(sheetActionView_);
  const double panelHeight = screen.height() * 2 / 5;
  bgView_ = std::make_shared<ui::View>(
      ui::Rect{0, screen.height() - panelHeight, screen.width(), panelHeight});
  bgView_->setBackgroundColor(ui::Color::white());
  window->addSubview(bgView_);
  auto close = std::make_shared<ui::Button>(ui::Rect{screen.width() - 40, -10, 50, 50});
  close->setBackgroundImageNamed("icon_yuyin_del_normal@2x");
  close->setBackgroundImageNamed("icon_yuyin_del_sel@2x", ui::ControlState::Highlighted);
  onTap(close, self, &SendVoiceController::backClicked);
  bgView_->addSubview(close);
  yuyinButton_ = std::make_shared<ui::Button>(
      ui::Rect{(screen.width() - 100) / 2, (panelHeight - 100) / 2, 100, 100});
  yuyinButton_->layer().cornerRadius = 50;
  yuyinButton_->setImageNamed("btn_yuyin_mic_normal");
  yuyinButton_->setImageNamed("btn_yuyin_mic_sel", ui::ControlState::Highlighted);
  // Lifting inside keeps the clip and closes the panel; lifting outside only cancels.
  onTap(yuyinButton_, self, &SendVoiceController::backClicked);
  bgView_->addSubview(yuyinButton_);
  amrRecorder_->initVoiceButtonRecorder(yuyinButton_, 1);
}

void SendVoiceController::backClicked() {
  for (auto* v : {&sheetActionView_, &bgView_}) {
    if (*v) (*v)->removeFromSuperview();
    v->reset();
  }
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
  if (!user_ || user_->isExpUserBOOL()) {
    msgDetailItem_ = item;
    isRecorded_ = true;
    return;
  }
  item.fileFormat = "amr";
  if (auto path = FileUtil::resolveConfinedPath(FileUtil::documents(), filePath)) {
    item.realContentData = platform::readFile(*path);
  }
  if (!item.uuid || item.uuid->empty()) item.uuid = TavuAppUtils::getUUID();
  item.accountId = user_->accountId;
  item.fromAccountId = user_->accountId;
  item.toType = 2;
  // The group copy goes to the class chosen when the clip was recorded.
  item.toId = selectedClassId_;
  item.isOut = true;
  item.isReaded = true;
  item.sentStatus = 2;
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
  layout_->voiceBtn->soundsBtn->setTitle(std::to_string(msgDetailItem_.voiceLength) + "''");
}

void SendVoiceController::showAddView() {
  layout_->voiceBtn->addRecordView->setHidden(false);
  layout_->voiceBtn->recordedView->setHidden(true);
}

void SendVoiceController::soundsButtonClick2() {
  if (msgDetailItem_.msgType != 3) return;
  if (isPlaying_) {
    amrPlayer_->stopPlay();
    playSound(false);
  }
  std::weak_ptr<SendVoiceController> weak = self<SendVoiceController>();
  amrPlayer_->startPlay(msgDetailItem_.content.value_or(""), [weak](bool playing) {
    if (auto s = weak.lock()) {
      s->isPlaying_ = playing;
      if (playing) s->playSound(true);
    }
  });
}

void SendVoiceController::playSound(bool play) {
  if (playSoundTimer_) playSoundTimer_->invalidate();
  playSoundTimer_.reset();
  auto& button = layout_->voiceBtn->soundsBtn;
  if (!play) {
    button->setBackgroundImageNamed(kPlayImage);
    return;
  }
  playImgIndex_ = 0;
  std::weak_ptr<SendVoiceController> weak = self<SendVoiceController>();
  playSoundTimer_ = platform::MainLoop::main().schedule(kPlayTick, true, [weak](platform::Timer&) {
    if (auto s = weak.lock()) {
      s->playImgIndex_ = (s->playImgIndex_ + 1) % 3;
      s->layout_->voiceBtn->soundsBtn->setBackgroundImageNamed(kPlayFrames[s->playImgIndex_]);
    }
  });
}

void SendVoiceController::amrPlayerPlayFinish(const std::string&) {
  isPlaying_ = false;
  playSound(false);
}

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
    if (!error.empty()) Toast::makeText(error, ToastDurationLong);
    return;
  }
  DoneView::show(view(), kSentText);
  if (syncGroup) {
    if (!ChatMng::sendMsg(msgDetailItem_, msgDetailItem_.uuid)) {
      Toast::makeText(kSyncFailedText);
    }
  }
  msgDetailItem_.content = "";
  isRecorded_ = false;
  showAddView();
  resetTable_ = true;
  buildRows();
}

}  // namespace ql
