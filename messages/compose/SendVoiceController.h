#pragma once
// The voice homework composer "发语音": a subject and a class picked from the teacher's homework
// receivers, a signature, the copy-to-group switch, and a clip recorded on a hold-to-talk panel
// and listened to before it is sent. A sent homework is cached for the next composer's prefill and
// optionally copied into the class group chat. Main loop only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "media/AmrPlayer.h"
#include "media/AmrRecorder.h"
#include "messages/compose/ComposerControls.h"
#include "messages/compose/Message.h"
#include "messages/compose/SendVoiceControllerLayout.h"
#include "platform/JsonFwd.h"
#include "platform/ui/Picker.h"
#include "platform/ui/TableView.h"
#include "store/MsgDetailItem.h"

namespace ql {

class LoginedUser;
class TavuVoiceCell;
class VoiceButton;

class SendVoiceController : public BaseViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::PickerViewDataSource,
                            public ui::PickerViewDelegate,
                            public AmrRecorderDelegate,
                            public AmrPlayerDelegate {
 public:
  enum Row : int { kSubjectRow, kClassRow, kSignRow, kSyncRow, kVoiceRow, kRowCount };

  SendVoiceController();
  ~SendVoiceController() override;

  // The opening chooser; set by the opener, not used.
  std::weak_ptr<ui::ViewController> preViewController;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "SendVoiceController"; }

  // Form.
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;
  // Pickers.
  int numberOfRows(ui::PickerView& picker, int component) override;
  std::string titleForRow(ui::PickerView& picker, int row, int component) override;
  // Recorder and player.
  void amrRecorderRecordFinish(const std::string& filePath, const std::string& fileName,
                               double recordTime) override;
  void amrPlayerPlayFinish(const std::string& amrFilePath) override;

  // The actions.
  void pickerCancelButtonClick();
  void pickerOKButtonClick();
  void voiceButtonClick();
  void backClicked();
  void soundsButtonClick2();
  void deleteRecorde();
  void sendVoiceMessage();

  // What the screen holds (tests and the demo read it).
  const std::vector<Course>& courseArray() const { return subjects_.courses; }
  const std::optional<std::string>& selectedCourseId() const { return selectedCourseId_; }
  const std::optional<std::string>& selectedClassId() const { return selectedClassId_; }
  const MsgDetailItem& msgDetailItem() const { return msgDetailItem_; }
  bool isRecorded() const { return isRecorded_; }
  bool isPlaying() const { return isPlaying_; }
  bool isSending() const { return isSending_; }
  std::shared_ptr<TavuVoiceCell> row(int r) const;
  const std::shared_ptr<SendVoiceControllerLayout>& layout() const { return layout_; }
  const std::shared_ptr<VoiceButton>& voiceBtn() const { return layout_->voiceBtn; }
  const std::shared_ptr<ui::TableView>& msgTable() const { return layout_->msgTable; }
  const std::shared_ptr<ui::View>& pickerViewBar() const { return layout_->pickerViewBar; }
  const std::shared_ptr<ui::PickerView>& coursePickerView() const {
    return layout_->coursePickerView;
  }
  const std::shared_ptr<ui::PickerView>& classPickerView() const {
    return layout_->classPickerView;
  }
  const std::shared_ptr<ui::Button>& yuyinButton() const { return recordPanel_.yuyinButton; }
  const std::shared_ptr<ui::View>& bgView() const { return recordPanel_.bgView; }
  const std::shared_ptr<AmrRecorder>& amrRecorder() const { return amrRecorder_; }
  const std::shared_ptr<AmrPlayer>& amrPlayer() const { return amrPlayer_; }

  static constexpr const char* kNoSubjectsText = "尚未维护科目";
  static constexpr const char* kSubjectFirstText = "请先选择科目";
  static constexpr const char* kSendingText = "发送中...";
  static constexpr const char* kSentText = "发送成功";
  static constexpr const char* kSyncFailedText = "同步到班级群聊失败！";
  static constexpr double kPlayTick = PlayAnimation::kTick;

 private:
  void initLayout();
  void initCoreData();
  void didLoadReceivers(bool ok, const std::optional<Json>& reply);
  void buildRows();
  void showRecordedView();
  void showAddView();
  void didSend(bool ok, const std::optional<Json>& reply, bool syncGroup);
  std::string fieldText(int r) const;

  std::shared_ptr<LoginedUser> user_;
  SubjectClasses subjects_;
  std::vector<Json> classArray_;
  std::optional<std::string> selectedCourseId_, selectedClassId_;
  std::string cacheKey_;
  std::optional<Message> cacheMsg_;
  bool resetTable_ = false;
  int pickerIndex_ = 0;
  MsgDetailItem msgDetailItem_;
  bool isRecorded_ = false;
  bool isPlaying_ = false;
  PlayAnimation playAnimation_;
  bool isSending_ = false;

  std::shared_ptr<AmrRecorder> amrRecorder_;
  std::shared_ptr<AmrPlayer> amrPlayer_;
  std::shared_ptr<SendVoiceControllerLayout> layout_;
  std::vector<std::shared_ptr<TavuVoiceCell>> rows_;
  RecordPanel recordPanel_;
};

}  // namespace ql
