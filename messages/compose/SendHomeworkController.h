#pragma once
// The homework composer "发家庭作业": one homework to one class with a subject, a signature, the
// text, at most one picture and at most one voice clip, sent as one upload. A sent homework is
// cached for the next composer's prefill (picture, clip and switch excepted) and, with the switch
// on, copied into the class group chat under the homework's own message id. The picture's two
// JPEG files and the clip belong to this screen: it removes them once nothing refers to them.
// Main loop only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "messages/compose/ComposerControls.h"
#include "messages/compose/HomeworkComposer.h"
#include "messages/compose/Message.h"
#include "messages/compose/SendHomeworkControllerLayout.h"
#include "platform/JsonFwd.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Picker.h"
#include "platform/ui/SystemScreens.h"
#include "platform/ui/TableView.h"
#include "store/MsgDetailItem.h"

namespace ql::platform {
struct Notification;
class ObserverToken;
}  // namespace ql::platform

namespace ql {

class LoginedUser;
class TavuMsgCell;

class SendHomeworkController : public BaseViewController,
                               public HomeworkComposer,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::ActionSheetDelegate,
                               public ui::ImagePickerDelegate {
 public:
  // The form's rows after the shared ones (kSubjectRow … kSyncRow).
  enum Row : int { kVoiceRow = kSyncRow + 1, kPictureRow, kContentRow, kRowCount };

  SendHomeworkController();
  ~SendHomeworkController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "SendHomeworkController"; }

  // Form.
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;
  // The pickers' row counts.
  int numberOfRows(ui::PickerView& picker, int component) override;
  // Picture menu and picker.
  void willPresentActionSheet(ui::ActionSheet& sheet) override;
  void actionSheetClickedButton(ui::ActionSheet& sheet, int index) override;
  void imagePickerDidFinish(ui::ImagePickerController& picker,
                            const ui::PickedMedia& media) override;
  void imagePickerDidCancel(ui::ImagePickerController& picker) override;
  // Recorder.
  void amrRecorderRecordFinish(const std::string& filePath, const std::string& fileName,
                               double recordTime) override;

  // The actions.
  void pickerOKButtonClick();
  void voiceButtonClick();
  void backClicked();
  void soundsButtonClick();
  void deleteRecorde();
  void addImageClick();
  void deleteImageClick();
  void sendHomework();
  // A picked picture as its two files in a new folder "<userId>/upload/<random32>": the large
  // copy 480 wide at JPEG quality 0.3 ("<name>_big.jpg") and the small one fitted into 240 x 240
  // at 0.6 ("<name>.jpg"). None, with nothing left behind, for an id that is not one plain name,
  // a picture the kit would not decode, or a failed write.
  struct PictureFiles {
    std::string folder, smallName, bigName;
    ui::ImagePtr small;
  };
  static std::optional<PictureFiles> savePicture(const std::string& userId,
                                                 const ui::ImagePtr& picture);
  // Takes a picked picture into the form as its two files (what the picker's answer does after
  // dismissing it); false, with the toast, when it cannot be kept.
  bool takePicture(const ui::ImagePtr& picture);

  // What the screen holds (tests and the demo read it).
  const std::string& voicePath() const { return voicePath_; }
  const std::string& imagePath() const { return imagePath_; }
  std::string bigImagePath() const;
  const std::string& imagePicTip() const { return imagePicTip_; }
  int pickerIndex() const { return pickerIndex_; }
  const PlayAnimation& playAnimation() const { return playAnimation_; }
  std::shared_ptr<TavuMsgCell> row(int r) const;
  std::string fieldText(int r) const;
  const std::shared_ptr<SendHomeworkControllerLayout>& layout() const { return layout_; }
  const std::shared_ptr<RecordPanel>& recordPanel() const { return recordPanel_; }

  static constexpr const char* kTitle = "发家庭作业";
  static constexpr const char* kFailedText = "发送失败";
  static constexpr const char* kSyncFailedText = "同步到班级群聊失败";
  static constexpr const char* kPictureFailedText = "图片保存失败";
  static constexpr const char* kEndRecordNotification = "endRecord";
  // The form's rows below the content; what the keyboard must leave visible.
  static constexpr double kFormKeepVisible = 361;

 protected:
  ComposerForm& form() const override { return *layout_; }
  // The chat record of the next send: a new message id each time.
  void initMsgDetailItem();
  void registerNotification();
  void unregisterNotification();
  void keyboardWillShow(const platform::Notification& n);
  void keyboardWillHide(const platform::Notification& n);
  void endRecord(const platform::Notification& n);
  void didLoadSubjects(bool ok, const std::optional<Json>& reply) override;
  void buildRows() override;
  void hidePickers();
  void showRecordedView();
  void removeClip();
  void removePicture();
  void showPicture(const ui::ImagePtr& picture);
  void didSend(bool ok, const std::optional<Json>& reply, const Message& message, bool syncGroup);

  // The class picker's row count as of its last reload.
  size_t classRowCount_ = 0;
  // The clip, relative to the documents folder; "" without one.
  std::string voicePath_;
  // The picture: its folder and the small file, relative to the documents folder.
  std::string imageFolder_, imagePath_, bigImgName_, smallImgName_;
  std::string imagePicTip_;

  std::shared_ptr<SendHomeworkControllerLayout> layout_;
  std::vector<std::shared_ptr<TavuMsgCell>> rows_;
  std::shared_ptr<RecordPanel> recordPanel_ = std::make_shared<RecordPanel>();
  std::vector<platform::ObserverToken> observers_;
};

}  // namespace ql
