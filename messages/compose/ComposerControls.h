#pragma once
// What the two homework composers (the voice homework and the homework with its picture) share:
// the teacher's subjects with their classes and the last sent homework, the form with the picker
// bar over the two one-column pickers and the voice control as the composers place it, the rows
// the forms begin with, the hold-to-talk panel on the window and the play button's animation.
// Main loop only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "messages/compose/VoiceButton.h"
#include "platform/JsonFwd.h"
#include "platform/loop/MainLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/Picker.h"
#include "platform/ui/TableView.h"
#include "timetable/Course.h"

namespace ql {

class AmrPlayer;
class AmrPlayerDelegate;
class AmrRecorder;
class AmrRecorderDelegate;
class LoginedUser;
struct Message;
class TavuMsgCell;

// A control's touch-up-inside runs the screen's action (its own or an inherited one) while the
// screen lives. An inherited action is called through the class that declares it: converted to a
// member of the screen, an action of a base that is not the screen's first base trips the
// undefined-behaviour checker's type test on every tap.
template <class T, class Owner>
  requires std::is_base_of_v<Owner, T>
void onTap(const std::shared_ptr<ui::Control>& control, const std::shared_ptr<T>& target,
           void (Owner::*action)()) {
  control->addTarget<T>(target, ui::ControlEvent::TouchUpInside,
                        [action](T& t, ui::Control&) { (static_cast<Owner&>(t).*action)(); });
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
  // The title of `row` in the subject picker (tag 0) or in the class picker of `courseId`'s
  // classes (any other tag); "" past the end.
  std::string pickerTitle(int tag, int row, const std::optional<std::string>& courseId) const;
};

// Asks for the teacher's subjects with their classes (`GetReceiversTask::getReceivers4Jtzy`).
void requestSubjects(std::function<void(bool, std::optional<Json>)> onReply);
// The same, the reply going to `onLoaded` while `owner` lives.
template <class T>
void requestSubjects(const std::shared_ptr<T>& owner,
                     void (T::*onLoaded)(bool, const std::optional<Json>&)) {
  std::weak_ptr<T> weak = owner;
  requestSubjects([weak, onLoaded](bool ok, std::optional<Json> reply) {
    if (auto s = weak.lock()) ((*s).*onLoaded)(ok, reply);
  });
}

// The key under which the composers keep `user`'s last sent homework, and that homework.
std::string homeworkCacheKey(const LoginedUser* user);
std::optional<Message> cachedHomework(const std::string& key);

// The composer's player and recorder, new, answering to their delegates.
void makeComposerAudio(std::shared_ptr<AmrPlayer>& player, std::shared_ptr<AmrRecorder>& recorder,
                       std::weak_ptr<AmrPlayerDelegate> playerDelegate,
                       std::weak_ptr<AmrRecorderDelegate> recorderDelegate);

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
  // "取消": hides the subject picker (`pickerIndex` 1) or the class picker, and the bar.
  void cancelPicker(int pickerIndex);
};

// The voice control at (15, 7.5, W − 30, 40) over "btn_yuyin_normal"/"btn_yuyin_sel", its play
// button at (5, 5, 105, 30) with a black title moved 50 to the left.
std::shared_ptr<VoiceButton> makeComposerVoiceButton(double width);

// A composer's form in a container as large as the screen less the 64 of the bars: the table
// over all of it in the table style, the pickers with their bar, and the voice control.
struct ComposerForm : ComposerPickers {
  std::shared_ptr<ui::TableView> msgTable;
  std::shared_ptr<VoiceButton> voiceBtn;

  // Builds the views with `controller` answering the table and the pickers and taking the taps
  // of the bar, of the voice control, of its play button (`play`) and of its delete button;
  // returns the container.
  template <class T>
  ui::View::Ptr buildForm(const std::shared_ptr<T>& controller, void (T::*play)()) {
    auto container = buildViews(controller, controller, controller, controller);
    onTap(pickerViewBarCancelBtn, controller, &T::pickerCancelButtonClick);
    onTap(pickerViewBarOKBtn, controller, &T::pickerOKButtonClick);
    onTap(voiceBtn, controller, &T::voiceButtonClick);
    onTap(voiceBtn->soundsBtn, controller, play);
    onTap(voiceBtn->deleteButton, controller, &T::deleteRecorde);
    return container;
  }

 private:
  ui::View::Ptr buildViews(const std::shared_ptr<ui::TableViewDataSource>& tableSource,
                           const std::shared_ptr<ui::TableViewDelegate>& tableDelegate,
                           const std::shared_ptr<ui::PickerViewDataSource>& pickerSource,
                           const std::shared_ptr<ui::PickerViewDelegate>& pickerDelegate);
};

// The rows both composers' forms begin with, in this order.
enum ComposerRow : int {
  kComposerSubjectRow,
  kComposerClassRow,
  kComposerSignRow,
  kComposerSyncRow
};

// Fills `cell` as one of the rows above; false, with the cell untouched, for any other row.
// "科目" and the class row titled `classTitle` (asking "请选择<classTitle>") open their pickers
// and take no typing; "签名" has `signer` as its placeholder; "是否同步到班级群聊" is not
// selectable. With `last`, subject, class and signature start as in that homework, and
// `courseId`/`classId` take its ids.
bool fillComposerRow(TavuMsgCell& cell, int row, const std::string& classTitle,
                     const std::string& signer, const Message* last,
                     std::optional<std::string>& courseId, std::optional<std::string>& classId);

// The form's row `r`; none out of range.
template <class Cell>
std::shared_ptr<Cell> rowAt(const std::vector<std::shared_ptr<Cell>>& rows, int r) {
  return r >= 0 && r < static_cast<int>(rows.size()) ? rows[r] : nullptr;
}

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
