#include "messages/compose/ComposerControls.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "messages/compose/VoiceButton.h"
#include "platform/Json.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

namespace ql {
namespace {

constexpr const char* kPlayImage = "btn_yuyin_play_normal";
constexpr const char* kPlayFrames[] = {"btn_yuyin_play_start1", "btn_yuyin_play_start2",
                                       "btn_yuyin_play_start3"};

void onTouchUpInside(const std::shared_ptr<ui::Button>& button, std::function<void()> fn) {
  button->addAction(ui::ControlEvent::TouchUpInside, [fn = std::move(fn)](ui::Control&) { fn(); });
}

}  // namespace

void SubjectClasses::load(bool ok, const std::optional<Json>& reply) {
  courses.clear();
  classes.clear();
  if (!ServerReply::accepted(ok, reply)) return;
  const Json& list = reply->value("objectList", Json::array());
  for (const Json& subject : list.is_array() ? list : Json::array()) {
    Course course;
    course.courseId = StringUtils::memberText(subject, "subjectId");
    course.courseName = StringUtils::memberText(subject, "subjectName");
    std::vector<Json> entries;
    if (auto it = subject.find("objectClassList"); it != subject.end() && it->is_array()) {
      entries.assign(it->begin(), it->end());
    }
    classes[course.courseId.value_or("")] = std::move(entries);
    courses.push_back(std::move(course));
  }
}

std::vector<Json> SubjectClasses::classesOf(const std::optional<std::string>& id) const {
  if (!id) return {};
  auto it = classes.find(*id);
  return it == classes.end() ? std::vector<Json>{} : it->second;
}

PickerBar makePickerBar(double W, double top) {
  PickerBar b;
  b.bar = std::make_shared<ui::View>(ui::Rect{0, top, W, 44});
  b.bar->setBackgroundColor(ui::Color::white());
  b.bar->setHidden(true);
  b.cancelBtn = std::make_shared<ui::Button>(ui::Rect{5, 6, 60, 30});
  b.cancelBtn->setTitle("取消");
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
  const double pickerTop = H - 44 - 160;
  auto bar = makePickerBar(W, pickerTop - 44);
  pickerViewBar = bar.bar;
  pickerViewBarCancelBtn = bar.cancelBtn;
  pickerViewBarOKBtn = bar.okBtn;
  container->addSubview(pickerViewBar);
  int tag = 0;
  for (auto* slot : {&coursePickerView, &classPickerView}) {
    *slot = makeFormPicker({0, pickerTop, W, 160}, tag++, dataSource, delegate);
    container->addSubview(*slot);
  }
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

bool RecordPanel::open(std::function<void()> onClose) {
  auto window = ui::Window::keyWindow();
  if (!window || isOpen()) return false;
  const auto screen = ui::Screen::bounds();
  sheetActionView = std::make_shared<ui::View>(screen);
  sheetActionView->setBackgroundColor(ui::Color::black().withAlpha(0.2));
  window->addSubview(sheetActionView);
  const double panelHeight = screen.height() * 2 / 5;
  bgView = std::make_shared<ui::View>(
      ui::Rect{0, screen.height() - panelHeight, screen.width(), panelHeight});
  bgView->setBackgroundColor(ui::Color::white());
  window->addSubview(bgView);
  auto close = std::make_shared<ui::Button>(ui::Rect{screen.width() - 40, -10, 50, 50});
  close->setBackgroundImageNamed("icon_yuyin_del_normal@2x");
  close->setBackgroundImageNamed("icon_yuyin_del_sel@2x", ui::ControlState::Highlighted);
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
  for (auto* v : {&sheetActionView, &bgView}) {
    if (*v) (*v)->removeFromSuperview();
    v->reset();
  }
}

void PlayAnimation::start(const std::shared_ptr<ui::Button>& button) {
  stop(nullptr);
  index_ = 0;
  std::weak_ptr<ui::Button> weak = button;
  timer_ = platform::MainLoop::main().schedule(kTick, true, [this, weak](platform::Timer&) {
    index_ = (index_ + 1) % 3;
    if (auto b = weak.lock()) b->setBackgroundImageNamed(kPlayFrames[index_]);
  });
}

void PlayAnimation::stop(const std::shared_ptr<ui::Button>& button) {
  if (timer_) timer_->invalidate();
  timer_.reset();
  if (button) button->setBackgroundImageNamed(kPlayImage);
}

}  // namespace ql
