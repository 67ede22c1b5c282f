/*
 * Composes a homework notice from a fixed table of rows that are built once: subject and class
 * pickers, sign, a group-sync switch, a voice clip, a picture and the content. It sends the notice
 * through the shared message task, together with any picture and clip read back from the documents
 * folder. The clip and picture stay on disk as files until they are replaced, deleted or sent
 * (clip only), or until the screen is destroyed. msgDetailItem_ is a kind-13 chat record whose
 * uuid also names the voice upload. After an accepted send it is pushed to the class group chat
 * when the switch is on, and each answer replaces it with a new record.
 */
#include "messages/compose/SendHomeworkController.h"

#include <fmt/format.h>

#include "foundation/AppColor.h"
#include "foundation/FileUtil.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "media/ImageUtil.h"
#include "messages/compose/HomeWorkPicView.h"
#include "messages/compose/SendTavuMsgTask.h"
#include "messages/compose/TavuMsgCell.h"
#include "messages/compose/VoiceButton.h"
#include "msgclient/ChatMng.h"
#include "platform/Json.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "store/CacheUtils.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

// Confinements passed to every resolve and delete: the clip as a file ending in .amr, and the
// picture as a folder.
const FileUtil::Confinement kClipFile{{".amr"}, {}, FileUtil::Entry::File};
const FileUtil::Confinement kPictureFolder{{}, {}, FileUtil::Entry::Folder};

// A picture the kit would decode: pixels within its limit.
bool acceptable(const ui::ImagePtr& picture) {
  if (!picture || !picture->hasPixels()) return false;
  // Both sides are widened to 64 bits before multiplying, so a large width times height cannot
  // overflow. For example, 4000 by 3000 gives 12,000,000 pixels, accepted only if the default
  // decode limit is at least that.
  const uint64_t pixels =
      static_cast<uint64_t>(picture->pixelWidth()) * static_cast<uint64_t>(picture->pixelHeight());
  return pixels > 0 && pixels <= ui::DecodeOptions{}.maxPixels;
}

// A picture file of this screen read back through the kit's decoder.
ui::ImagePtr readPicture(const std::string& relativePath) {
  // Resolved under documents and allowed only as .jpg. If any step fails (the path, the read or
  // the decode), the result is null, and sendHomework leaves that file out.
  auto path = FileUtil::resolveConfinedPath(FileUtil::documents(), relativePath, {".jpg"});
  auto bytes = path ? platform::readFile(*path) : std::nullopt;
  return bytes ? ui::Image::decode(*bytes).image : nullptr;
}

}  // namespace

SendHomeworkController::SendHomeworkController() = default;

// Observers are dropped and the record panel is closed before the files are deleted.
SendHomeworkController::~SendHomeworkController() {
  unregisterNotification();
  recordPanel_->close();
  // The upload already holds its own bytes: what is left here belongs to no one.
  removePicture();
  removeClip();
}

void SendHomeworkController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // user_ is read once here and used later for the account id, the user id and the signer name, so
  // it must be set before initMsgDetailItem below.
  user_ = LoginedUser::getLoginedUser();
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#efefef"));
  setTitle(kTitle);
  auto self = this->self<SendHomeworkController>();
  // The screen is both the player's and the recorder's delegate. The recorder must exist before an
  // end-record notification can stop it.
  makeComposerAudio(amrPlayer_, amrRecorder_, self, self);
  isRecorded_ = false;
  imagePicTip_.clear();
  initMsgDetailItem();
  registerNotification();
  auto send = ui::BarButtonItem::withTitle("发送");
  for (int state : {ui::ControlState::Normal, ui::ControlState::Highlighted}) {
    send->titleAttributes[state].font = ui::Font::system(16);
  }
  send->setAction<SendHomeworkController>(self,
                                          [](SendHomeworkController& s) { s.sendHomework(); });
  navigationItem().setRightBarButtonItem(send);

  layout_ = std::make_shared<SendHomeworkControllerLayout>();
  view()->addSubview(layout_->m_InitView(self));
  showAddView();
  // A tap anywhere ends editing and still reaches what was tapped.
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->cancelsTouchesInView = false;
  // A weak capture: the gesture lives on the view that this screen owns, so a strong capture would
  // keep the screen alive.
  std::weak_ptr<SendHomeworkController> weak = self;
  tap->addAction([weak](ui::GestureRecognizer&) {
    if (auto s = weak.lock()) s->view()->endEditing(true);
  });
  view()->addGestureRecognizer(tap);
  initCoreData(self);
}

void SendHomeworkController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  // Page-view logging opens here and closes in viewWillDisappear under the same title.
  platform::Analytics::shared().beginLogPageView(kTitle);
}

void SendHomeworkController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(kTitle);
  // Leaving the screen stops any clip that is playing.
  stopPlaying();
}

// Each call makes a new kind-13 record with its own uuid. That uuid becomes the messageId and the
// name of the voice upload, so each send gets a new one.
void SendHomeworkController::initMsgDetailItem() {
  const auto accountId = user_ ? user_->accountId : std::nullopt;
  MsgDetailItem item;
  item.msgType = 13;
  item.uuid = TavuAppUtils::getUUID();
  item.prepareOutgoing(accountId, 2, std::nullopt);
  msgDetailItem_ = std::move(item);
}

void SendHomeworkController::registerNotification() {
  // Clearing first keeps a second call from registering each observer twice.
  unregisterNotification();
  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<SendHomeworkController> weak = self<SendHomeworkController>();
  // Wraps a handler so that a notification arriving after the screen is gone does nothing.
  auto to = [weak](void (SendHomeworkController::*handler)(const platform::Notification&)) {
    return [weak, handler](const platform::Notification& n) {
      if (auto s = weak.lock()) ((*s).*handler)(n);
    };
  };
  observers_.push_back(center.addObserver(ui::kKeyboardWillShowNotification,
                                          to(&SendHomeworkController::keyboardWillShow)));
  observers_.push_back(center.addObserver(ui::kKeyboardWillHideNotification,
                                          to(&SendHomeworkController::keyboardWillHide)));
  observers_.push_back(
      center.addObserver(kEndRecordNotification, to(&SendHomeworkController::endRecord)));
}

void SendHomeworkController::unregisterNotification() { observers_.clear(); }

// K is the keyboard's top. The form stays put while K - 64 is at or below its top plus
// kFormKeepVisible; otherwise it moves up by the overlap plus 100. For example, if
// kFormKeepVisible were 500, with the form at y 0 and K at 400, then K - 64 is 336, the overlap is
// 164, and the form moves to -264.
void SendHomeworkController::keyboardWillShow(const platform::Notification& n) {
  auto form = layout_->msgTable;
  const double K = ui::Keyboard::endFrame(n).y();
  ui::Rect frame = form->frame();
  const double y = frame.y();
  if (K - 64 >= y + kFormKeepVisible) return;
  frame.origin.y = y - ((y + kFormKeepVisible) - (K - 64) + 100);
  ui::Animator::shared().animate(0.3, 0, "homeworkForm", [&] { form->setFrame(frame); }, {});
}

void SendHomeworkController::keyboardWillHide(const platform::Notification&) {
  auto form = layout_->msgTable;
  ui::Rect frame = form->frame();
  // Only a form that was moved above 0 is put back.
  if (frame.y() >= 0) return;
  frame.origin.y = 0;
  ui::Animator::shared().animate(0.3, 0, "homeworkForm", [&] { form->setFrame(frame); }, {});
}

void SendHomeworkController::endRecord(const platform::Notification&) {
  // Once a clip has finished, the notification is ignored; before that, it stops recording and
  // closes the panel.
  if (isRecorded_) return;
  amrRecorder_->stopRecord();
  backClicked();
}

void SendHomeworkController::didLoadSubjects(bool ok, const std::optional<Json>& reply) {
  // Every answer, failed or not, is passed to the subject list, but the picker reloads only when
  // the server accepted it.
  subjects_.load(ok, reply);
  if (ServerReply::accepted(ok, reply)) layout_->coursePickerView->reloadAllComponents();
}

// The table is never reloaded: each row is made once, here.
void SendHomeworkController::buildRows() {
  const double W = ui::Screen::bounds().width();
  // The height is taken from heightForRow, so the widened content input matches its row.
  const double contentHeight = heightForRow(*layout_->msgTable, {0, kContentRow});
  const std::string signer = user_ ? user_->name.value_or("") : "";
  rows_.clear();
  for (int r = 0; r < kRowCount; ++r) {
    auto cell = std::make_shared<TavuMsgCell>();
    cell->initTavuMsgCell(r <= kSignRow, r == kSyncRow, r == kContentRow, false, "");
    // Rows that the shared helper fills are kept as it left them. Every other row is finished by
    // the switch below, where any row it does not name becomes the content row.
    if (fillComposerRow(*cell, r, "班级", signer, cacheMsg_ ? &*cacheMsg_ : nullptr,
                        selectedCourseId_, selectedClassId_)) {
      rows_.push_back(std::move(cell));
      continue;
    }
    switch (r) {
      case kVoiceRow:
        cell->contentView()->addSubview(layout_->voiceBtn);
        break;
      case kPictureRow:
        cell->textLabel()->setText("图片");
        cell->contentView()->addSubview(layout_->picView);
        break;
      default:
        cell->textLabel()->setText("内容");
        cell->textLabel()->font = ui::Font::system(15);
        // The content input and its placeholder are widened to at least the screen width minus 90,
        // and are given the row's full height.
        for (auto* v : {&cell->textView, &cell->textViewPlaceHolder}) {
          auto frame = (*v)->frame();
          (*v)->setFrame({frame.x(), frame.y(), std::max(frame.width(), W - 90), contentHeight});
        }
        // A cached earlier message refills the content and hides the placeholder.
        if (cacheMsg_) {
          cell->textView->setText(cacheMsg_->content);
          cell->textViewPlaceHolder->setHidden(true);
        }
        break;
    }
    rows_.push_back(std::move(cell));
  }
  // One reload once all rows exist; cellForRow then hands out these same cells.
  layout_->msgTable->reloadData();
}

std::shared_ptr<TavuMsgCell> SendHomeworkController::row(int r) const { return rowAt(rows_, r); }

std::string SendHomeworkController::fieldText(int r) const {
  auto cell = row(r);
  if (!cell) return {};
  // A missing row reads as empty. When a row has both a text view and a text field, the text view
  // wins.
  if (cell->textView) return cell->textView->text();
  return cell->textField ? cell->textField->text() : std::string{};
}

int SendHomeworkController::numberOfRows(ui::TableView&, int) { return kRowCount; }

std::shared_ptr<ui::TableViewCell> SendHomeworkController::cellForRow(ui::TableView&,
                                                                      ui::IndexPath ip) {
  return row(ip.row);
}

double SendHomeworkController::heightForRow(ui::TableView&, ui::IndexPath ip) {
  // Rows before kContentRow take their fixed heights from the table. The content row, and any
  // index outside that range, fills what is left: on a 667-point screen that is 667 - 395 = 272
  // points.
  static constexpr double kHeights[] = {44, 44, 44, 44, 55, 100};
  if (ip.row >= 0 && ip.row < kContentRow) return kHeights[ip.row];
  return ui::Screen::bounds().height() - 395;
}

void SendHomeworkController::hidePickers() {
  layout_->coursePickerView->setHidden(true);
  layout_->classPickerView->setHidden(true);
  layout_->pickerViewBar->setHidden(true);
}

void SendHomeworkController::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  // pickerIndex_ records which picker "OK" will confirm: 1 for the subject and 2 for the class.
  table.deselectRow(ip, true);
  if (ip.row == kSubjectRow) {
    view()->endEditing(true);
    pickerIndex_ = 1;
    // With no subjects loaded, a toast explains, both pickers' bar stays hidden, and pickerIndex_
    // is left at 1.
    if (subjects_.courses.empty()) {
      Toast::makeText(kNoSubjectsText, ToastPositionMiddle);
      layout_->classPickerView->reloadAllComponents();
      layout_->coursePickerView->setHidden(true);
      layout_->pickerViewBar->setHidden(true);
      return;
    }
    layout_->pickerViewBar->setHidden(false);
    layout_->coursePickerView->setHidden(false);
    layout_->classPickerView->setHidden(true);
  } else if (ip.row == kClassRow) {
    view()->endEditing(true);
    layout_->coursePickerView->setHidden(true);
    // A class can be picked only after a subject; this refusal leaves pickerIndex_ as it was.
    if (!selectedCourseId_) {
      Toast::makeText(kSubjectFirstText, ToastPositionMiddle);
      return;
    }
    pickerIndex_ = 2;
    layout_->pickerViewBar->setHidden(false);
    layout_->classPickerView->setHidden(false);
  }
}

// The class picker counts the classes as last chosen through the subject picker, while its
// titles read the selected subject's classes afresh: a subject restored from the cache shows no
// rows until a subject is picked here.
int SendHomeworkController::numberOfRows(ui::PickerView& picker, int) {
  return static_cast<int>(picker.tag() == 0 ? subjects_.courses.size() : classArray_.size());
}

void SendHomeworkController::pickerOKButtonClick() {
  if (pickerIndex_ == 1) {
    // Confirming the subject is left to the shared helper, which updates the subject and class
    // rows.
    confirmSubjectPicker(*row(kSubjectRow), *row(kClassRow));
  } else if (pickerIndex_ == 2) {
    // A picker without rows (a restored subject, or one without classes) confirms nothing.
    const size_t shown = classArray_.size();
    auto classes = subjects_.classesOf(selectedCourseId_);
    const int at = layout_->classPickerView->selectedRow(0);
    // The picked row must fall within both the count the picker shows and the subject's current
    // classes. For example, with 3 shown, 2 current classes and row 2 picked, nothing is
    // confirmed. On success, the fresh list becomes what the picker counts.
    if (shown > 0 && at >= 0 && static_cast<size_t>(at) < std::min(shown, classes.size())) {
      row(kClassRow)->textField->setText(
          StringUtils::memberText(classes[at], "className").value_or(""));
      selectedClassId_ = StringUtils::memberText(classes[at], "classId");
      classArray_ = std::move(classes);
    }
  }
  // The pickers and their bar close whatever was confirmed.
  hidePickers();
}

void SendHomeworkController::voiceButtonClick() {
  view()->endEditing(true);
  // Until a clip finishes, an end-record notification closes the panel.
  isRecorded_ = false;
  std::weak_ptr<RecordPanel> panel = recordPanel_;
  // The panel's close callback holds the panel weakly. If the panel does not open, the recorder is
  // never attached to its button.
  if (!recordPanel_->open([panel] {
        if (auto p = panel.lock()) p->close();
      })) {
    return;
  }
  amrRecorder_->initVoiceButtonRecorder(recordPanel_->yuyinButton, 1);
}

void SendHomeworkController::backClicked() { recordPanel_->close(); }

void SendHomeworkController::amrRecorderRecordFinish(const std::string& filePath,
                                                     const std::string& fileName,
                                                     double recordTime) {
  // Only a clip inside the documents folder is taken.
  if (!FileUtil::resolveConfinedPath(FileUtil::documents(), filePath, kClipFile)) return;
  // A clip at a new path replaces the old one, whose playback is stopped and whose file is
  // deleted. A clip at the same path keeps its file.
  if (filePath != voicePath_) {
    stopPlaying();
    removeClip();
  }
  voicePath_ = filePath;
  // Seconds are truncated, so 3.8 becomes 3. The record's file name gets .mp3, while the upload is
  // named after the uuid with .amr.
  msgDetailItem_.voiceLength = static_cast<int32_t>(recordTime);
  msgDetailItem_.fileName = fileName + ".mp3";
  showRecordedView();
  isRecorded_ = true;
}

void SendHomeworkController::showRecordedView() {
  auto& button = *layout_->voiceBtn;
  button.addRecordView->setHidden(true);
  button.recordedView->setHidden(false);
  // The play and delete buttons take their own taps; elsewhere a tap records anew.
  button.recordedView->setUserInteractionEnabled(true);
  button.soundsBtn->setFrame({5, 5, 105, 30});
  button.soundsBtn->titleEdgeInsets = {0, -50, 0, 0};
  button.soundsBtn->setTitleColor(AppColor::sharedAppColor().colorWithString("#000000"));
  // Shows the length in seconds followed by two quote marks, for example 3''.
  button.soundsBtn->setTitle(fmt::format("{}''", msgDetailItem_.voiceLength));
}

void SendHomeworkController::soundsButtonClick() {
  if (voicePath_.empty()) return;
  stopPlaying();
  playClip(voicePath_, self<SendHomeworkController>());
}

void SendHomeworkController::deleteRecorde() {
  stopPlaying();
  removeClip();
  showAddView();
}

void SendHomeworkController::removeClip() {
  if (!voicePath_.empty()) {
    // Deleted only as an .amr file under documents; the path is cleared whether or not a file
    // existed.
    FileUtil::deleteConfinedPath(FileUtil::documents(), voicePath_, kClipFile);
  }
  voicePath_.clear();
}

void SendHomeworkController::addImageClick() {
  view()->endEditing(true);
  // Once a picture has been taken, a tap shows it large instead of offering a new one. The browser
  // gets the small file's path and the button's image.
  if (!imagePath_.empty()) {
    auto browser = std::make_shared<ui::PhotoBrowser>();
    ui::BrowserPhoto photo;
    photo.path = (FileUtil::documents() / imagePath_).string();
    photo.image = layout_->picView->addImgButton->backgroundImage(ui::ControlState::Normal);
    browser->photos = {photo};
    browser->startIndex = 0;
    browser->showFrom(self<SendHomeworkController>());
    return;
  }
  auto sheet = ui::ActionSheet::make("", self<SendHomeworkController>(), "取消", std::nullopt,
                                     {"拍照", "从手机相册选择"});
  sheet->showInView(view());
}

void SendHomeworkController::willPresentActionSheet(ui::ActionSheet& sheet) {
  const auto grey = AppColor::sharedAppColor().colorWithString("#363636");
  for (size_t i = 0; i < sheet.buttons().size(); ++i) {
    sheet.buttonTitleColors[static_cast<int>(i)] = grey;
  }
  sheet.buttonFont = ui::Font::system(14);
}

void SendHomeworkController::actionSheetClickedButton(ui::ActionSheet& sheet, int index) {
  // Only buttons 0 (camera) and 1 (album) act; cancel and any other index do nothing.
  if (index == sheet.cancelButtonIndex() || index < 0 || index > 1) return;
  const auto source = index == 0 ? ui::ImageSource::Camera : ui::ImageSource::PhotoLibrary;
  std::weak_ptr<SendHomeworkController> weak = self<SendHomeworkController>();
  // The picker opens on a later pass of the main loop, and only if the screen still exists.
  platform::dispatchMain([weak, source] {
    if (auto s = weak.lock()) TavuAppUtils::openImagePicker(s, source, true);
  });
}

void SendHomeworkController::imagePickerDidFinish(ui::ImagePickerController& picker,
                                                  const ui::PickedMedia& media) {
  picker.dismiss(true);
  // The edited image wins over the original. Camera shots are also written to the photo album, and
  // the result of that write is ignored. A missing picture still reaches takePicture, which
  // refuses it with a toast.
  auto picture = media.editedImage ? media.editedImage : media.originalImage;
  if (picture && media.source == ui::ImageSource::Camera) {
    platform::PhotoAlbum::shared().writeImage(*picture, [](bool, const std::string&) {});
  }
  takePicture(picture);
}

void SendHomeworkController::imagePickerDidCancel(ui::ImagePickerController& picker) {
  picker.dismiss(true);
}

// Saves the picture twice into a new, randomly named folder under the user's upload cache:
// name_big.jpg, compressed with 480 and saved at quality 0.3, and name.jpg, compressed with 240 by
// 240 and saved at 0.6. The folder path is kept relative to documents. Any failure after the
// folder is made deletes the folder along with both files.
std::optional<SendHomeworkController::PictureFiles> SendHomeworkController::savePicture(
    const std::string& userId, const ui::ImagePtr& picture) {
  // The user id names the folder: getCacheDir takes plain names only.
  if (!acceptable(picture) || userId.find('\\') != std::string::npos) return std::nullopt;
  auto upload = FileUtil::getCacheDir(userId, "upload");
  if (!upload) return std::nullopt;
  PictureFiles files;
  files.folder = *upload + "/" + FileUtil::getRandomString();
  if (!FileUtil::mkdirs(files.folder)) return std::nullopt;
  const std::string name = FileUtil::getRandomString();
  files.bigName = name + "_big.jpg";
  files.smallName = name + ".jpg";
  auto big = ImageUtil::compress(picture, 480);
  files.small = ImageUtil::compress(picture, 240, 240);
  const auto dir = FileUtil::documents() / files.folder;
  if (!big || !files.small || !FileUtil::saveImage(*big, (dir / files.bigName).string(), 0.3) ||
      !FileUtil::saveImage(*files.small, (dir / files.smallName).string(), 0.6)) {
    FileUtil::deleteConfinedPath(FileUtil::documents(), files.folder, kPictureFolder);
    return std::nullopt;
  }
  return files;
}

bool SendHomeworkController::takePicture(const ui::ImagePtr& picture) {
  auto files = savePicture(user_ ? user_->userId.value_or("") : "", picture);
  if (!files) {
    Toast::makeText(kPictureFailedText);
    return false;
  }
  // The old picture is removed only after the new one is saved, so a failed pick keeps the picture
  // already shown.
  removePicture();
  imageFolder_ = files->folder;
  bigImgName_ = files->bigName;
  smallImgName_ = files->smallName;
  // imagePath_ points at the small file; the big one is reached through bigImagePath.
  imagePath_ = files->folder + "/" + files->smallName;
  const auto size = files->small->size();
  const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
  // The tip records the small picture's size, so 240 by 180 gives "240,180". A zero side leaves
  // the tip empty, since removePicture has just cleared it.
  if (w != 0 && h != 0) imagePicTip_ = fmt::format("{},{}", w, h);
  showPicture(files->small);
  return true;
}

std::string SendHomeworkController::bigImagePath() const {
  return imageFolder_.empty() ? std::string{} : imageFolder_ + "/" + bigImgName_;
}

void SendHomeworkController::showPicture(const ui::ImagePtr& picture) {
  auto& box = *layout_->picView;
  box.addImgButton->setBackgroundImage(picture, ui::ControlState::Normal);
  box.addImgButton->setBackgroundImage(picture, ui::ControlState::Highlighted);
  // A null picture shows the hint label and hides the delete button.
  box.deleteButton->setHidden(!picture);
  box.label->setHidden(static_cast<bool>(picture));
}

void SendHomeworkController::deleteImageClick() {
  removePicture();
  auto& box = *layout_->picView;
  box.addImgButton->setBackgroundImageNamed("icon_fazuoye_img_add_nor");
  box.addImgButton->setBackgroundImageNamed("icon_fazuoye_img_add_sel",
                                            ui::ControlState::Highlighted);
  box.deleteButton->setHidden(true);
  box.label->setHidden(false);
}

// Only the folder this screen made for the picture goes, with both files.
void SendHomeworkController::removePicture() {
  if (!imageFolder_.empty()) {
    FileUtil::deleteConfinedPath(FileUtil::documents(), imageFolder_, kPictureFolder);
  }
  imageFolder_.clear();
  imagePath_.clear();
  bigImgName_.clear();
  smallImgName_.clear();
  imagePicTip_.clear();
}

void SendHomeworkController::sendHomework() {
  // A second tap while a send is in flight is dropped until didSend clears the flag.
  if (isSending_) return;
  // Without a user the task never answers: the overlay would stay for good.
  if (!LoginedUser::getLoginedUser()) {
    Toast::makeText(kFailedText, ToastDurationLong);
    return;
  }
  isSending_ = true;
  LoadingView::show(kSendingText);
  view()->endEditing(true);
  Message message;
  message.type = Message::kHomework;
  message.saveTemplate = false;
  message.subjectId = selectedCourseId_.value_or("");
  // The subject and class names come from what the rows show; their ids come from the last
  // confirmed picks.
  message.subjectName = fieldText(kSubjectRow);
  message.classId = selectedClassId_.value_or("");
  message.className = fieldText(kClassRow);
  message.smsSign = fieldText(kSignRow);
  message.content = fieldText(kContentRow);
  message.messageId = msgDetailItem_.uuid.value_or("");
  // The sync switch is read now, and the answer uses this value rather than the switch's later
  // state.
  const bool syncGroup = row(kSyncRow)->switchBtn->isOn();

  std::vector<UploadFile> files;
  std::vector<std::string> names;
  if (!imagePath_.empty()) {
    // The small file is read first, then the big one. A file that fails to read or decode is
    // skipped together with its name, so files and names stay paired by index.
    for (const auto& [path, name] :
         {std::pair{imagePath_, smallImgName_}, std::pair{bigImagePath(), bigImgName_}}) {
      if (auto picture = readPicture(path)) {
        files.push_back(UploadFile::image(picture));
        names.push_back(name);
      }
    }
  }
  // The voice length is sent as "0" unless the clip's bytes were read.
  std::string voiceLength = "0";
  if (!voicePath_.empty()) {
    auto path = FileUtil::resolveConfinedPath(FileUtil::documents(), voicePath_, kClipFile);
    if (auto bytes = path ? platform::readFile(*path) : std::nullopt) {
      files.push_back(UploadFile::bytes(std::move(*bytes)));
      names.push_back(message.messageId + ".amr");
      voiceLength = std::to_string(msgDetailItem_.voiceLength);
    }
  }
  msgDetailItem_.content = message.content;
  msgDetailItem_.realContentData = message.content;

  std::weak_ptr<SendHomeworkController> weak = self<SendHomeworkController>();
  SendTavuMsgTask::defaultMsgTask()->sendHomework(
      message, std::move(files), names, voiceLength, imagePicTip_,
      [weak, message, syncGroup](bool ok, std::optional<Json> reply) {
        if (auto s = weak.lock()) {
          s->didSend(ok, reply, message, syncGroup);
        } else {
          LoadingView::dismiss();
        }
      });
}

void SendHomeworkController::didSend(bool ok, const std::optional<Json>& reply,
                                     const Message& message, bool syncGroup) {
  LoadingView::dismiss();
  isSending_ = false;
  // On a refusal, the server's error text is shown if it is non-empty, and kFailedText otherwise.
  // The picture, clip and fields stay for a retry, while the record is replaced with one that has
  // a new uuid.
  if (!ServerReply::accepted(ok, reply)) {
    const auto error = reply ? StringUtils::memberText(*reply, "error") : std::nullopt;
    Toast::makeText(error && !error->empty() ? *error : std::string(kFailedText),
                    ToastDurationLong);
    initMsgDetailItem();
    return;
  }
  // An accepted message is cached under cacheKey_, and the clip is deleted while the voice row
  // resets. The picture stays until it is deleted or the screen goes.
  CacheUtils::sharedInstance().put(cacheKey_, message);
  DoneView::show(view(), kSentText);
  stopPlaying();
  removeClip();
  showAddView();
  if (syncGroup) {
    // The record goes to the chosen class id, stamped with the current time. If ChatMng fails to
    // take it, only a toast is shown.
    msgDetailItem_.toId = message.classId;
    msgDetailItem_.receiveTime = std::chrono::system_clock::now();
    if (!ChatMng::sendMsg(msgDetailItem_, msgDetailItem_.uuid)) {
      Toast::makeText(kSyncFailedText);
    }
  }
  // A fresh record, with a new uuid, for the next send.
  initMsgDetailItem();
}

}  // namespace ql
