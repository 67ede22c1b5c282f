#pragma once
// What the two homework composers (the voice homework and the homework with its picture) share:
// the teacher's subjects with their classes, the picker bar over the two one-column pickers, the
// voice control as the composers place it, the hold-to-talk panel on the window and the play
// button's animation. Main loop only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/JsonFwd.h"
#include "platform/loop/MainLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/Picker.h"
#include "timetable/Course.h"

namespace ql {

class VoiceButton;

// A control's touch-up-inside runs the screen's action while the screen lives.
template <class T>
void onTap(const std::shared_ptr<ui::Control>& control, const std::shared_ptr<T>& target,
           void (T::*action)()) {
  control->addTarget<T>(target, ui::ControlEvent::TouchUpInside,
                        [action](T& t, ui::Control&) { (t.*action)(); });
}

// The subjects reply of `GetReceiversTask::getReceivers4Jtzy`.
struct SubjectClasses {
  std::vector<Course> courses;
  // Subject id -> the raw "objectClassList" entries.
  std::map<std::string, std::vector<Json>> classes;

  // Both are replaced; only an accepted reply fills them, in the reply's order.
  void load(bool ok, const std::optional<Json>& reply);
  // Empty for no subject or one without classes.
  std::vector<Json> classesOf(const std::optional<std::string>& courseId) const;
};

// The white bar 44 high at `top` with "取消" at the left and "确定" at the right in the picker-bar
// style; hidden.
struct PickerBar {
  std::shared_ptr<ui::View> bar;
  std::shared_ptr<ui::Button> cancelBtn, okBtn;
};
PickerBar makePickerBar(double width, double top);
// A white one-column picker, hidden, with its tag, data source and delegate.
std::shared_ptr<ui::PickerView> makeFormPicker(
    ui::Rect frame, int tag, const std::shared_ptr<ui::PickerViewDataSource>& dataSource,
    const std::shared_ptr<ui::PickerViewDelegate>& delegate);

// The white bar with "取消" and "确定" above the subject picker (tag 0) and the class picker
// (tag 1); all hidden. The pickers are 160 high with their bottom 44 above the form's bottom.
struct ComposerPickers {
  std::shared_ptr<ui::View> pickerViewBar;
  std::shared_ptr<ui::Button> pickerViewBarCancelBtn, pickerViewBarOKBtn;
  std::shared_ptr<ui::PickerView> coursePickerView, classPickerView;

  void build(const ui::View::Ptr& container, double width, double formHeight,
             const std::shared_ptr<ui::PickerViewDataSource>& dataSource,
             const std::shared_ptr<ui::PickerViewDelegate>& delegate);
};

// The voice control at (15, 7.5, W − 30, 40) over "btn_yuyin_normal"/"btn_yuyin_sel", its play
// button at (5, 5, 105, 30) with a black title moved 50 to the left.
std::shared_ptr<VoiceButton> makeComposerVoiceButton(double width);

// The hold-to-talk panel: a dimming layer ("#000000" at 0.2) over the whole window and a white
// panel over its lower two fifths, with a close button and the round microphone button. Both
// buttons run `onClose` when lifted inside.
class RecordPanel {
 public:
  // False (nothing shown) without a key window or when already open.
  bool open(std::function<void()> onClose);
  // Removes both layers; the microphone button stays, as this may run inside its own actions.
  void close();
  bool isOpen() const { return static_cast<bool>(bgView); }

  std::shared_ptr<ui::View> sheetActionView, bgView;
  std::shared_ptr<ui::Button> yuyinButton;
};

// The play button's frames while a clip plays: every 0.4 s the next of
// "btn_yuyin_play_start1/2/3", starting after index 0, so the first tick shows start2.
class PlayAnimation {
 public:
  ~PlayAnimation() { stop(nullptr); }
  void start(const std::shared_ptr<ui::Button>& button);
  // Ends the frames and puts "btn_yuyin_play_normal" back on the button (when given).
  void stop(const std::shared_ptr<ui::Button>& button);
  bool running() const { return static_cast<bool>(timer_); }
  int index() const { return index_; }

  static constexpr double kTick = 0.4;

 private:
  platform::TimerPtr timer_;
  int index_ = 0;
};

}  // namespace ql
