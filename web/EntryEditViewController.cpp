/*
 * Drives the form for handing in a work. On load it builds the layout and checks that the
 * logged-in record matches the link and that any work id is plain; it then either starts a new
 * work id or restores the category and attribute of an existing work and fetches its files. A
 * five-row table shows category, attribute, video, pictures and introduction, and updateTableView
 * resizes the table, line, submit button and scroll content from the picture count and video
 * orientation. The category chooser and the introduction editor write back into this screen, and
 * each viewDidAppear runs a return check that accepts or clears the chosen category. Submission
 * checks the form against the category's needs and sends an add or modify request; on success it
 * clears the media and the work's files and opens the entry list page.
 */
#include "web/EntryEditViewController.h"

#include <algorithm>
#include <cctype>

#include "foundation/AppColor.h"
#include "foundation/FileUtil.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "foundation/Utf16.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"
#include "platform/ui/NavigationController.h"
#include "store/LoginedUser.h"
#include "web/EntryCategory.h"
#include "web/EntryEditCell.h"
#include "web/EntryEditTask.h"
#include "web/EntryEditViewControllerLayout.h"
#include "web/EntryIntroViewController.h"
#include "web/EntryTypeViewController.h"

namespace ql {
namespace {

// Row heights of the form; rows 2 and 3 grow with their media.
constexpr double kRowHeight = 44;

// Height of row 3 for n pictures rises 65 per four more pictures (116, 181, 246, 311), then 371
// for 16 to 20; for example 5 pictures give 181. Zero pictures and more than 20 both fall back to
// a plain row.
double pictureRowHeight(size_t n) {
  if (n == 0) return kRowHeight;
  if (n <= 3) return 116;
  if (n <= 7) return 181;
  if (n <= 11) return 246;
  if (n <= 15) return 311;
  if (n <= 20) return 371;
  return kRowHeight;
}

// Table height for n pictures, in the same steps as pictureRowHeight plus 176 for the other four
// plain rows; for example 5 pictures give 181 + 176 = 357. Above 15 it stays 547.
double pictureTablePart(size_t n) {
  if (n == 0) return EntryEditViewControllerLayout::kEmptyTableHeight;
  if (n <= 3) return 292;
  if (n <= 7) return 357;
  if (n <= 11) return 422;
  if (n <= 15) return 487;
  return 547;
}

// True for rotations 0 and 180, which take the shorter video layout: 123 instead of 176 for the
// row and 79 instead of 132 added to the table.
bool landscape(int degrees) { return degrees == 0 || degrees == 180; }

// A work id from a link names a folder that is later deleted: letters and digits only.
bool plainWorkId(const std::string& id) {
  // Empty ids and ids over 64 characters fail. The cast to unsigned char keeps isalnum's argument
  // in range for bytes above 127.
  return !id.empty() && id.size() <= 64 &&
         std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c); });
}

}  // namespace

EntryEditViewController::~EntryEditViewController() = default;

// An unknown code gives an empty name, which viewDidLoad treats as a work this client cannot show.
std::string EntryEditViewController::categoryName(int code) {
  const EntryCategory* c = EntryCategory::byCode(code);
  return c ? c->name : "";
}

// Gives the code as a decimal string so it can be compared with the entries split from `types`; an
// unknown name gives an empty string.
std::string EntryEditViewController::getType2(const std::string& name) {
  const EntryCategory* c = EntryCategory::byName(name);
  return c ? std::to_string(c->code) : "";
}

int EntryEditViewController::getType() const {
  const EntryCategory* c = category();
  return c ? c->code : 0;
}

// The attribute code is its 1-based position in attributes(), so the second attribute gives 2;
// nothing shown or an unknown name gives 0. viewDidLoad maps `group` back the same way.
int EntryEditViewController::getGroupType() const {
  const auto& names = EntryCategory::attributes();
  auto it = std::find(names.begin(), names.end(), attributeShown_);
  return it == names.end() ? 0 : static_cast<int>(it - names.begin()) + 1;
}

const EntryCategory* EntryEditViewController::category() const {
  return EntryCategory::byName(categoryShown_);
}

std::string EntryEditViewController::workFolder() const {
  return accountId_ + "/" + kFolderType + "/" + dataUuid_;
}

// The link's id may equal either the record's account id or its user id, and the record must be
// auto-login. accountId_ is always taken from the record. A mismatch fails silently, a malformed
// work id fails with a toast, and otherwise the result depends on whether the account's cache
// folder can be obtained.
bool EntryEditViewController::checkAndLogin() {
  // The link names the account; the work is handed in for the logged-in record only.
  auto user = LoginedUser::getLoginedUser();
  const bool matches =
      user && user->isAutoLogin() && !userId.empty() &&
      (user->accountId.value_or("") == userId || user->userId.value_or("") == userId);
  // When matches is true, user is non-null, so the dereference after the || is reached only with a
  // user.
  if (!matches || user->accountId.value_or("").empty()) {
    QL_LOGI("works screen opened without the account it names; closing");
    return false;
  }
  accountId_ = *user->accountId;
  if (!uuid.empty() && !plainWorkId(uuid)) {
    Toast::makeText("作品信息有误");
    return false;
  }
  return FileUtil::getCacheDir(accountId_, kFolderType).has_value();
}

// The pop is deferred to the main loop and guarded by the weak pointer and the top check, so it
// removes only this screen and does nothing if the screen is gone or another screen is on top.
void EntryEditViewController::close() {
  std::weak_ptr<EntryEditViewController> weak = self<EntryEditViewController>();
  platform::dispatchMain([weak] {
    auto s = weak.lock();
    auto nav = s ? s->navigationController() : nullptr;
    if (nav && nav->topViewController() == s) nav->pop(false);
  });
}

void EntryEditViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  setTitle("作品上传");
  for (const auto& c : EntryCategory::all()) nameArray_.push_back(c.name);
  propertiesArray_ = EntryCategory::attributes();
  // The layout is built before the login check so that a screen that closes at once still has its
  // views.
  layout_ = std::make_shared<EntryEditViewControllerLayout>();
  view()->addSubview(layout_->m_InitView(self<EntryEditViewController>()));
  tableBuilt_ = true;
  // A failed split leaves the list empty, so no category passes the return check for a new work.
  typesArrary_ = StringUtils::split(types, ",").value_or(std::vector<std::string>{});
  if (!checkAndLogin()) {
    close();
    return;
  }
  if (uuid.empty()) {
    dataUuid_ = TavuAppUtils::getUUID();
    updateTableView();
    return;
  }
  dataUuid_ = uuid;
  // isFirstLoad_ keeps the media rows in their loading state. The uploaded flags let
  // submitBtnClick's upload checks pass for the work's existing files.
  isModify_ = videoUploaded_ = imageUploaded_ = isFirstLoad_ = true;
  typeString_ = categoryShown_ = categoryName(type);
  const auto& attributes = EntryCategory::attributes();
  // For example, group 2 picks attributes[1]. Zero or an out-of-range group leaves the attribute
  // empty for the user to pick.
  groupTypeString_ = group >= 1 && group <= static_cast<int>(attributes.size())
                         ? attributes[group - 1]
                         : std::string();
  attributeShown_ = groupTypeString_;
  layout_->tableView->reloadData();
  if (typeString_.empty()) {
    // A code this client does not know: nothing to show or fetch; the user cannot submit.
    Toast::makeText("作品信息有误");
    isFirstLoad_ = false;
    updateTableView();
    return;
  }
  initFiles4Modify();
}

void EntryEditViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  returnCheck();
}

// Runs on every appearance, including the return from the chooser and the editor, and only once
// the table exists and an account is set. For a new work, the chosen category's code must still be
// in typesArrary_, or the choice is cleared. If the category differs from the one shown, the media
// and the introduction are dropped.
void EntryEditViewController::returnCheck() {
  if (!tableBuilt_ || accountId_.empty()) return;
  if (!typeString_.empty() && !isModify_) {
    const std::string code = getType2(typeString_);
    if (std::find(typesArrary_.begin(), typesArrary_.end(), code) == typesArrary_.end()) {
      typeString_.clear();
      categoryShown_.clear();
      layout_->tableView->reloadData();
      Toast::makeText("您已提交过该类型的作品了");
      return;
    }
    if (typeString_ != categoryShown_) {
      const bool hadPictures = !photoFiles120_.empty();
      if (hadPictures) dropPictures();
      if (!videoFiles_.empty()) dropVideo();
      // A new id is taken only when pictures existed, and newWorkId deletes the old id's folder
      // with them.
      if (hadPictures) newWorkId();
      content.clear();
    }
    categoryShown_ = typeString_;
    updateTableView();
  }
  if (!content.empty()) {
    // The two categories named here always lose any introduction.
    if (categoryShown_ == "紫阳花" || categoryShown_ == "三色堇") content.clear();
    reloadRow(4);
  }
}

// Only when isPopController reports that the screen is leaving: the shared flag stops a running
// export before the video and photos folders of the work are deleted.
void EntryEditViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  if (isPopController() && !accountId_.empty()) {
    exportCancel_->store(true);
    deleteInWork("video");
    deleteInWork("photos");
  }
}

// Returns false without an account or a work id, so the path never loses a part and points higher
// up. Deletion is confined to the documents folder.
bool EntryEditViewController::deleteInWork(const std::string& relativeToWork) const {
  if (accountId_.empty() || dataUuid_.empty()) return false;
  FileUtil::Confinement rules;
  rules.root = FileUtil::documents();
  return FileUtil::deleteConfinedPath(FileUtil::documents() / workFolder(), relativeToWork, rules);
}

// Deletes the folder named by the current id, as a folder entry under the account's upload4Ep,
// confined to the documents folder, before taking a fresh id.
void EntryEditViewController::newWorkId() {
  // The old work's folder goes with its id.
  const std::filesystem::path old = FileUtil::documents() / accountId_ / kFolderType;
  FileUtil::deleteConfinedPath(
      old, dataUuid_, FileUtil::Confinement{{}, FileUtil::documents(), FileUtil::Entry::Folder});
  dataUuid_ = TavuAppUtils::getUUID();
}

std::shared_ptr<EntryEditCell> EntryEditViewController::cellAt(int row) const {
  if (!layout_) return nullptr;
  // Null before the layout exists or when the table gives no EntryEditCell for the row.
  return std::dynamic_pointer_cast<EntryEditCell>(layout_->tableView->cellForRow({0, row}));
}

void EntryEditViewController::reloadRow(int row) {
  layout_->tableView->reloadRows({{0, row}}, ui::RowAnimation::None);
}

void EntryEditViewController::hidePicker() {
  if (layout_->picker) layout_->picker->setHidden(true);
  layout_->pickerBar->setHidden(true);
}

// One section of five fixed rows: 0 category, 1 attribute, 2 video, 3 pictures, 4 introduction.
int EntryEditViewController::numberOfRows(ui::TableView&, int) { return 5; }

std::shared_ptr<ui::TableViewCell> EntryEditViewController::cellForRow(ui::TableView&,
                                                                       ui::IndexPath ip) {
  static const char* const kIcons[] = {"icon_hb_hdlb", "icon_hb_zpsx", "icon_hb_sp", "icon_hb_tp",
                                       "icon_hb_zpjj"};
  static const char* const kTitles[] = {"活动类别", "作品属性", "视频", "图片", "作品简介"};
  // Clamping keeps every index into kIcons and kTitles in range.
  const int row = std::clamp(ip.row, 0, 4);
  // The media rows keep their cell while they hold media, so the grid and the video survive a
  // reload of the form.
  auto& kept = row == 2 ? videoCell_ : pictureCell_;
  // For rows 0, 1 and 4, `kept` names pictureCell_ but is neither read nor replaced.
  if ((row == 2 || row == 3) && kept) return kept;
  auto cell = std::make_shared<EntryEditCell>(ui::CellStyle::Default, "");
  cell->selectionStyle = ui::SelectionStyle::None;
  cell->icon->setImageNamed(kIcons[row]);
  cell->title->setText(kTitles[row]);
  cell->addButton->setHidden(row == 0 || row == 1 || row == 4);
  cell->editLabel->setHidden(row != 4);
  cell->actLabel->setHidden(row >= 2);
  if (row == 0 || row == 1 || row == 4)
    cell->accessoryType = ui::AccessoryType::DisclosureIndicator;
  if (row == 0) cell->actLabel->setText(categoryShown_);
  if (row == 1) cell->actLabel->setText(attributeShown_);
  if (row == 4) cell->editLabel->setText(content);
  if (row == 2 || row == 3) {
    std::weak_ptr<EntryEditViewController> weak = self<EntryEditViewController>();
    // The weak capture keeps the kept cell from holding the screen alive.
    cell->addButton->addAction(ui::ControlEvent::TouchUpInside, [weak, row](ui::Control&) {
      if (auto s = weak.lock()) row == 2 ? s->selectTheVideo() : s->selectThePictures();
    });
    // While an existing work's files load, the add button is replaced by a disabled loading
    // button. didSelectRow reads that disabled state to ignore taps.
    if (isLoadingModify()) {
      cell->addButton->setHidden(true);
      cell->uploadButton->setHidden(false);
      cell->uploadButton->setEnabled(false);
      cell->uploadButton->setTitle("加载中...", ui::ControlState::Disabled);
    }
    kept = cell;
  }
  return cell;
}

double EntryEditViewController::heightForRow(ui::TableView&, ui::IndexPath ip) {
  if (ip.row == 2) {
    if (videoFiles_.empty()) return kRowHeight;
    // These values are the plain 44 plus the 79 or 132 that updateTableView adds to the table for
    // a video.
    return landscape(degress_) ? 123 : 176;
  }
  if (ip.row == 3) return pictureRowHeight(photoFiles120_.size());
  return kRowHeight;
}

// Example: 5 pictures and a landscape video give a height of 357 + 79 = 436, a submit button at y
// 466 and a content height of 590. Empty media release their kept cells so that the next
// cellForRow builds fresh ones.
void EntryEditViewController::updateTableView() {
  if (!layout_) return;
  const double W = ui::Screen::bounds().width();
  double height = pictureTablePart(photoFiles120_.size());
  if (!videoFiles_.empty()) height += landscape(degress_) ? 79 : 132;
  auto& l = *layout_;
  l.tableView->setFrame({0, EntryEditViewControllerLayout::kTableTop, W, height});
  l.line->setFrame({0, EntryEditViewControllerLayout::kTableTop + height - 1, W, 1});
  auto f = l.submitButton->frame();
  l.submitButton->setFrame({f.x(), height + 30, f.width(), f.height()});
  reloadRow(4);
  l.container->setContentSize({W, height + 154});
  if (photoFiles120_.empty()) {
    if (imageGrid_) imageGrid_->removeFromSuperview();
    imageGrid_.reset();
    pictureCell_.reset();
    reloadRow(3);
  }
  if (videoFiles_.empty()) {
    if (videoContainer_) videoContainer_->removeFromSuperview();
    videoContainer_.reset();
    videoCell_.reset();
    reloadRow(2);
  }
  l.tableView->reloadData();
}

void EntryEditViewController::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  table.deselectRow(ip, false);
  // Rows taller than a plain row hold media, and taps on them are ignored here.
  if (heightForRow(table, ip) > kRowHeight) return;
  auto cell = cellAt(ip.row);
  if ((ip.row == 2 || ip.row == 3) && cell && !cell->uploadButton->isHidden() &&
      !cell->uploadButton->isEnabled())
    return;
  auto nav = navigationController();
  switch (ip.row) {
    case 0: {
      // A changed work keeps its category. Choosing a category again clears the attribute, because
      // the picker's rows depend on the category.
      if (isModify_) return;
      attributeShown_.clear();
      reloadRow(1);
      hidePicker();
      auto chooser = std::make_shared<EntryTypeViewController>();
      chooser->editEiewController = self<EntryEditViewController>();
      if (nav) nav->push(chooser, true);
      return;
    }
    case 1:
      selectEntryPropertyCell();
      return;
    case 2:
      selectTheVideo();
      return;
    case 3:
      selectThePictures();
      return;
    default: {
      hidePicker();
      if (categoryShown_.empty()) {
        Toast::makeText("请选择活动类别");
      } else if (!category()->introLimit) {
        Toast::makeText("该活动不能上传文字");
      } else {
        auto editor = std::make_shared<EntryIntroViewController>();
        editor->viewController = self<EntryEditViewController>();
        editor->content = content;
        if (nav) nav->push(editor, true);
      }
    }
  }
}

int EntryEditViewController::numberOfRows(ui::PickerView&, int) {
  const EntryCategory* c = category();
  // A personalOnly category offers only the first attribute.
  return c && c->personalOnly ? 1 : static_cast<int>(propertiesArray_.size());
}

std::string EntryEditViewController::titleForRow(ui::PickerView&, int row, int) {
  return row >= 0 && row < static_cast<int>(propertiesArray_.size()) ? propertiesArray_[row] : "";
}

void EntryEditViewController::selectEntryPropertyCell() {
  if (categoryShown_.empty()) {
    Toast::makeText("请选择活动类别", ToastPositionMiddle);
    return;
  }
  // The picker is rebuilt on each opening, and old targets are removed first so that handlers do
  // not pile up across openings.
  auto picker = layout_->makePicker(self<EntryEditViewController>());
  layout_->pickerBar->setHidden(false);
  std::weak_ptr<EntryEditViewController> weak = self<EntryEditViewController>();
  layout_->pickerConfirm->removeAllTargets();
  layout_->pickerConfirm->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    auto s = weak.lock();
    if (!s || !s->layout_->picker) return;
    s->attributeShown_ = s->titleForRow(*s->layout_->picker, s->layout_->picker->selectedRow(0), 0);
    s->reloadRow(1);
    s->hidePicker();
  });
  layout_->pickerCancel->removeAllTargets();
  layout_->pickerCancel->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    if (auto s = weak.lock()) s->hidePicker();
  });
}

void EntryEditViewController::submitBtnClick() {
  if (submitting_) return;
  // The busy flag is set before the checks. Every refusal goes through refuse, or through the
  // explicit reset, so a refused tap does not lock the button.
  submitting_ = true;
  auto refuse = [this](const char* text, ToastPosition position = ToastPositionBottom) {
    Toast::makeText(text, position);
    submitting_ = false;
  };
  const EntryCategory* c = category();
  if (!c) return refuse("请选择活动类别");
  if (attributeShown_.empty()) return refuse("请选择作品属性");
  // Files the link names that could not be fetched still stand until the user changes them.
  const bool keptVideo = videoFetchFailed_ && videoCount > 0;
  const bool keptPictures = picturesFetchFailed_ && imageCount > 0;
  if (c->video && videoFiles_.empty() && !keptVideo) return refuse("请选择视频");
  if (c->pictureLimit > 0 && photoFiles120_.empty() && !keptPictures) return refuse("请选择图片");
  if (c->introLimit > 0) {
    if (content.empty()) return refuse("作品简介不能为空");
    // The length is counted in UTF-16 units against the category's limit.
    if (Utf16::length(content) > c->introLimit) {
      Toast::makeText("字数不能超过" + std::to_string(c->introLimit), ToastPositionMiddle);
      submitting_ = false;
      return;
    }
  }
  if (!videoFiles_.empty() && !videoUploaded_) return refuse("请上传视频");
  if (!photoFiles120_.empty() && !imageUploaded_) return refuse("请上传图片");
  LoadingView::show("提交中...");
  // A work whose files could not all be fetched keeps the counts it was handed in with.
  const int images = picturesFetchFailed_ ? imageCount : static_cast<int>(photoFiles_.size());
  const int videos = videoFetchFailed_ ? videoCount : static_cast<int>(videoFiles_.size());
  std::weak_ptr<EntryEditViewController> weak = self<EntryEditViewController>();
  // The loading view is dismissed even if the screen is gone. The server's "error" text is shown
  // when it is non-empty, and a generic message otherwise.
  auto answer = [weak](bool ok, std::optional<Json> reply) {
    auto s = weak.lock();
    LoadingView::dismiss();
    if (!s) return;
    s->submitting_ = false;
    if (ServerReply::accepted(ok, reply)) {
      s->handleSubmitSuccess();
      return;
    }
    const auto error =
        reply && reply->is_object() ? StringUtils::memberText(*reply, "error") : std::nullopt;
    Toast::makeText(error && !error->empty() ? *error : std::string("提交失败，请检查网络！"));
  };
  // The introduction is sent only for categories that take one.
  const std::string text = c->introLimit > 0 ? content : std::string();
  EntryEditTask task;
  if (isModify_) {
    task.modifyEpEntry(accountId_, dataUuid_, c->code, getGroupType(), images, videos, text,
                       answer);
  } else {
    task.addEpEntry(accountId_, dataUuid_, c->code, getGroupType(), images, videos, text, answer);
  }
}

// The submitted code is read before the media are dropped and is then removed from typesArrary_,
// so the return check refuses that category afterwards. A fresh work id and cleared flags leave
// the form ready for a new work.
void EntryEditViewController::handleSubmitSuccess() {
  Toast::makeText("保存成功");
  const int submitted = getType();
  if (!photoFiles120_.empty()) dropPictures();
  if (!videoFiles_.empty()) dropVideo();
  deleteInWork("video");
  deleteInWork("photos");
  dataUuid_ = TavuAppUtils::getUUID();
  videoUploaded_ = imageUploaded_ = false;
  picturesFetchFailed_ = videoFetchFailed_ = false;
  types.clear();
  const std::string code = std::to_string(submitted);
  typesArrary_.erase(std::remove(typesArrary_.begin(), typesArrary_.end(), code),
                     typesArrary_.end());
  updateTableView();
  uploadMyEntryList();
}

void EntryEditViewController::uploadMyEntryList() {
  // The fixed part stays as written: the page runs "action" undecoded.
  const std::string url = platform::Config::shared().string(platform::Config::kPortal) +
                          kMyEntryListPath + "&userId=" + StringUtils::urlEncode(accountId_);
  TavuAppUtils::pushBrowserController(navigationController(), url, std::string("我的作品"));
}

}  // namespace ql
