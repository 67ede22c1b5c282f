/*
 * Builds and drives the pieces the homework composers share. SubjectClasses turns the subjects
 * reply into a course list and a per-subject class map, which pickerTitle reads for the two
 * pickers; requestSubjects fetches that reply. ComposerForm::buildViews lays out the table, then
 * ComposerPickers::build adds the hidden bar and pickers over it, then the voice control is made;
 * the header's buildForm wires the taps after that. RecordPanel and PlayAnimation each keep their
 * own views or timer between their open/start and close/stop calls.
 */
#include "messages/compose/ComposerControls.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "media/AmrPlayer.h"
#include "media/AmrRecorder.h"
#include "messages/compose/GetReceiversTask.h"
#include "messages/compose/Message.h"
#include "messages/compose/TavuMsgCell.h"
#include "platform/Json.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "store/CacheKeys.h"
#include "store/CacheUtils.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

constexpr const char* kPlayImage = "btn_yuyin_play_normal";
constexpr const char* kPlayFrames[] = {"btn_yuyin_play_start1", "btn_yuyin_play_start2",
                                       "btn_yuyin_play_start3"};

// Adapts a no-argument callback to a control action, ignoring the control passed in.
void onTouchUpInside(const std::shared_ptr<ui::Button>& button, std::function<void()> fn) {
  button->addAction(ui::ControlEvent::TouchUpInside, [fn = std::move(fn)](ui::Control&) { fn(); });
}

}  // namespace

void SubjectClasses::load(bool ok, const std::optional<Json>& reply) {
  // Cleared first, so a rejected or failed reply leaves both empty rather than keeping the
  // previous load.
  courses.clear();
  classes.clear();
  if (!ServerReply::accepted(ok, reply)) return;
  const Json& list = reply->value("objectList", Json::array());
  // A missing or non-array objectList loops over an empty array, leaving both containers empty.
  for (const Json& subject : list.is_array() ? list : Json::array()) {
    Course course;
    course.courseId = StringUtils::memberText(subject, "subjectId");
    course.courseName = StringUtils::memberText(subject, "subjectName");
    std::vector<Json> entries;
    if (auto it = subject.find("objectClassList"); it != subject.end() && it->is_array()) {
      entries.assign(it->begin(), it->end());
    }
    // A subject without an id is keyed by the empty string; a repeated id overwrites the earlier
    // class list in the map while courses keeps both entries.
    classes[course.courseId.value_or("")] = std::move(entries);
    courses.push_back(std::move(course));
  }
}

std::vector<Json> SubjectClasses::classesOf(const std::optional<std::string>& id) const {
  if (!id) return {};
  auto it = classes.find(*id);
  return it == classes.end() ? std::vector<Json>{} : it->second;
}

std::string SubjectClasses::pickerTitle(int tag, int row,
                                        const std::optional<std::string>& courseId) const {
  if (tag == 0) {
    // Row -1, or a row equal to the count, gives an empty title instead of indexing out of range.
    return row >= 0 && row < static_cast<int>(courses.size()) ? courses[row].courseName.value_or("")
                                                              : std::string{};
  }
  const auto list = classesOf(courseId);
  return row >= 0 && row < static_cast<int>(list.size())
             ? StringUtils::memberText(list[row], "className").value_or("")
             : std::string{};
}

void requestSubjects(std::function<void(bool, std::optional<Json>)> onReply) {
  GetReceiversTask().getReceivers4Jtzy(std::move(onReply));
}

std::string homeworkCacheKey(const LoginedUser* user) {
  // A null user, or one without an account id, uses an empty id.
  return CacheKeys::make(CacheKeys::kJtzyMessage, user ? user->accountId.value_or("") : "");
}

std::optional<Message> cachedHomework(const std::string& key) {
  std::any cached = CacheUtils::sharedInstance().get(key);
  // The pointer form of any_cast yields null for an empty entry or one holding another type, so
  // both give nullopt.
  if (auto m = std::any_cast<Message>(&cached)) return *m;
  return std::nullopt;
}

void makeComposerAudio(std::shared_ptr<AmrPlayer>& player, std::shared_ptr<AmrRecorder>& recorder,
                       std::weak_ptr<AmrPlayerDelegate> playerDelegate,
                       std::weak_ptr<AmrRecorderDelegate> recorderDelegate) {
  // Both out-parameters are replaced with new objects, dropping their previous references.
  player = AmrPlayer::make();
  player->setAmrPlayerDelegate(std::move(playerDelegate));
  recorder = AmrRecorder::make();
  recorder->setAmrRecorderDelegate(std::move(recorderDelegate));
}

PickerBar makePickerBar(double W, double top) {
  PickerBar b;
  b.bar = std::make_shared<ui::View>(ui::Rect{0, top, W, 44});
  b.bar->setBackgroundColor(ui::Color::white());
  b.bar->setHidden(true);
  b.cancelBtn = std::make_shared<ui::Button>(ui::Rect{5, 6, 60, 30});
  b.cancelBtn->setTitle("取消");
  // Mirrors the cancel button: on a 375-wide screen x is 310, so the 60-wide button ends 5 from
  // the right edge.
  b.okBtn = std::make_shared<ui::Button>(ui::Rect{W - 65, 6, 60, 30});
  b.okBtn->setTitle("确定");
  ButtonStyleUtil::setPickerBarButtonStyle({b.cancelBtn, b.okBtn});
  b.bar->addSubview(b.cancelBtn);
  b.bar->addSubview(b.okBtn);
  return b;
}

std::shared_ptr<ui::PickerView> makeFormPicker(
    ui::Rect frame, int tag, const std::shared_ptr<ui::PickerViewDataSource>& dataSource,
    const std::shared_ptr<ui::PickerViewDelegate>& delegate) {
  auto picker = std::make_shared<ui::PickerView>(frame);
  picker->setBackgroundColor(ui::Color::white());
  picker->setHidden(true);
  picker->setTag(tag);
  picker->setDataSource(dataSource);
  picker->setPickerDelegate(delegate);
  return picker;
}

void ComposerPickers::build(const ui::View::Ptr& container, double W, double H,
                            const std::shared_ptr<ui::PickerViewDataSource>& dataSource,
                            const std::shared_ptr<ui::PickerViewDelegate>& delegate) {
  // Leaves 44 under the pickers: with a 667-high screen H is 603, the pickers span 399–559 and the
  // bar sits at 355, directly above them.
  const double pickerTop = H - 44 - 160;
  auto bar = makePickerBar(W, pickerTop - 44);
  pickerViewBar = bar.bar;
  pickerViewBarCancelBtn = bar.cancelBtn;
  pickerViewBarOKBtn = bar.okBtn;
  container->addSubview(pickerViewBar);
  int tag = 0;
  // This order gives the course picker tag 0 and the class picker tag 1, which pickerTitle uses to
  // choose its list; both get the same frame, so they overlap exactly.
  for (auto* slot : {&coursePickerView, &classPickerView}) {
    *slot = makeFormPicker({0, pickerTop, W, 160}, tag++, dataSource, delegate);
    container->addSubview(*slot);
  }
}

void ComposerPickers::cancelPicker(int pickerIndex) {
  (pickerIndex == 1 ? coursePickerView : classPickerView)->setHidden(true);
  pickerViewBar->setHidden(true);
}

std::shared_ptr<VoiceButton> makeComposerVoiceButton(double W) {
  auto voiceBtn =
      VoiceButton::initWithSendView({15, 7.5, W - 30, 40}, ui::Image::named("btn_yuyin_normal"),
                                    ui::Image::named("btn_yuyin_sel"));
  auto& play = voiceBtn->soundsBtn;
  play->setFrame({5, 5, 105, 30});
  play->setTitleColor(AppColor::sharedAppColor().colorWithString("#000000"));
  play->titleEdgeInsets = {0, -50, 0, 0};
  play->imageEdgeInsets = {};
  return voiceBtn;
}

ui::View::Ptr ComposerForm::buildViews(
    const std::shared_ptr<ui::TableViewDataSource>& tableSource,
    const std::shared_ptr<ui::TableViewDelegate>& tableDelegate,
    const std::shared_ptr<ui::PickerViewDataSource>& pickerSource,
    const std::shared_ptr<ui::PickerViewDelegate>& pickerDelegate) {
  const double W = ui::Screen::bounds().width();
  const double H = ui::Screen::bounds().height() - 64;
  auto container = std::make_shared<ui::View>(ui::Rect{0, 0, W, H});
  msgTable = std::make_shared<ui::TableView>(ui::Rect{0, 0, W, H});
  msgTable->scrollEnabled = false;
  StyleUtil::setTableViewStyle(msgTable);
  msgTable->setDataSource(tableSource);
  msgTable->setTableDelegate(tableDelegate);
  container->addSubview(msgTable);
  // Added after the table, so the bar and pickers lie above it in the container.
  build(container, W, H, pickerSource, pickerDelegate);
  voiceBtn = makeComposerVoiceButton(W);
  return container;
}

bool fillComposerRow(TavuMsgCell& cell, int row, const std::string& classTitle,
                     const std::string& signer, const Message* last,
                     std::optional<std::string>& courseId, std::optional<std::string>& classId) {
  // Subject and class break to the shared tail below; signature and sync return early and skip it,
  // so their fields are neither disabled nor given an indicator.
  switch (row) {
    case kComposerSubjectRow:
      cell.textLabel()->setText("科目");
      cell.textField->placeholder = "请选择科目";
      if (last) {
        cell.textField->setText(last->subjectName);
        courseId = last->subjectId;
      }
      break;
    case kComposerClassRow:
      cell.textLabel()->setText(classTitle);
      cell.textField->placeholder = "请选择" + classTitle;
      if (last) {
        cell.textField->setText(last->className);
        classId = last->classId;
      }
      break;
    case kComposerSignRow:
      cell.textLabel()->setText("签名");
      cell.textField->placeholder = signer;
      if (last) cell.textField->setText(last->smsSign);
      return true;
    case kComposerSyncRow:
      cell.textLabel()->setText("是否同步到班级群聊");
      cell.selectionStyle = ui::SelectionStyle::None;
      return true;
    default:
      // Any row past the four returns before touching the cell.
      return false;
  }
  // Subject and class are chosen on their pickers only.
  cell.accessoryType = ui::AccessoryType::DisclosureIndicator;
  cell.textField->setEnabled(false);
  return true;
}

bool RecordPanel::open(std::function<void()> onClose) {
  auto window = ui::Window::keyWindow();
  // Refusing while open keeps a second call from stacking another dim layer and panel on the
  // window.
  if (!window || isOpen()) return false;
  const auto screen = ui::Screen::bounds();
  sheetActionView = std::make_shared<ui::View>(screen);
  sheetActionView->setBackgroundColor(ui::Color::black().withAlpha(0.2));
  window->addSubview(sheetActionView);
  // On a 667-high screen the panel is 266.8 high with its top at 400.2, and the 100-wide
  // microphone button sits 83.4 down, centred.
  const double panelHeight = screen.height() * 2 / 5;
  bgView = std::make_shared<ui::View>(
      ui::Rect{0, screen.height() - panelHeight, screen.width(), panelHeight});
  bgView->setBackgroundColor(ui::Color::white());
  window->addSubview(bgView);
  // Placed 10 above the panel's top and reaching 10 past its right edge.
  auto close = std::make_shared<ui::Button>(ui::Rect{screen.width() - 40, -10, 50, 50});
  close->setBackgroundImageNamed("icon_yuyin_del_normal@2x");
  close->setBackgroundImageNamed("icon_yuyin_del_sel@2x", ui::ControlState::Highlighted);
  // Copied here because onClose is moved into the microphone button's action below; reversing the
  // two calls would hand the close button an empty function.
  onTouchUpInside(close, onClose);
  bgView->addSubview(close);
  yuyinButton = std::make_shared<ui::Button>(
      ui::Rect{(screen.width() - 100) / 2, (panelHeight - 100) / 2, 100, 100});
  yuyinButton->layer().cornerRadius = 50;
  yuyinButton->setImageNamed("btn_yuyin_mic_normal");
  yuyinButton->setImageNamed("btn_yuyin_mic_sel", ui::ControlState::Highlighted);
  // Lifting inside keeps the clip and closes the panel; lifting outside only cancels.
  onTouchUpInside(yuyinButton, std::move(onClose));
  bgView->addSubview(yuyinButton);
  return true;
}

void RecordPanel::close() {
  // Null-safe, so closing a panel that never opened does nothing; resetting bgView is what makes
  // isOpen false.
  for (auto* v : {&sheetActionView, &bgView}) {
    if (*v) (*v)->removeFromSuperview();
    v->reset();
  }
}

void PlayAnimation::start(const std::shared_ptr<ui::Button>& button) {
  // Stopping first means a second start never leaves an earlier timer running; the earlier
  // button's image is not restored.
  stop(nullptr);
  index_ = 0;
  std::weak_ptr<ui::Button> weak = button;
  // Captures this; the destructor's stop invalidates the timer, so ticks do not outlive the
  // object.
  timer_ = platform::MainLoop::main().schedule(kTick, true, [this, weak](platform::Timer&) {
    // Cycles 1, 2, 0, 1…; the index still advances after the button is gone, but nothing is drawn.
    index_ = (index_ + 1) % 3;
    if (auto b = weak.lock()) b->setBackgroundImageNamed(kPlayFrames[index_]);
  });
}

void PlayAnimation::stop(const std::shared_ptr<ui::Button>& button) {
  if (timer_) timer_->invalidate();
  // Dropping the timer makes running() false.
  timer_.reset();
  if (button) button->setBackgroundImageNamed(kPlayImage);
}

}  // namespace ql
