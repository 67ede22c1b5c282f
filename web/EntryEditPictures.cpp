// The works screen's picture row: choosing pictures, their three files, the grid of tiles, the
// batch upload with a mark per picture, the retry of one picture and the photo browser.
#include <algorithm>

#include "foundation/FileUtil.h"
#include "foundation/HttpRequest.h"
#include "foundation/ServerReply.h"
#include "foundation/Toast.h"
#include "media/ImageUtil.h"
#include "platform/Json.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Indicators.h"
#include "web/EntryCategory.h"
#include "web/EntryEditCell.h"
#include "web/EntryEditTask.h"
#include "web/EntryEditViewController.h"
#include "web/EntryEditViewControllerLayout.h"

namespace ql {
namespace {

// Tiles are 60 points square on a 65-point step, four to a row. For example, tile 5 sits at x 65,
// y 65.
constexpr double kTile = 60, kStep = 65;
constexpr int kAddTileTag = 1000;
// A tile's children, found by position.
enum TileChild { kImage = 0, kBar = 1, kDelete = 2, kSuccess = 3, kFailure = 4 };

// Null when the tile is null or has too few children. This makes every helper below a no-op for a
// tile that is not there.
ui::View::Ptr child(const ui::View::Ptr& tile, TileChild which) {
  return tile && tile->subviews().size() > static_cast<size_t>(which) ? tile->subviews()[which]
                                                                      : nullptr;
}

std::shared_ptr<ui::PopUpProgressBar> barOf(const ui::View::Ptr& tile) {
  return std::dynamic_pointer_cast<ui::PopUpProgressBar>(child(tile, kBar));
}

// Only ShimmerView tiles sweep; any other view is left as it is.
void setSweep(const ui::View::Ptr& tile, bool on) {
  if (auto s = std::dynamic_pointer_cast<ui::ShimmerView>(tile)) s->shimmering = on;
}

// nullopt hides both marks, true shows only the success mark, and false shows only the failure
// mark.
void showMark(const ui::View::Ptr& tile, std::optional<bool> success) {
  if (auto v = child(tile, kSuccess)) v->setHidden(success != true);
  if (auto v = child(tile, kFailure)) v->setHidden(success != false);
}

}  // namespace

// Zero while no category is chosen, and the callers treat zero as no pictures allowed.
int EntryEditViewController::pictureLimit() const {
  const EntryCategory* c = category();
  return c ? c->pictureLimit : 0;
}

void EntryEditViewController::showPictureLimit() const {
  Toast::makeText("图片最多添加" + std::to_string(pictureLimit()) + "张");
}

// The checks run in order: no category shown, then a category that takes no pictures, then a full
// row. Only when all three pass does the picker open.
void EntryEditViewController::selectThePictures() {
  hidePicker();
  if (categoryShown_.empty()) {
    Toast::makeText("请选择活动类别");
  } else if (pictureLimit() == 0) {
    Toast::makeText("该活动不能上传图片");
  } else if (static_cast<int>(photoFiles120_.size()) >= pictureLimit()) {
    showPictureLimit();
  } else {
    pickImage();
  }
}

void EntryEditViewController::pickImage() {
  // The picker may choose only what is left. With a limit of 20 and 19 pictures, maximumCount is
  // 1.
  const int room = pictureLimit() - static_cast<int>(photoFiles120_.size());
  if (room <= 0) {
    showPictureLimit();
    return;
  }
  auto picker = std::make_shared<ui::MultiPhotoPickerController>();
  picker->maximumCount = room;
  picker->columns = 3;
  // The screen is the delegate, so its finish and cancel callbacks below are what dismiss the
  // picker.
  picker->setDelegate(self<EntryEditViewController>());
  present(picker, true);
}

void EntryEditViewController::multiPhotoPickerDidCancel(ui::MultiPhotoPickerController& picker) {
  picker.dismiss(true);
}

void EntryEditViewController::multiPhotoPickerDidFinish(ui::MultiPhotoPickerController& picker,
                                                        const std::vector<ui::ImagePtr>& pictures) {
  selectPhotosfiles(pictures);
  picker.dismiss(true);
}

void EntryEditViewController::selectPhotosfiles(const std::vector<ui::ImagePtr>& pictures) {
  // Pictures never change under a running upload: its answers find their tiles by position.
  if (submitting_ || pictures.empty()) return;
  // The limit applies to the combined set, so a pick that would pass it is refused whole. With 8
  // kept and 3 picked against a limit of 10, nothing is added.
  std::vector<ui::ImagePtr> all = photoFilesOri_;
  all.insert(all.end(), pictures.begin(), pictures.end());
  if (static_cast<int>(all.size()) > pictureLimit()) {
    showPictureLimit();
    return;
  }
  // Old and new pictures are processed again together. Files are renumbered from 1 and every
  // confirmation is dropped.
  handlePhotos4Upload(all);
  updateCell();
}

void EntryEditViewController::handlePhotos4Upload(const std::vector<ui::ImagePtr>& pictures) {
  if (pictures.empty()) return;
  deleteInWork("photos");
  const std::string folder = workFolder() + "/photos";
  FileUtil::mkdirs(folder);
  const auto dir = FileUtil::documents() / folder;
  // The four lists are rebuilt from scratch so that entry i in each belongs to the same picture,
  // whose files are numbered i + 1.
  photoFilesOri_.clear();
  photoFiles_.clear();
  photoFiles292_.clear();
  photoFiles120_.clear();
  int k = 0;
  for (const auto& original : pictures) {
    const std::string n = std::to_string(++k);
    // photoFilesOri_ keeps each picture as given, while the three sizes are made from the upright
    // copy.
    auto upright = ImageUtil::fixImageOrientation(original);
    photoFilesOri_.push_back(original);
    // The large size is saved at quality 0.3 and the squares at 0.6. By the tests, 900x1200
    // becomes 852x1136 and narrower pictures keep their size.
    auto large = ImageUtil::compress(upright, 852);
    auto square292 = ImageUtil::cutImage(upright, 292);
    auto square120 = ImageUtil::cutImage(upright, 120);
    // A size that comes back null writes no file but is still pushed, keeping the lists aligned.
    // uploadImages refuses to start while such a gap exists.
    if (large) FileUtil::saveImage(*large, (dir / (n + ".jpg")).string(), 0.3);
    if (square292) FileUtil::saveImage(*square292, (dir / (n + "_292.jpg")).string(), 0.6);
    if (square120) FileUtil::saveImage(*square120, (dir / (n + "_120.jpg")).string(), 0.6);
    photoFiles_.push_back(large);
    photoFiles292_.push_back(square292);
    photoFiles120_.push_back(square120);
  }
  picturesFetchFailed_ = false;
  clearConfirmations();
}

void EntryEditViewController::clearConfirmations() {
  // One false flag per picture, and imageUploaded_ drops with them.
  confirmed_.assign(photoFiles120_.size(), false);
  imageUploaded_ = false;
}

void EntryEditViewController::confirmPicture(size_t index) {
  // An out-of-range index sets nothing and only recomputes the flag. The flag is true only for a
  // non-empty list with every picture confirmed.
  if (index < confirmed_.size()) confirmed_[index] = true;
  imageUploaded_ = !confirmed_.empty() &&
                   std::all_of(confirmed_.begin(), confirmed_.end(), [](bool c) { return c; });
}

// Null for an index past the pictures or past the grid's subviews.
ui::View::Ptr EntryEditViewController::tileAt(size_t index) const {
  if (!imageGrid_ || index >= photoFiles120_.size() || index >= imageGrid_->subviews().size())
    return nullptr;
  return imageGrid_->subviews()[index];
}

void EntryEditViewController::updateCell() {
  // The grid is rebuilt on each call, so tile tags always equal current positions, including after
  // a deletion.
  if (imageGrid_) imageGrid_->removeFromSuperview();
  imageGrid_.reset();
  layout_->tableView->cellForRow({0, 3});  // make sure the row's cell exists
  auto cell = pictureCell_;
  // If row 3 still has no picture cell, nothing is built.
  if (!cell) return;
  const size_t n = photoFiles120_.size();
  // A modified entry with no pictures at all hides the upload button and builds no grid.
  if (isModify_ && imageCount == 0 && n == 0) {
    cell->uploadButton->setHidden(true);
    return;
  }
  const double W = ui::Screen::bounds().width();
  const int L = pictureLimit();
  const bool loading = isLoadingModify();
  // The height covers every row of tiles plus the add tile's slot. For 5 pictures it is 65 * 2 + 7
  // = 137.
  auto grid = std::make_shared<ui::View>(
      ui::Rect{54, 40, W - 54, kStep * static_cast<double>(n / 4 + 1) + 7});
  // Controls capture only a weak reference, so a tap after the screen is gone does nothing and the
  // controls never keep it alive.
  std::weak_ptr<EntryEditViewController> weak = self<EntryEditViewController>();
  for (size_t i = 0; i < n; ++i) {
    const int tag = static_cast<int>(i);
    auto tile = std::make_shared<ui::ShimmerView>(ui::Rect{
        kStep * static_cast<double>(i % 4), kStep * static_cast<double>(i / 4), kTile, kTile});
    tile->opacity = 0.5;
    tile->speed = 50;
    tile->setTag(tag);
    // Children must be added in TileChild order (content view first, then bar, delete, success,
    // failure), because every lookup goes by position.
    tile->setContentView(std::make_shared<ui::ImageView>(photoFiles120_[i]));
    tile->contentView->setFrame({0, 0, kTile, kTile});
    auto bar = std::make_shared<ui::PopUpProgressBar>(ui::Rect{0, 58, kTile, 2});
    bar->popUpFontName = "Futura-CondensedExtraBold";
    bar->popUpFontSize = 10;
    bar->popUpCornerRadius = 10;
    bar->setHidden(true);
    tile->addSubview(bar);
    auto remove = ui::Button::make({40, -5, 25, 25});
    remove->setImageNamed("icon_fazuoye_img_del_nor", ui::ControlState::Normal);
    remove->setImageNamed("icon_fazuoye_img_del_sel", ui::ControlState::Highlighted);
    remove->setTag(tag);
    // While a modified entry is loading, delete is hidden and the success mark shown instead.
    remove->setHidden(loading);
    remove->addAction(ui::ControlEvent::TouchUpInside, [weak, tag](ui::Control&) {
      if (auto s = weak.lock()) s->deleteCurrentPicture(tag);
    });
    tile->addSubview(remove);
    auto success = std::make_shared<ui::ImageView>(ui::Rect{40, -5, 25, 25});
    success->setImageNamed("icon_sucess");
    success->setHidden(!loading);
    tile->addSubview(success);
    auto failure = std::make_shared<ui::ImageView>(ui::Rect{40, -5, 25, 25});
    failure->setImageNamed("icon_fail");
    failure->setHidden(true);
    tile->addSubview(failure);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction([weak, tag](ui::GestureRecognizer&) {
      if (auto s = weak.lock()) s->imageCellTap(tag);
    });
    tile->addGestureRecognizer(tap);
    grid->addSubview(tile);
  }
  auto add = ui::Button::make(
      {kStep * static_cast<double>(n % 4), kStep * static_cast<double>(n / 4), kTile, kTile});
  add->setImageNamed("icon_hb_img_add_nor", ui::ControlState::Normal);
  add->setImageNamed("icon_hb_img_add_sel", ui::ControlState::Highlighted);
  add->setTag(kAddTileTag);
  // The add tile shows only for 1 to L - 1 pictures. At 0 the cell's own add button stands in, and
  // at L the row is full.
  add->setHidden(loading || n < 1 || static_cast<int>(n) > L - 1);
  add->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    if (auto s = weak.lock()) s->pickImage();
  });
  grid->addSubview(add);
  // With no pictures the grid is dropped and imageGrid_ stays null, which uploadImages and
  // cancelUpload check for.
  if (n > 0) {
    imageGrid_ = grid;
    cell->contentView()->addSubview(grid);
  }
  updateTableView();
  cell->addButton->setHidden(n > 0 || loading);
  cell->uploadButton->setHidden(n == 0 || loading);
  cell->uploadButton->setEnabled(true);
  cell->uploadButton->setTitle("上传", ui::ControlState::Normal);
  cell->cancelButton->setHidden(!(loading && n > 0));
  // The cell outlives each rebuild, so old targets are removed before the new actions are added.
  cell->uploadButton->removeAllTargets();
  cell->cancelButton->removeAllTargets();
  const bool modify = isModify_;
  // A modified entry first asks through the alert tagged 100; a new entry uploads at once.
  cell->uploadButton->addAction(ui::ControlEvent::TouchDown, [weak, modify](ui::Control&) {
    if (auto s = weak.lock()) modify ? s->uploadButtonClick() : s->uploadImages();
  });
  // loading is captured at build time. Cancel clears all pictures while loading, and otherwise
  // ends the finished batch and returns to editing.
  cell->cancelButton->addAction(ui::ControlEvent::TouchUpInside, [weak, loading](ui::Control&) {
    if (auto s = weak.lock()) loading ? s->removeAllPhots() : s->cancelUpload();
  });
}

void EntryEditViewController::deleteCurrentPicture(int tag) {
  // Refused during an upload, since answers find their tiles by position and an erase would shift
  // them.
  if (submitting_ || tag < 0) return;
  const size_t i = static_cast<size_t>(tag);
  // The same position is erased from all four lists so they stay aligned. updateCell then
  // renumbers the tags from 0.
  for (auto* list : {&photoFilesOri_, &photoFiles_, &photoFiles292_, &photoFiles120_}) {
    if (i < list->size()) list->erase(list->begin() + static_cast<long>(i));
  }
  picturesFetchFailed_ = false;
  clearConfirmations();
  updateCell();
}

void EntryEditViewController::removeAllPhots() {
  photoFilesOri_.clear();
  photoFiles_.clear();
  photoFiles292_.clear();
  photoFiles120_.clear();
  picturesFetchFailed_ = false;
  clearConfirmations();
  updateTableView();
}

void EntryEditViewController::dropPictures() {
  removeAllPhots();
  deleteInWork("photos");
}

void EntryEditViewController::uploadButtonClick() {
  auto alert = ui::AlertView::make("确定要上传吗？将会修改您已经上传的图片资源", "",
                                   self<EntryEditViewController>(), std::string("取消"), {"确定"});
  alert->tag = 100;
  alert->show();
}

void EntryEditViewController::alertViewClickedButton(ui::AlertView& alert, int index) {
  // Index 1 is the confirm button. Tag 100 is the picture alert, and any other tag leads to the
  // film conversion.
  if (index != 1) return;
  if (alert.tag == 100) {
    uploadImages();
  } else {
    convertMov2Mp4();
  }
}

void EntryEditViewController::uploadPicture(size_t index, std::function<void(bool)> done,
                                            std::function<void(int64_t, int64_t)> progress) {
  // k is index + 1, matching the names handlePhotos4Upload wrote. Picture 0 goes as 1_120.jpg,
  // 1_292.jpg and 1.jpg in one request.
  const std::string k = std::to_string(index + 1);
  std::vector<UploadFile> files = {UploadFile::image(photoFiles120_[index]),
                                   UploadFile::image(photoFiles292_[index]),
                                   UploadFile::image(photoFiles_[index])};
  // done receives ServerReply::accepted's verdict on the transport result and reply.
  EntryEditTask().uploadFiles(
      std::move(files), {k + "_120.jpg", k + "_292.jpg", k + ".jpg"}, getType(), accountId_,
      dataUuid_, std::move(progress),
      [done](bool ok, std::optional<Json> reply) { done(ServerReply::accepted(ok, reply)); });
}

void EntryEditViewController::uploadImages() {
  if (submitting_) return;
  // Set before any check so a second press cannot start a second batch; each early return clears
  // it again.
  submitting_ = true;
  num_ = successNum_ = uploadedNum_ = 0;
  auto cell = pictureCell_;
  const size_t n = photoFiles120_.size();
  if (n == 0 || !cell || !imageGrid_) {
    Toast::makeText("请选择图片");
    submitting_ = false;
    return;
  }
  auto addTile = imageGrid_->viewWithTag(kAddTileTag);
  // Records of the pictures not yet confirmed, all checked before anything is sent.
  epEntrys4upload_.clear();
  uploadIndexes_.clear();
  bool missing = false;
  for (size_t i = 0; i < n; ++i) {
    // Confirmed pictures are skipped, so a batch after partial failures resends only the failures.
    // N may therefore be 0.
    if (i < confirmed_.size() && confirmed_[i]) continue;
    const std::string k = std::to_string(i + 1);
    EpEntryFile record{k + ".jpg",        k + "_120.jpg",
                       k + "_292.jpg",    i < photoFiles_.size() ? photoFiles_[i] : nullptr,
                       photoFiles120_[i], i < photoFiles292_.size() ? photoFiles292_[i] : nullptr};
    missing = missing || !record.image || !record.image120 || !record.image292;
    epEntrys4upload_.push_back(record);
    uploadIndexes_.push_back(i);
  }
  // Any null size stops the batch before a request is sent. The button and the add tile are
  // restored.
  if (missing) {
    Toast::makeText("文件处理发生错误，请重新进入上传页面");
    cell->uploadButton->setTitle("上传", ui::ControlState::Normal);
    cell->uploadButton->setEnabled(true);
    if (addTile) addTile->setHidden(static_cast<int>(n) >= pictureLimit());
    submitting_ = false;
    return;
  }
  const int N = static_cast<int>(uploadIndexes_.size());
  std::weak_ptr<EntryEditViewController> weak = self<EntryEditViewController>();
  // finish is called after every answer but acts only when num_ reaches N. It then swaps the
  // upload button for cancel, ends submitting_ and reports the failures.
  auto finish = [weak, N] {
    auto s = weak.lock();
    if (!s || s->num_ != N) return;
    if (auto c = s->pictureCell_) {
      c->uploadButton->setEnabled(true);
      c->uploadButton->setHidden(true);
      c->uploadButton->setTitle("上传", ui::ControlState::Normal);
      c->cancelButton->setHidden(false);
      c->cancelButton->removeAllTargets();
      c->cancelButton->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto s2 = weak.lock()) s2->cancelUpload();
      });
    }
    s->submitting_ = false;
    if (s->successNum_ < N) {
      Toast::makeText(std::to_string(N - s->successNum_) + "张图片上传失败，点击图片可以重新上传",
                      ToastDurationLong);
    }
    s->confirmPicture(s->confirmed_.size());  // recompute the flag
  };
  cell->uploadButton->setTitle("上传中...", ui::ControlState::Disabled);
  cell->uploadButton->setEnabled(false);
  if (addTile) addTile->setHidden(true);
  // With nothing left to send, finish runs at once because num_ and N are both 0.
  if (N == 0) return finish();
  for (size_t i : uploadIndexes_) {
    auto tile = tileAt(i);
    setSweep(tile, true);
    if (auto d = child(tile, kDelete)) d->setHidden(true);
    if (auto bar = barOf(tile)) bar->setHidden(false);
    // counted makes each picture add to uploadedNum_ once, even if progress reports the full size
    // more than once. When all N are fully sent, the title moves to the processing text.
    auto counted = std::make_shared<bool>(false);
    uploadPicture(
        i,
        [weak, i, finish](bool ok) {
          auto s = weak.lock();
          if (!s) return;
          ++s->num_;
          auto t = s->tileAt(i);
          if (auto bar = barOf(t)) {
            bar->setHidden(true);
            bar->setProgress(0);
          }
          setSweep(t, false);
          // The mark lands on whatever tile is at position i, which is why pictures must not
          // change during a batch.
          showMark(t, ok);
          if (ok) {
            ++s->successNum_;
            s->confirmPicture(i);
          } else if (auto c = s->pictureCell_) {
            c->uploadButton->setEnabled(true);
          }
          finish();
        },
        [weak, i, N, counted](int64_t sent, int64_t total) {
          auto s = weak.lock();
          if (!s || total <= 0) return;
          if (auto bar = barOf(s->tileAt(i))) bar->setProgress(double(sent) / double(total), true);
          if (sent >= total && !*counted) {
            *counted = true;
            if (++s->uploadedNum_ == N && s->pictureCell_)
              s->pictureCell_->uploadButton->setTitle("处理中...", ui::ControlState::Disabled);
          }
        });
  }
}

void EntryEditViewController::imageCellTap(int tag) {
  auto tile = tag >= 0 ? tileAt(static_cast<size_t>(tag)) : nullptr;
  if (!tile) return;
  const size_t i = static_cast<size_t>(tag);
  auto failure = child(tile, kFailure);
  // A visible failure mark makes the tap a retry of that one picture; any other tap opens the
  // browser.
  if (failure && !failure->isHidden()) {
    // Retries share submitting_ with batches, so a tap during any upload is dropped.
    if (submitting_) return;
    submitting_ = true;
    if (auto bar = barOf(tile)) bar->setHidden(false);
    failure->setHidden(true);
    setSweep(tile, true);
    std::weak_ptr<EntryEditViewController> weak = self<EntryEditViewController>();
    uploadPicture(
        i,
        [weak, i](bool ok) {
          auto s = weak.lock();
          if (!s) return;
          auto t = s->tileAt(i);
          if (auto bar = barOf(t)) {
            bar->setHidden(true);
            bar->setProgress(0);
          }
          setSweep(t, false);
          // The retry clears submitting_ itself, and confirmPicture sets imageUploaded_ once the
          // last failure has gone through.
          s->submitting_ = false;
          showMark(t, ok);
          if (ok) {
            s->confirmPicture(i);
          } else {
            Toast::makeText("图片上传失败！", ToastDurationLong);
          }
        },
        [weak, i](int64_t sent, int64_t total) {
          auto s = weak.lock();
          if (!s || total <= 0) return;
          if (auto bar = barOf(s->tileAt(i))) bar->setProgress(double(sent) / double(total), true);
        });
    return;
  }
  auto browser = std::make_shared<ui::PhotoBrowser>();
  // The browser gets the large size, or null if that position has none.
  browser->photos.push_back({"", "", i < photoFiles_.size() ? photoFiles_[i] : nullptr});
  browser->sourceView = child(tile, kImage);
  browser->showFrom(self<EntryEditViewController>());
}

void EntryEditViewController::cancelUpload() {
  if (!imageGrid_ || photoFiles120_.empty()) return;
  // The add tile returns only while below the limit.
  if (auto add = imageGrid_->viewWithTag(kAddTileTag))
    add->setHidden(static_cast<int>(photoFiles120_.size()) >= pictureLimit());
  for (size_t i = 0; i < photoFiles120_.size(); ++i) {
    auto tile = tileAt(i);
    if (auto d = child(tile, kDelete)) d->setHidden(false);
    showMark(tile, std::nullopt);
  }
  if (auto c = pictureCell_) {
    c->cancelButton->setHidden(true);
    c->uploadButton->setHidden(false);
    c->uploadButton->setEnabled(true);
  }
  // Every confirmation is dropped, so the next batch sends all pictures again.
  clearConfirmations();
}

}  // namespace ql
