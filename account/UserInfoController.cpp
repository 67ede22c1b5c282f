/*
 * Runs the user-information screen. It reads the logged-in record, derives the visible rows from
 * the user's role, and serves as the list's and the relation picker's data source and delegate. A
 * parent changes the relation through the picker, a confirmation alert and a request. The avatar
 * goes from action sheet to image picker, is written in four sizes and uploaded, and then the
 * image cache and the record are updated. Every handler reaches its views through layout_, which
 * viewDidLoad sets.
 */
#include "account/UserInfoController.h"

#include "account/ModifyPassword.h"
#include "account/UserInfoCell.h"
#include "account/UserInfoControllerLayout.h"
#include "foundation/AppColor.h"
#include "foundation/FileUtil.h"
#include "foundation/HttpRequest.h"
#include "foundation/ServerReply.h"
#include "foundation/SimpleTask.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "media/ImageUtil.h"
#include "platform/loop/MainLoop.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/Analytics.h"
#include "platform/services/ImageCache.h"
#include "platform/ui/NavigationController.h"

namespace ql {
namespace {

// Relation codes in picker order: picker row 3 stands for 61 and row 5 for 63. Code 70 has a text
// but no picker row.
constexpr int kRelationCodes[] = {51, 52, 60, 61, 62, 63};

}  // namespace

void UserInfoController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(kPageName);
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  loginedUser = LoginedUser::getLoginedUser();
  // Falls back to an empty record, so rows() and the other handlers always have an object to
  // dereference.
  if (!loginedUser) loginedUser = std::make_shared<LoginedUser>();
  layout_ = std::make_shared<UserInfoControllerLayout>();
  view()->addSubview(layout_->m_InitView(self<UserInfoController>()));
  // A teacher has five rows, 70 + 4 × 50 = 270 points. The button therefore moves up from the
  // layout's 335, which sits below six rows ending at 320, and keeps the same 15-point gap.
  if (loginedUser->isTeacher()) StyleUtil::setViewTop(layout_->modifyBtn, 285);
  if (loginedUser->isOpenUser()) layout_->modifyBtn->setHidden(true);
  layout_->tableView->reloadData();
}

void UserInfoController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  platform::Analytics::shared().beginLogPageView(kPageName);
}

void UserInfoController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(kPageName);
}

std::string UserInfoController::getRelationDesc(int64_t code) {
  switch (code) {
    case 51:
      return "爸爸";
    case 52:
      return "妈妈";
    case 60:
      return "爷爷";
    case 61:
      return "奶奶";
    case 62:
      return "姥爷";
    case 63:
      return "姥姥";
    case 70:
      return "兄弟姐妹";
    default:
      return "亲友";
  }
}

int UserInfoController::relationCodeForRow(int row) {
  return row >= 0 && row < 6 ? kRelationCodes[row] : 51;
}

std::vector<std::pair<std::string, std::string>> UserInfoController::rows() const {
  const auto& u = *loginedUser;
  auto v = [](const LoginedUser::Text& t) { return t.value_or(""); };
  std::vector<std::pair<std::string, std::string>> out = {{"头像：", ""}};
  // Open users get no account row, which shifts every later row up by one. A non-open parent has
  // the relation at index 2, and didSelectRow and modifyRelation rely on that index.
  if (!u.isOpenUser()) out.emplace_back("账号：", v(u.username));
  if (u.isParent()) {
    // The stored relation is text such as "61"; it is turned into a number and then into its
    // description.
    out.emplace_back("亲属关系：", getRelationDesc(StringUtils::toInteger(Json(v(u.relation)))));
    out.emplace_back("学生姓名：", v(u.studentName));
  } else {
    out.emplace_back("姓名：", v(u.name));
  }
  out.emplace_back("学校：", v(u.schoolName));
  out.emplace_back("手机：", v(u.phone));
  return out;
}

bool UserInfoController::hasRelationRow() const {
  // Open parents have the relation at row 1, not row 2, so they are excluded and a tap on row 2
  // opens nothing for them.
  return loginedUser->isParent() && !loginedUser->isOpenUser();
}

int UserInfoController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(rows().size());
}

std::shared_ptr<ui::TableViewCell> UserInfoController::cellForRow(ui::TableView&,
                                                                  ui::IndexPath ip) {
  // A new cell is built for every row, so the avatar-row changes below never carry over to other
  // rows.
  auto cell = std::make_shared<UserInfoCell>();
  const auto all = rows();
  if (ip.row < 0 || ip.row >= static_cast<int>(all.size())) return cell;
  cell->title->setText(all[ip.row].first);
  cell->value->setText(all[ip.row].second);
  if (ip.row == 0) {
    cell->value->setHidden(true);
    cell->rightIcon->setHidden(false);
    if (image160) {
      cell->rightIcon->setImage(image160);
    } else {
      cell->rightIcon->setImageNamed("icon_touxiang_default");
    }
    // Moves the separator, title and icon for the 70-point height that heightForRow gives row 0.
    // With the icon at 5, its 60 points leave 5 points above and 5 below.
    StyleUtil::setViewTop(cell->separator, 69.5);
    StyleUtil::setViewTop(cell->title, 27.5);
    StyleUtil::setViewTop(cell->rightIcon, 5);
  }
  return cell;
}

double UserInfoController::heightForRow(ui::TableView&, ui::IndexPath ip) {
  return ip.row == 0 ? 70 : 50;
}

void UserInfoController::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  table.deselectRow(ip, true);
  if (ip.row != 2 || !hasRelationRow()) return;
  // Each of the three views is toggled, so a second tap on the row closes the picker again and
  // brings the button back.
  layout_->pickerView->setHidden(!layout_->pickerView->isHidden());
  layout_->pickerViewBar->setHidden(!layout_->pickerViewBar->isHidden());
  layout_->modifyBtn->setHidden(!layout_->modifyBtn->isHidden());
}

int UserInfoController::numberOfRows(ui::PickerView&, int) { return 6; }

std::string UserInfoController::titleForRow(ui::PickerView&, int row, int) {
  return getRelationDesc(relationCodeForRow(row));
}

void UserInfoController::modifyBtnClick() {
  if (auto nav = navigationController()) nav->push(std::make_shared<ModifyPassword>(), true);
}

void UserInfoController::cancelBtnClick() {
  // This toggles rather than hides, so it closes the picker only while it is open. The success
  // path of the relation change calls it while the picker is showing.
  layout_->pickerView->setHidden(!layout_->pickerView->isHidden());
  layout_->pickerViewBar->setHidden(!layout_->pickerViewBar->isHidden());
  layout_->modifyBtn->setHidden(false);
}

void UserInfoController::modifyRelation() {
  // Example: the record holds 61. Picker row 3 maps to 61, whose text equals row 2's value, so no
  // alert appears and the picker stays open.
  const int code = relationCodeForRow(layout_->pickerView->selectedRow(0));
  const auto all = rows();
  if (all.size() > 2 && getRelationDesc(code) == all[2].second) return;
  auto alert =
      ui::AlertView::make("确定要修改亲属关系？", "", self<UserInfoController>(), "取消", {"确定"});
  // The chosen code travels with the alert as text and is read back when a button is pressed.
  alert->accessibilityValue = std::to_string(code);
  alert->show();
}

void UserInfoController::alertViewClickedButton(ui::AlertView& alert, int index) {
  // Index 1 is "确定". Any other button closes the picker, as the bar's cancel button does.
  if (index != 1) return cancelBtnClick();
  const int code = std::stoi(alert.accessibilityValue.empty() ? "51" : alert.accessibilityValue);
  std::weak_ptr<UserInfoController> weak = self<UserInfoController>();
  std::make_shared<SimpleTask>()->modifyRelation(
      code, [weak, code](bool ok, std::optional<Json> reply) {
        // The screen may have closed before the reply arrives. The toast and the record file are
        // still handled in that case.
        auto s = weak.lock();
        // On failure the picker is left open, so the user can pick again or cancel.
        if (!ServerReply::accepted(ok, reply)) {
          Toast::makeText(ServerReply::messageOf(reply).value_or("修改失败！"), ToastDurationLong);
          return;
        }
        if (s) {
          s->loginedUser->relation = std::to_string(code);
          s->layout_->tableView->reloadData();
          s->cancelBtnClick();
        }
        // Kept in the record file too, so the change survives a restart.
        if (auto current = LoginedUser::getLoginedUser()) {
          current->relation = std::to_string(code);
          LoginedUser::saveLoginedUserToFile(*current);
        }
        Toast::makeText(std::string("修改成功"), ToastDurationLong);
      });
}

void UserInfoController::tapAvatar() {
  // Without a head picture, the tap opens the photo menu instead of the viewer.
  if (loginedUser->headIcon.value_or("").empty()) return openMenu();
  auto browser = std::make_shared<ui::PhotoBrowser>();
  ui::BrowserPhoto photo;
  if (locationBigImg) {
    photo.image = locationBigImg;
  } else {
    photo.url = *loginedUser->headIcon;
  }
  browser->photos = {photo};
  browser->startIndex = 0;
  browser->showFrom(self<UserInfoController>());
}

void UserInfoController::openMenu() {
  auto sheet = ui::ActionSheet::make("", self<UserInfoController>(), "取消", std::nullopt,
                                     {"拍照", "从手机相册选择"});
  sheet->showInView(view());
}

void UserInfoController::willPresentActionSheet(ui::ActionSheet& sheet) {
  const auto grey = AppColor::sharedAppColor().colorWithString("#363636");
  for (size_t i = 0; i < sheet.buttons().size(); ++i) {
    sheet.buttonTitleColors[static_cast<int>(i)] = grey;
  }
  sheet.buttonFont = ui::Font::system(14);
}

void UserInfoController::actionSheetClickedButton(ui::ActionSheet& sheet, int index) {
  if (index == sheet.cancelButtonIndex()) return;
  if (index == 0) snapImage();
  if (index == 1) pickImage();
}

void UserInfoController::snapImage() {
  std::weak_ptr<UserInfoController> weak = self<UserInfoController>();
  // The picker opens on a later main-loop turn, not inside the sheet's callback. The weak
  // reference keeps a closed screen from opening it.
  platform::dispatchMain([weak] {
    if (auto s = weak.lock()) TavuAppUtils::openImagePicker(s, ui::ImageSource::Camera, true);
  });
}

void UserInfoController::pickImage() {
  std::weak_ptr<UserInfoController> weak = self<UserInfoController>();
  platform::dispatchMain([weak] {
    if (auto s = weak.lock()) TavuAppUtils::openImagePicker(s, ui::ImageSource::PhotoLibrary, true);
  });
}

void UserInfoController::imagePickerDidFinish(ui::ImagePickerController& picker,
                                              const ui::PickedMedia& media) {
  picker.dismiss(true);
  auto picture = media.editedImage ? media.editedImage : media.originalImage;
  if (!picture) return;
  // Only camera shots are also written to the photo album, and the result of that write is
  // ignored.
  if (media.source == ui::ImageSource::Camera) {
    platform::PhotoAlbum::shared().writeImage(*picture, [](bool, const std::string&) {});
  }
  uploadAvatar(picture);
}

std::optional<std::vector<std::string>> UserInfoController::saveAvatars(
    const std::string& userId, const ui::ImagePtr& picture) {
  // The id names a folder and files: one plain name only.
  if (!picture || !FileUtil::isPlainName(userId) || userId.find('\\') != std::string::npos) {
    return std::nullopt;
  }
  // Per the tests, for user 30002 the files end up as 30002/upload/30002/30002_160.jpg and so on,
  // below the documents folder.
  auto dir = FileUtil::getCacheDir(userId, "upload");
  if (!dir) return std::nullopt;
  const std::string folder = *dir + "/" + userId;
  if (!FileUtil::mkdirs(folder)) return std::nullopt;
  // Each entry pairs a suffix with its longest-side box, and this order is also the upload order.
  // "_160.jpg" is the 480 box and the plain ".jpg" is the 240 box.
  const std::pair<const char*, int> sizes[] = {
      {"_160.jpg", 480}, {".jpg", 240}, {"_60.jpg", 120}, {"_35.jpg", 105}};
  std::vector<std::string> paths;
  for (const auto& [suffix, box] : sizes) {
    auto scaled = ImageUtil::compress(picture, box, box);
    const std::string path = (FileUtil::documents() / folder / (userId + suffix)).string();
    // Stops at the first size that cannot be scaled or written. Files and members set for earlier
    // sizes stay as they are.
    if (!scaled || !FileUtil::saveImage(*scaled, path, 1.0)) return std::nullopt;
    // The 480 version becomes both the avatar row's image and the viewer's picture. Its local path
    // is the head picture until the upload reply replaces it.
    if (box == 480) {
      image160 = locationBigImg = scaled;
      loginedUser->headIcon = path;
    } else if (box == 240) {
      image80 = scaled;
    }
    paths.push_back(path);
  }
  return paths;
}

void UserInfoController::uploadAvatar(const ui::ImagePtr& picked) {
  // The loading view is dismissed on every path: here when saving fails, and as the first step of
  // the reply handler.
  LoadingView::show("保存中...");
  auto paths =
      saveAvatars(loginedUser->userId.value_or(""), ImageUtil::fixImageOrientation(picked));
  if (!paths) {
    LoadingView::dismiss();
    Toast::makeText(view(), std::string(kAvatarFailedText), ToastDurationLong);
    return;
  }
  std::vector<UploadFile> files;
  for (const auto& path : *paths) {
    // Each file is read back and decoded from disk, so the upload carries what was stored. A file
    // that fails to read or decode is skipped, leaving fewer than four parts.
    auto bytes = platform::readFile(path);
    auto decoded = bytes ? ui::Image::decode(*bytes) : ui::ImageResult{};
    if (!decoded) continue;
    files.push_back(
        UploadFile::image(decoded.image, std::filesystem::path(path).filename().string()));
  }
  const std::string accountId = loginedUser->accountId.value_or("");
  // The account id goes both into the signed query and into the form fields, and every file is
  // sent under the field name "fileItems".
  const std::string url =
      TavuApiHttpUrlString::signedUrl("/user/uploadAvatar.htm", {{"accountId", accountId}});
  std::weak_ptr<UserInfoController> weak = self<UserInfoController>();
  HttpRequest::sharedHttpRequest().upload(
      url, Json{{"accountId", accountId}, {"uploadName", "fileItems"}}, files,
      [weak](bool ok, std::optional<Json> reply) {
        LoadingView::dismiss();
        auto s = weak.lock();
        if (!s) return;
        if (!ServerReply::accepted(ok, reply)) {
          Toast::makeText(s->view(), ServerReply::messageOf(reply).value_or(kAvatarFailedText),
                          ToastDurationLong);
          return;
        }
        s->locationBigImg = s->image160;
        s->layout_->tableView->reloadData();  // the avatar row shows image160
        // This must run before the record copy below: it replaces headIcon with the server
        // address, and that address is what gets saved. The reply's message carries the address.
        s->clearAvatarCache(ServerReply::messageOf(reply));
        // Kept in the record file too, so the new avatar survives a restart.
        if (auto current = LoginedUser::getLoginedUser()) {
          current->headIcon = s->loginedUser->headIcon;
          LoginedUser::saveLoginedUserToFile(*current);
        }
        Toast::makeText(s->view(), std::string("头像设置成功！"), ToastDurationLong);
      });
}

void UserInfoController::clearAvatarCache(const std::optional<std::string>& address) {
  if (!address) return;
  const std::string& a = *address;
  const size_t at60 = a.find("_60.jpg");
  if (at60 == std::string::npos) return;
  std::string b = a;
  // Example: "/res/head/30002_60.jpg?v=1" becomes "/res/head/30002_160.jpg?v=1". Stepping by 8,
  // the replacement's length, keeps the loop from rescanning what it inserted.
  for (size_t pos = 0; (pos = b.find("_60.jpg", pos)) != std::string::npos; pos += 8) {
    b.replace(pos, 7, "_160.jpg");
  }
  // The cut versions drop everything after the suffix, giving "/res/head/30002_160.jpg" here and
  // "/res/head/30002_60.jpg" below.
  const std::string bCut = b.substr(0, b.find("_160.jpg") + 8);
  const std::string aCut = a.substr(0, at60 + 7);
  // When called from the upload reply, headIcon still holds the local 480 path that saveAvatars
  // set.
  const std::string current = loginedUser->headIcon.value_or("");
  auto& cache = platform::ImageCache::shared();
  for (const auto& k : {a, b, aCut, bCut, current}) cache.removeImage(k, true);
  // The new 480 picture is then stored as JPEG under the same five keys, so every address shows it
  // without a download.
  if (image160) {
    const std::string bytes = image160->jpegData(1.0).value_or("");
    for (const auto& k : {a, aCut, bCut, b, current}) cache.storeImage(k, bytes, true);
  }
  // The head picture becomes the 60-size server address without its query.
  loginedUser->headIcon = aCut;
}

}  // namespace ql
