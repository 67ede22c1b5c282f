#pragma once
// The "个人信息" screen: the logged-in user's details by role, the parent's relation change
// (picker, confirmation, request), the way to the password change, and the avatar pipeline
// (take or choose a picture, store it in four sizes, upload them, refresh the image cache and the
// record). Successful changes are also written to the record file. Main loop only.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Picker.h"
#include "platform/ui/SystemScreens.h"
#include "platform/ui/TableView.h"
#include "store/LoginedUser.h"

namespace ql {

class UserInfoControllerLayout;

class UserInfoController : public BaseViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public ui::PickerViewDataSource,
                           public ui::PickerViewDelegate,
                           public ui::AlertViewDelegate,
                           public ui::ActionSheetDelegate,
                           public ui::ImagePickerDelegate {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "UserInfoController"; }

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;

  int numberOfRows(ui::PickerView&, int component) override;
  std::string titleForRow(ui::PickerView&, int row, int component) override;

  void alertViewClickedButton(ui::AlertView& alert, int index) override;
  void willPresentActionSheet(ui::ActionSheet& sheet) override;
  void actionSheetClickedButton(ui::ActionSheet& sheet, int index) override;
  void imagePickerDidFinish(ui::ImagePickerController& picker,
                            const ui::PickedMedia& media) override;

  void modifyBtnClick();
  void cancelBtnClick();
  void modifyRelation();  // the picker bar's "确定"
  static std::string getRelationDesc(int64_t code);
  static int relationCodeForRow(int row);

  void tapAvatar();
  void openMenu();
  void snapImage();
  void pickImage();
  // Writes the four avatar sizes for the user id; none when the id is not one plain name.
  std::optional<std::vector<std::string>> saveAvatars(const std::string& userId,
                                                      const ui::ImagePtr& picture);
  void clearAvatarCache(const std::optional<std::string>& address);

  // Rows of the current record: (title, value); the avatar row first.
  std::vector<std::pair<std::string, std::string>> rows() const;

  const std::shared_ptr<UserInfoControllerLayout>& layout() const { return layout_; }
  std::shared_ptr<LoginedUser> loginedUser;
  ui::ImagePtr locationBigImg, image160, image80;

  static constexpr const char* kPageName = "个人信息";
  static constexpr const char* kAvatarFailedText = "头像设置失败！";

 private:
  bool hasRelationRow() const;
  void uploadAvatar(const ui::ImagePtr& picture);
  std::shared_ptr<UserInfoControllerLayout> layout_;
};

}  // namespace ql
