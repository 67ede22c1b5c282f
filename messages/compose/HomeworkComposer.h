#pragma once
// What both homework composers (the voice homework and the homework with its picture) hold and do
// alike: the user, the subjects with the chosen subject and class and the pickers' titles, the
// last sent homework they start from, the chat record of the clip, the player and recorder with
// the play button's animation, and the texts they say alike. Tests and the demo read it through
// the accessors. Main loop only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/AmrPlayer.h"
#include "media/AmrRecorder.h"
#include "messages/compose/ComposerControls.h"
#include "messages/compose/Message.h"
#include "platform/JsonFwd.h"
#include "platform/ui/Picker.h"
#include "store/MsgDetailItem.h"

namespace ql {

class LoginedUser;

class HomeworkComposer : public ui::PickerViewDataSource,
                         public ui::PickerViewDelegate,
                         public AmrRecorderDelegate,
                         public AmrPlayerDelegate {
 public:
  // The rows each composer's form begins with.
  enum SharedRow : int {
    kSubjectRow = kComposerSubjectRow,
    kClassRow = kComposerClassRow,
    kSignRow = kComposerSignRow,
    kSyncRow = kComposerSyncRow
  };

  // The subject picker's titles, or the chosen subject's classes.
  std::string titleForRow(ui::PickerView& picker, int row, int component) override;
  // The clip has ended: the play button shows its still image again.
  void amrPlayerPlayFinish(const std::string& amrFilePath) override;
  // "取消" on the picker bar.
  void pickerCancelButtonClick();

  const std::vector<Course>& courseArray() const { return subjects_.courses; }
  const std::optional<std::string>& selectedCourseId() const { return selectedCourseId_; }
  const std::optional<std::string>& selectedClassId() const { return selectedClassId_; }
  const MsgDetailItem& msgDetailItem() const { return msgDetailItem_; }
  bool isRecorded() const { return isRecorded_; }
  bool isPlaying() const { return isPlaying_; }
  bool isSending() const { return isSending_; }
  const std::shared_ptr<AmrRecorder>& amrRecorder() const { return amrRecorder_; }
  const std::shared_ptr<AmrPlayer>& amrPlayer() const { return amrPlayer_; }

  static constexpr const char* kNoSubjectsText = "尚未维护科目";
  static constexpr const char* kSubjectFirstText = "请先选择科目";
  static constexpr const char* kSendingText = "发送中...";
  static constexpr const char* kSentText = "发送成功";

 protected:
  // The composer's form (its layout).
  virtual ComposerForm& form() const = 0;
  // The subjects reply, taken while the composer lives.
  virtual void didLoadSubjects(bool ok, const std::optional<Json>& reply) = 0;
  // The form's rows, from `cacheMsg_` where the composer prefills.
  virtual void buildRows() = 0;
  // At load: asks for the subjects, reads the last sent homework of the user, builds the rows.
  void initCoreData(const std::shared_ptr<HomeworkComposer>& composer);
  // Plays the clip at `path`; while the composer (`composer`) lives, `isPlaying_` follows the
  // player and the play button animates once the clip plays.
  void playClip(const std::string& path, std::weak_ptr<HomeworkComposer> composer);
  // Stops a playing clip and its animation.
  void stopPlaying();
  // "确定" on the subject picker: the subject at the picker's row (the last one past the end)
  // goes into `subjectRow` and `selectedCourseId_`, its classes into `classArray_`, and the class
  // (`classRow`, `selectedClassId_`) is cleared; without subjects only "尚未维护科目" shows. The
  // class picker reloads either way.
  void confirmSubjectPicker(TavuMsgCell& subjectRow, TavuMsgCell& classRow);
  // The voice control offers to record.
  void showAddView();

  std::shared_ptr<LoginedUser> user_;
  SubjectClasses subjects_;
  std::vector<Json> classArray_;
  std::optional<std::string> selectedCourseId_, selectedClassId_;
  std::string cacheKey_;
  std::optional<Message> cacheMsg_;
  // 1 while the subject picker is up, 2 for the class picker.
  int pickerIndex_ = 0;
  MsgDetailItem msgDetailItem_;
  bool isRecorded_ = false;
  bool isPlaying_ = false;
  bool isSending_ = false;
  std::shared_ptr<AmrRecorder> amrRecorder_;
  std::shared_ptr<AmrPlayer> amrPlayer_;
  PlayAnimation playAnimation_;
};

}  // namespace ql
