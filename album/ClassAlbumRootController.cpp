/*
 * Drives the class album screen: a cover slideshow above a day pager, filled first from the local
 * store and then from the server's list, plus a camera menu that adds entries. loadData shows
 * stored entries and cached covers at once; reloadData asks for the list, and listAnswered
 * rebuilds the covers, pads the day list and hands the reply to updateData. updateData merges
 * entries, drops stored ones the server no longer lists and prunes old days. Covers rotate on a
 * repeating main-loop timer through changeSlide, which tries bundled images, then the disk cache,
 * then the network. New photos and videos go through sendPhotoAndVideo, which stores the entry as
 * local, adds it to today's counts, shows it on the pager and uploads it; timer, download and
 * request callbacks hold the controller weakly.
 */
#include "album/ClassAlbumRootController.h"

#include <algorithm>
#include <set>

#include "album/ClassAlbumCollection.h"
#include "album/ClassAlbumCollectionCell.h"
#include "album/ClassAlbumTask.h"
#include "album/ClassAlbumUtils.h"
#include "album/PaperBuble.h"
#include "album/PhotoCell.h"
#include "foundation/DateUtils.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "media/ImageUtil.h"
#include "media/VideoCamera.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/services/ImageCache.h"
#include "platform/services/ImageDownloader.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "store/AppHooks.h"
#include "store/CacheKeys.h"
#include "store/CacheUtils.h"
#include "store/ClassAlbumDao.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

using Counts = ClassAlbumCollection::Counts;
// The order of the four count keys in each count record; countsOf copies exactly these keys from a
// day object.
constexpr const char* kCountKeys[] = {"all", "teacher", "parent", "self"};
// Bundled pictures shown when a list reply names no usable cover.
const std::vector<std::string> kDefaultCovers = {"img_01.png", "img_02.png", "img_03.png"};

// Suffix test that tells the recorder's cover (.jpg) from its film (.mp4).
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A name the resource registry may list: one plain file name, never a path.
bool isPlainName(const std::string& s) {
  // Rejecting "." and "..", and any slash or backslash, keeps a cover name from reaching the
  // bundled-image lookup as a path.
  return !s.empty() && s != "." && s != ".." && s.find_first_of("/\\") == std::string::npos;
}

// A case-sensitive prefix test; only names that pass it are downloaded when neither the bundle nor
// the disk cache holds them.
bool isWebAddress(const std::string& s) {
  return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
}

// A count record of a day object or reply: the four counts as texts, "0" when missing.
std::shared_ptr<Json> countsOf(const Json& object) {
  // A day object holding only "all" and "self" yields a record whose "teacher" and "parent" are
  // "0".
  auto record = std::make_shared<Json>(Json::object());
  for (const char* key : kCountKeys)
    (*record)[key] = StringUtils::memberText(object, key).value_or("0");
  return record;
}

void addOne(Json& record, const char* key) {
  // A missing key counts from "0", and the sum is stored back as text so the record keeps the form
  // countsOf builds; for example "4" becomes "5".
  const int64_t n = StringUtils::toInteger(record.value(key, Json("0")));
  record[key] = fmt::format("{}", n + 1);
}

}  // namespace

ClassAlbumRootController::~ClassAlbumRootController() {
  // Stops the repeating slide timer; its callback also invalidates itself once the weak pointer
  // fails.
  if (timer_) timer_->invalidate();
}

// Cover names are cached per class, so each class album keeps its own slideshow.
std::string ClassAlbumRootController::coverKey() const { return CacheKeys::photoCover(classId); }

void ClassAlbumRootController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Lets the help bubble open on the first tap.
  toogle = true;
  loginedUser_ = LoginedUser::getLoginedUser();
  itemId2item.clear();
  galleryImages.clear();
  // The pager is made and sized before loadData, which fills its dateArray and reloads it.
  classAlbumCollection = ClassAlbumCollection::make(classId);
  classAlbumCollection->view()->setFrame(view()->bounds());
  loadData();
  slide = 0;
  // Cached covers found by loadData start the slideshow before buildViews runs; showCover does
  // nothing while coverView is unset, though changeSlide still advances slide.
  buildViews();
  std::weak_ptr<ClassAlbumRootController> weak = self<ClassAlbumRootController>();
  // A one-shot request shortly after loading; the weak pointer lets a controller closed in the
  // meantime skip it.
  platform::MainLoop::main().schedule(kReloadDelay, false, [weak](platform::Timer&) {
    if (auto me = weak.lock()) me->reloadData(me->coverKey());
  });
}

void ClassAlbumRootController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // The bar and status bar stay hidden while the album shows, and viewDidDisappear restores both.
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
  ui::StatusBar::shared().setHidden(true, false);
  classAlbumCollection->viewWillAppear(animated);
  // The video camera sets this through setIsRecordingSuccess; it is cleared first so a later
  // appearance does not send the same film again.
  if (isRecordingSuccess) {
    isRecordingSuccess = false;
    // Video entries take their files from pics4Video, so no pictures are passed.
    sendPhotoAndVideo(EntryType::Video, {});
  }
}

void ClassAlbumRootController::viewDidDisappear(bool animated) {
  BaseViewController::viewDidDisappear(animated);
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
  ui::StatusBar::shared().setHidden(false, false);
}

// --- loading --------------------------------------------------------------------------------

void ClassAlbumRootController::loadData() {
  LoadingView::show();
  auto cached = CacheUtils::sharedInstance().get(coverKey());
  // Only a vector of strings counts; any other cached value is ignored, and the slideshow waits
  // for the server reply.
  if (auto covers = std::any_cast<std::vector<std::string>>(&cached)) {
    galleryImages = *covers;
    startTimer();
  }
  // With nothing stored, the server list is requested at once and the pager keeps its empty day
  // list.
  const auto stored = ClassAlbumDao::findAllByClassId(classId);
  itemIds.clear();
  if (stored.empty()) {
    reloadData(coverKey());
    LoadingView::dismiss();
    return;
  }
  std::vector<std::string> days;
  for (const auto& item : stored) {
    // Entries that lack a time or an id are neither shown nor put in itemIds, so updateData's
    // deletion pass does not see them.
    if (!item.creationTime || !item.uuid) continue;
    const auto day = DateUtils::date2StringByDay(*item.creationTime);
    // Days are taken in the store's order and capped at kShownDays distinct days, but every valid
    // entry still enters itemId2item and itemIds.
    if (std::find(days.begin(), days.end(), day) == days.end() && days.size() < kShownDays)
      days.push_back(day);
    itemId2item[*item.uuid] = item;
    itemIds.push_back(*item.uuid);
  }
  classAlbumCollection->dateArray = days;
  classAlbumCollection->reload();
  LoadingView::dismiss();
}

// The cover key argument is not used; the request lists the class's entries up to the current
// second, kListCount at a time, and the answer goes to listAnswered.
void ClassAlbumRootController::reloadData(const std::string&) {
  std::weak_ptr<ClassAlbumRootController> weak = self<ClassAlbumRootController>();
  std::make_shared<ClassAlbumTask>()->classAlbumList(
      classId, DateUtils::date2StringBySecond(DateUtils::getNowDate()), std::string("true"),
      kListCount, [weak](bool ok, std::optional<Json> reply) {
        if (auto me = weak.lock()) me->listAnswered(ok, reply);
      });
}

void ClassAlbumRootController::listAnswered(bool ok, const std::optional<Json>& reply) {
  LoadingView::dismiss();
  // A rejected or non-object reply leaves the covers, the days and the store as they were.
  if (!ServerReply::accepted(ok, reply) || !reply->is_object()) {
    Toast::makeText(std::string(kLoadFailed));
    return;
  }
  const Json& r = *reply;
  const Json days = r.value("classPhotoArray", Json::array());
  std::string dayCode;
  // The first day's "day64" becomes the middle part of every cover address.
  if (days.is_array() && !days.empty() && days.front().is_object())
    dayCode = StringUtils::memberText(days.front(), "day64").value_or("");
  const auto imgUrl = StringUtils::memberText(r, "imgUrl").value_or("");
  auto covers = getGalleryImages(r.value("imageCover", Json()), imgUrl, dayCode);
  // For example, imgUrl "U", dayCode "D" and the names ["a.jpg"] give "U/D/a.jpg"; with no usable
  // names the bundled defaults are shown.
  galleryImages = covers.empty() ? kDefaultCovers : covers;
  subTitle = StringUtils::memberText(r, "coverOwner").value_or("");
  if (subTitleLabel) subTitleLabel->setText(subTitle);
  // Cached so the next opening starts the slideshow before any reply arrives; startTimer then
  // restarts the rotation with the new list.
  CacheUtils::sharedInstance().put(coverKey(), galleryImages);
  startTimer();

  std::vector<std::string> dayArray;
  if (auto it = r.find("dayArray"); it != r.end() && it->is_array())
    for (const auto& d : *it)
      if (d.is_string()) dayArray.push_back(d.get<std::string>());
  classAlbumCollection->dateArray = dayArray;
  // Pads the pager so it shows at least kShownDays days; a longer day list is kept whole.
  if (dayArray.size() < kShownDays) {
    const int missing = static_cast<int>(kShownDays - dayArray.size());
    // For example, a reply with one day D lacks 2 days, so the days before D are appended; with no
    // days the padding counts back from now.
    initDefaultCells(dayArray.empty() ? std::nullopt : std::optional(dayArray.back()), missing);
  }
  // A fresh counts map, so counts for days missing from this reply are dropped from the pager.
  updateData(r, std::make_shared<Counts>());
}

std::vector<std::string> ClassAlbumRootController::getGalleryImages(const Json& names,
                                                                    const std::string& imgUrl,
                                                                    const std::string& dayCode) {
  std::vector<std::string> out;
  if (!names.is_array()) return out;
  for (const auto& n : names)
    if (n.is_string() && !n.get<std::string>().empty())
      out.push_back(fmt::format("{}/{}/{}", imgUrl, dayCode, n.get<std::string>()));
  return out;
}

void ClassAlbumRootController::initDefaultCells(const std::optional<std::string>& day, int count) {
  // Days are UTC-held: step whole UTC days back from the day's UTC midnight.
  std::optional<platform::TimePoint> start =
      day ? DateUtils::string2DateUTC(*day, "yyyy-MM-dd") : DateUtils::getNowDate();
  // A day text that does not parse falls back to now.
  if (!start) start = DateUtils::getNowDate();
  auto& days = classAlbumCollection->dateArray;
  for (int i = 0; i < count; ++i) {
    // The step comes before formatting, so the start day itself is never appended: with no day and
    // a count of 3, the days are yesterday and the two before it.
    start = DateUtils::addUTCDay(*start, -1);
    const auto text = DateUtils::date2StringByDay(*start);
    // A day already listed is not added twice, so fewer than count days may be appended.
    if (std::find(days.begin(), days.end(), text) == days.end()) days.push_back(text);
  }
}

void ClassAlbumRootController::updateData(const Json& reply, std::shared_ptr<Counts> counts) {
  // A day object without "day" is stored under the empty key.
  if (auto days = reply.find("classPhotoArray"); days != reply.end() && days->is_array())
    for (const auto& d : *days)
      if (d.is_object()) (*counts)[StringUtils::memberText(d, "day").value_or("")] = countsOf(d);
  const std::string userId = loginedUser_ ? loginedUser_->userId.value_or("") : "";
  // Lets the reply conversion reuse the stored copy of an entry it already knows; entries it marks
  // new are added to the map below.
  auto known = [this](const std::string& uuid) -> std::optional<ClassAlbumItem> {
    auto it = itemId2item.find(uuid);
    if (it == itemId2item.end()) return std::nullopt;
    return it->second;
  };
  std::set<std::string> listed;
  for (auto& day : ClassAlbumTask::convertListReply(reply, classId, userId, known)) {
    for (auto& c : day.entries) {
      const auto uuid = c.item.uuid.value_or("");
      listed.insert(uuid);
      if (c.isNew) itemId2item[uuid] = c.item;
    }
  }
  deleteItemIds.clear();
  // itemIds holds the entries loadData found in the store, so only those are checked against the
  // reply.
  if (!itemIds.empty()) {
    for (const auto& uuid : itemIds) {
      if (listed.count(uuid)) continue;
      // Only sent entries go: one waiting for its upload keeps its only copy of the files.
      auto stored = ClassAlbumDao::findById(uuid);
      if (!stored || stored->status != ClassAlbumItem::kOnServer) continue;
      deleteItemIds.push_back(uuid);
      ClassAlbumDao::deleteByUUId(uuid);
      itemId2item.erase(uuid);
    }
  }
  classAlbumCollection->countDictionary = counts;
  // Pruning runs before the reload, so the pager draws the store as it is after pruning.
  removeOldData();
  classAlbumCollection->reload();
}

void ClassAlbumRootController::removeOldData() {
  std::vector<std::string> days;
  for (const auto& item : ClassAlbumDao::findAllByClassId(classId)) {
    if (!item.creationTime) continue;
    const auto day = DateUtils::date2StringByDay(*item.creationTime);
    if (std::find(days.begin(), days.end(), day) == days.end()) days.push_back(day);
    // An entry is kept when its day is among the first kShownDays distinct days met in the store's
    // order.
    const bool kept = std::find(days.begin(), days.end(), day) - days.begin() <
                      static_cast<std::ptrdiff_t>(kShownDays);
    // Entries not yet on the server survive whatever their day, since they hold the only copy of
    // their files.
    if (kept || item.status != ClassAlbumItem::kOnServer) continue;
    ClassAlbumDao::deleteByUUId(item.uuid);
    if (item.uuid) itemId2item.erase(*item.uuid);
  }
}

// --- slideshow ------------------------------------------------------------------------------

void ClassAlbumRootController::startTimer() {
  // Only one repeating timer runs at a time.
  if (timer_) timer_->invalidate();
  // Shows a cover at once instead of waiting a whole kSlideSeconds.
  changeSlide();
  std::weak_ptr<ClassAlbumRootController> weak = self<ClassAlbumRootController>();
  timer_ = platform::MainLoop::main().schedule(kSlideSeconds, true, [weak](platform::Timer& t) {
    if (auto me = weak.lock())
      me->changeSlide();
    else
      t.invalidate();
  });
}

void ClassAlbumRootController::changeSlide() {
  if (galleryImages.empty()) return;
  // Wraps after the last cover, and also when the list shrank below slide; for example, slide 3
  // with three covers shows cover 0.
  if (slide >= galleryImages.size()) slide = 0;
  const std::string name = galleryImages[slide];
  ui::ImagePtr image;
  // A cover names a bundled picture, an image-cache key or a web address; never a file path.
  if (isPlainName(name) && ui::ImageView::hasImage(name)) {
    image = ui::Image::named(name);
  } else if (auto bytes = platform::ImageCache::shared().imageFromDiskForKey(name)) {
    image = ui::Image::decode(*bytes).image;
  }
  if (image) {
    showCover(image);
    ++slide;
    return;
  }
  // A name that is neither bundled, cached nor a web address leaves slide unchanged, so each tick
  // retries that same name.
  if (!isWebAddress(name)) return;
  std::weak_ptr<ClassAlbumRootController> weak = self<ClassAlbumRootController>();
  // The downloaded picture is shown when it arrives, and only then does slide advance.
  platform::ImageDownloader::shared()->downloadImage(name, true, [weak](ui::ImagePtr picture) {
    auto me = weak.lock();
    if (!me || !picture) return;  // nothing arrived: the next tick tries the same cover
    me->showCover(picture);
    ++me->slide;
  });
}

void ClassAlbumRootController::showCover(const ui::ImagePtr& image) {
  // Before buildViews sets coverView, nothing is shown.
  if (!coverView) return;
  // The cover and its reflection change inside one cross-dissolve, so they switch together.
  ui::Animator::shared().crossDissolve(*coverView, kDissolveSeconds,
                                       [&] {
                                         coverImage->setImage(image);
                                         reflectImage->setImage(image);
                                       },
                                       {});
}

// --- back -----------------------------------------------------------------------------------

void ClassAlbumRootController::goback() {
  platform::postNotification(PhotoCell::kKeyboardNotification);
  std::weak_ptr<ClassAlbumRootController> weak = self<ClassAlbumRootController>();
  PopUtils::sharePopUtils().addPopAnimation1(backLabel, [weak](const ui::SpringAnimation&, bool) {
    auto me = weak.lock();
    if (!me) return;
    auto& pager = *me->classAlbumCollection;
    // While toBeExpandedFlag is false, a back tap only calls changeLayout and sets the flag; the
    // next tap leaves the screen.
    if (!pager.toBeExpandedFlag) {
      pager.changeLayout(nullptr);
      pager.toBeExpandedFlag = true;
      return;
    }
    auto nav = me->navigationController();
    if (!nav) return;
    // Restores the bar and status bar before popping, not after.
    nav->setNavigationBarHidden(false, false);
    ui::StatusBar::shared().setHidden(false, false);
    nav->pop(true);
  });
}

bool ClassAlbumRootController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&,
                                                                   ui::View&) {
  // Each touch the recognizer checks posts the movie-finished notification, and every touch is
  // accepted.
  platform::postNotification(platform::kMoviePlayerPlaybackDidFinishNotification);
  return true;
}

// --- help bubble ----------------------------------------------------------------------------

void ClassAlbumRootController::tapBubble(const ui::View::Ptr& tapped) {
  // Only a view tagged 1 toggles the bubble.
  if (tapped && tapped->tag() == 1) toogleHelpAction(tapped);
}

void ClassAlbumRootController::toogleHelpAction(const ui::View::Ptr& attached) {
  if (!attached) return;
  // toogle is false while a bubble is open, so a new bubble opens only from the closed state.
  if (!bubble && toogle) {
    toogle = false;
    const auto b = ui::Screen::bounds();
    // For example, a screen 375 wide gives a bubble 359 wide at x 8, with its top 20 below the
    // view's center.
    bubble = PaperBuble::make({8, attached->center().y + 20, b.width() - 16, b.height()}, attached);
    bubble->tableView->setDataSource(self<ClassAlbumRootController>());
    bubble->tableView->setTableDelegate(self<ClassAlbumRootController>());
    view()->addSubview(bubble);
    bubble->popBubble();
  } else if (bubble && bubble->attachedView.lock() == attached) {
    toogle = true;
    bubble->pushBubble();
    bubble->tableView->reloadData();
    bubble.reset();
    return;
  } else if (bubble) {
    // Tapping another view keeps the bubble open and moves its arrow there.
    bubble->updateArrow(attached);
  }
  if (bubble) bubble->tableView->reloadData();
}

// --- adding entries -------------------------------------------------------------------------

void ClassAlbumRootController::openMenu() {
  PopUtils::sharePopUtils().addPopAnimation1(cameraIcon, [](const ui::SpringAnimation&, bool) {});
  // actionSheetClickedButton matches these titles by their text, so each title must read the same
  // in both places.
  auto sheet = ui::ActionSheet::make("", self<ClassAlbumRootController>(), std::string("取消"),
                                     std::nullopt, {"拍视频", "拍照", "从手机相册选择"});
  sheet->showInView(view());
}

void ClassAlbumRootController::willPresentActionSheet(ui::ActionSheet& sheet) {
  const auto grey = ui::Color::hex("#363636");
  // Every button that buttons() lists gets the same grey.
  for (size_t i = 0; i < sheet.buttons().size(); ++i)
    sheet.buttonTitleColors[static_cast<int>(i)] = grey;
  sheet.buttonFont = ui::Font::system(14);
}

void ClassAlbumRootController::actionSheetClickedButton(ui::ActionSheet& sheet, int index) {
  // Ignores indexes outside the sheet's buttons.
  if (index < 0 || index >= static_cast<int>(sheet.buttons().size())) return;
  const auto& title = sheet.buttons()[static_cast<size_t>(index)];
  if (title == "拍视频") snapVideo();
  if (title == "拍照") snapImage();
  if (title == "从手机相册选择") pickImage();
}

void ClassAlbumRootController::snapImage() {
  std::weak_ptr<ClassAlbumRootController> weak = self<ClassAlbumRootController>();
  // The picker opens on a later main-loop turn rather than inside the sheet's callback.
  platform::MainLoop::main().post([weak] {
    if (auto me = weak.lock()) TavuAppUtils::openImagePicker(me, ui::ImageSource::Camera, false);
  });
}

void ClassAlbumRootController::imagePickerDidFinish(ui::ImagePickerController& picker,
                                                    const ui::PickedMedia& media) {
  picker.dismiss(true);
  // Only still pictures from the camera are handled; films and library pictures end here.
  if (media.source != ui::ImageSource::Camera || media.mediaType == ui::kMediaTypeMovie ||
      !media.originalImage)
    return;
  // The unrotated original goes to the phone's album; the entry gets the orientation-fixed copy.
  platform::PhotoAlbum::shared().writeImage(*media.originalImage, {});
  sendPhotoAndVideo(EntryType::Photo, {ImageUtil::fixImageOrientation(media.originalImage)});
}

void ClassAlbumRootController::imagePickerDidCancel(ui::ImagePickerController& picker) {
  picker.dismiss(true);
}

void ClassAlbumRootController::pickImage() {
  auto picker = std::make_shared<ui::MultiPhotoPickerController>();
  // At most 9 pictures per entry.
  picker->maximumCount = 9;
  picker->columns = 3;
  picker->setDelegate(self<ClassAlbumRootController>());
  present(picker, true);
}

void ClassAlbumRootController::multiPhotoPickerDidCancel(ui::MultiPhotoPickerController& picker) {
  picker.dismiss(true);
}

void ClassAlbumRootController::multiPhotoPickerDidFinish(ui::MultiPhotoPickerController& picker,
                                                         const std::vector<ui::ImagePtr>& pics) {
  sendPhotoAndVideo(EntryType::Photo, pics);
  picker.dismiss(true);
}

void ClassAlbumRootController::snapVideo() {
  ui::ViewController::Ptr opener = navigationController();
  // Without a navigation controller, the camera opens from this controller.
  if (!opener) opener = self<ClassAlbumRootController>();
  // The camera reports back through setIsRecordingSuccess and setPics4Video, and viewWillAppear
  // then sends the entry.
  VideoCamera::presentFrom(
      opener, std::static_pointer_cast<VideoAlbumReceiver>(self<ClassAlbumRootController>()));
}

std::optional<std::string> ClassAlbumRootController::acceptedVideoPaths() const {
  auto parts = ClassAlbumTask::splitLocations(pics4Video);
  // Needs exactly two locations and a signed-in user, whose folder the check confines them to.
  if (parts.size() != 2 || !loginedUser_) return std::nullopt;
  ClassAlbumItem owner;
  owner.userId = loginedUser_->userId;
  bool jpg = false, mp4 = false;
  for (auto& p : parts) {
    // For example, "/a.jpg" becomes "a.jpg" before the check, and the returned pair is joined as
    // "a.jpg,b.mp4".
    if (!p.empty() && p.front() == '/') p.erase(0, 1);
    // The owner carries only the user id, which is all the confinement check is given.
    if (!ClassAlbumUtils::confinedFile(owner, p)) return std::nullopt;
    jpg = jpg || endsWith(p, ".jpg");
    mp4 = mp4 || endsWith(p, ".mp4");
  }
  // One .jpg and one .mp4 are needed, so two films or two pictures are refused.
  if (!jpg || !mp4) return std::nullopt;
  return parts[0] + "," + parts[1];
}

void ClassAlbumRootController::sendPhotoAndVideo(EntryType type,
                                                 const std::vector<ui::ImagePtr>& files) {
  // An entry needs an author; with nobody signed in, nothing is stored.
  if (!loginedUser_) return;
  ClassAlbumItem item;
  item.uuid = TavuAppUtils::getUUID();
  item.classId = classId;
  item.userId = loginedUser_->userId;
  item.userName = loginedUser_->name;
  // ownerType 2 and 3 choose the teacher or the parent count further down.
  item.ownerType =
      static_cast<int32_t>(StringUtils::toInteger(loginedUser_->ownerType.value_or("")));
  item.type = static_cast<int32_t>(type);
  if (type == EntryType::Photo) {
    auto photos = ClassAlbumUtils::getClassAlbumPhotos(item.userId.value_or(""), files);
    if (photos.status != ClassAlbumUtils::Photos::Status::Written) {
      // Nothing half-made: no entry, no counts, nothing shown or sent.
      if (photos.status == ClassAlbumUtils::Photos::Status::Failed)
        Toast::makeText(std::string(kSaveFailed));
      return;
    }
    item.pics = photos.pics;
    item.picsTip = photos.picsTip;
  } else {
    auto pics = acceptedVideoPaths();
    if (!pics) {
      QL_LOGD("the recorder's result is not a cover and a film of this user: nothing sent");
      return;
    }
    item.pics = *pics;
  }
  QL_LOGI("pics is:{}", item.pics.value_or(""));
  item.creationTime = DateUtils::getNowDate();
  // The entry is stored as local first; if the store write fails, the method ends with nothing
  // shown or sent.
  item.status = ClassAlbumItem::kLocal;
  if (!ClassAlbumDao::addClassAlbumItem(item)) return;

  // Today's counts, shared with the pager and the page that shows them.
  auto& pager = *classAlbumCollection;
  const auto today = DateUtils::date2StringByDay(DateUtils::getNowDate());
  // Shares the pager's map so the pages holding it see the new count; a fresh map is made only
  // when the pager has none.
  auto counts = pager.countDictionary ? pager.countDictionary : std::make_shared<Counts>();
  auto& record = (*counts)[today];
  if (!record) record = std::make_shared<Json>(Json::object());
  // For example, a teacher's entry on a day with {"all":"4","teacher":"1","self":"0"} gives "5",
  // "2" and "1".
  addOne(*record, "self");
  addOne(*record, "all");
  if (item.ownerType == 2) addOne(*record, "teacher");
  if (item.ownerType == 3) addOne(*record, "parent");
  pager.countDictionary = counts;

  if (std::find(pager.dateArray.begin(), pager.dateArray.end(), today) != pager.dateArray.end()) {
    // Page 0 gets the entry at its top along with the updated record; without a built page, only
    // the counts change.
    if (auto page = pager.pageAt(0); page && page->classAlbumTable) {
      page->dictionary4Num = record;
      page->initTopView();
      page->classAlbumList.insert(page->classAlbumList.begin(),
                                  std::make_shared<ClassAlbumItem>(item));
      page->classAlbumTable->reloadData();
    }
  } else {
    // The day's first entry puts today in front of the day list and reloads the pager.
    std::vector<std::string> days{today};
    days.insert(days.end(), pager.dateArray.begin(), pager.dateArray.end());
    pager.dateArray = std::move(days);
    pager.reload();
    pager.toBeExpandedFlag = true;
    pager.collectionView()->scrollEnabled = true;
  }

  // The store and the copy handed to the upload both read uploading, so a finished upload can
  // overwrite the status.
  ClassAlbumDao::updateStatus(item.userId, item.uuid, ClassAlbumItem::kUploading);
  item.status = ClassAlbumItem::kUploading;
  uploadClassAlbumFiles(item);
  if (AppHooks::shared().perform) AppHooks::shared().perform(0);
}

void ClassAlbumRootController::uploadClassAlbumFiles(const ClassAlbumItem& item) {
  // Only the two ids are captured, so the callback needs nothing from the controller.
  const auto userId = item.userId, uuid = item.uuid;
  ClassAlbumUtils::uploadClassAlbumFiles(item, [userId, uuid](bool ok, std::optional<Json> reply) {
    // The outcome is written to the store only; the shown list is not updated here.
    ClassAlbumDao::updateStatus(
        userId, uuid,
        ServerReply::accepted(ok, reply) ? ClassAlbumItem::kOnServer : ClassAlbumItem::kFailed);
  });
}

}  // namespace ql
