/*
 * Holds the steps that both homework composers share: loading the subjects and the last sent
 * homework, confirming the subject picker, and starting and stopping the clip along with the play
 * button's animation. Subclasses supply the form, the handling of the subjects reply and the rows.
 * isPlaying_ is set by the player's callback, and it is cleared by the finish notice and by
 * stopPlaying.
 */
#include "messages/compose/HomeworkComposer.h"

#include "foundation/Toast.h"
#include "messages/compose/TavuMsgCell.h"
#include "platform/Json.h"

namespace ql {

std::string HomeworkComposer::titleForRow(ui::PickerView& picker, int row, int) {
  return subjects_.pickerTitle(picker.tag(), row, selectedCourseId_);
}

void HomeworkComposer::amrPlayerPlayFinish(const std::string&) {
  isPlaying_ = false;
  playAnimation_.stop(form().voiceBtn->soundsBtn);
}

void HomeworkComposer::initCoreData(const std::shared_ptr<HomeworkComposer>& composer) {
  // The cache key is set before the cached homework is read, and the rows are built last so that
  // they can prefill from cacheMsg_.
  cacheKey_ = homeworkCacheKey(user_.get());
  requestSubjects(composer, &HomeworkComposer::didLoadSubjects);
  cacheMsg_ = cachedHomework(cacheKey_);
  buildRows();
}

void HomeworkComposer::pickerCancelButtonClick() { form().cancelPicker(pickerIndex_); }

void HomeworkComposer::confirmSubjectPicker(TavuMsgCell& subjectRow, TavuMsgCell& classRow) {
  if (subjects_.courses.empty()) {
    Toast::makeText(kNoSubjectsText, ToastPositionMiddle);
  } else {
    // The picker row is clamped to the list; for example, row 5 with three subjects picks index 2.
    const int at = std::clamp(form().coursePickerView->selectedRow(0), 0,
                              static_cast<int>(subjects_.courses.size()) - 1);
    const Course& course = subjects_.courses[at];
    subjectRow.textField->setText(course.courseName.value_or(""));
    selectedCourseId_ = course.courseId;
    classArray_ = subjects_.classesOf(selectedCourseId_);
    classRow.textField->setText("");
    selectedClassId_.reset();
  }
  form().classPickerView->reloadAllComponents();
}

void HomeworkComposer::playClip(const std::string& path, std::weak_ptr<HomeworkComposer> composer) {
  amrPlayer_->startPlay(path, [composer](bool playing) {
    // The weak pointer lets a clip that outlives the composer report nothing.
    if (auto s = composer.lock()) {
      s->isPlaying_ = playing;
      if (playing) s->playAnimation_.start(s->form().voiceBtn->soundsBtn);
    }
  });
}

void HomeworkComposer::stopPlaying() {
  // With no clip playing, the player is not touched.
  if (!isPlaying_) return;
  amrPlayer_->stopPlay();
  isPlaying_ = false;
  playAnimation_.stop(form().voiceBtn->soundsBtn);
}

void HomeworkComposer::showAddView() {
  form().voiceBtn->addRecordView->setHidden(false);
  form().voiceBtn->recordedView->setHidden(true);
}

}  // namespace ql
