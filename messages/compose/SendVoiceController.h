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
#include "messages/compose/ComposerControls.h"
#include "messages/compose/HomeworkComposer.h"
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
                            public HomeworkComposer,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
 public:
  // The form's rows after the shared ones (kSubjectRow … kSyncRow).
  enum Row : int { kVoiceRow = kSyncRow + 1, kRowCount };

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
  // The pickers' row counts.
  int numberOfRows(ui::PickerView& picker, int component) override;
  // Recorder.
  void amrRecorderRecordFinish(const std::string& filePath, const std::string& fileName,
                               double recordTime) override;

  // The actions.
  void pickerOKButtonClick();
  void voiceButtonClick();
  void backClicked();
  void soundsButtonClick2();
  void deleteRecorde();
  void sendVoiceMessage();

  // What the screen holds (tests and the demo read it).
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

  static constexpr const char* kSyncFailedText = "同步到班级群聊失败！";
  static constexpr double kPlayTick = PlayAnimation::kTick;

 private:
  ComposerForm& form() const override { return *layout_; }
  void initLayout();
  void didLoadSubjects(bool ok, const std::optional<Json>& reply) override;
  void buildRows() override;
  void showRecordedView();
  void didSend(bool ok, const std::optional<Json>& reply, bool syncGroup);
  std::string fieldText(int r) const;

  // After a send the rebuilt form no longer prefills from the cached homework.
  bool resetTable_ = false;
  std::shared_ptr<SendVoiceControllerLayout> layout_;
  std::vector<std::shared_ptr<TavuVoiceCell>> rows_;
  RecordPanel recordPanel_;
};

}  // namespace ql
