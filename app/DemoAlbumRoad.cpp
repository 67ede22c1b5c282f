// The demo's class-album road on the screens: the logged-in teacher opens the class album (the
// cover, the class name and the day cards), picks two pictures from the library (today's page
// shows the entry at its top at once, uploading, and the peer then takes its four parts), takes
// a camera photo the peer refuses, and posts again: background job 0 sends the refused entry
// anew and both end sent. Every wait is on a real condition.
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "album/ClassAlbumCollection.h"
#include "album/ClassAlbumCollectionCell.h"
#include "album/ClassAlbumRootController.h"
#include "album/ClassAlbumTask.h"
#include "album/ClassChooseViewController.h"
#include "album/PhotoCell.h"
#include "app/Commands.h"
#include "foundation/MUITextView.h"
#include "foundation/Toast.h"
#include "platform/Json.h"
#include "platform/http/HttpTransport.h"
#include "platform/loop/MainLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/SystemScreens.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "store/ClassAlbumDao.h"
#include "store/LoginedUser.h"
#include "testpeer/HttpServer.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

constexpr auto kStepLimit = std::chrono::seconds(10);

bool wait(const std::function<bool()>& done) { return waitFor(done, kStepLimit); }
int fail(std::ostream& out, const std::string& what) {
  stepFailed(out, "album road", what);
  return 1;
}
// Lets `seconds` of the loop's clock pass (the demo may run on either clock).
void pass(double seconds) {
  auto& loop = platform::MainLoop::main();
  if (loop.hasManualClock()) return loop.advance(seconds);
  const auto until = loop.now() + std::chrono::duration_cast<platform::Clock::duration>(
                                      std::chrono::duration<double>(seconds));
  loop.runUntil([&] { return loop.now() >= until; },
                std::chrono::milliseconds(static_cast<int>(seconds * 1000) + 1000));
}

ui::ImagePtr picture(int w, int h, uint8_t tone) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = tone;
    px[i + 1] = static_cast<uint8_t>((i / 4) % 251);
    px[i + 2] = 200;
    px[i + 3] = 255;
  }
  return ui::Image::fromPixels(w, h, std::move(px));
}

int statusOf(const std::optional<std::string>& uuid) {
  auto item = ClassAlbumDao::findById(uuid);
  return item ? item->status : -1;
}

std::string newestUuid(const std::string& classId) {
  auto all = ClassAlbumDao::findAllByClassId(classId);
  return all.empty() ? "" : all.front().uuid.value_or("");
}

bool idle() { return platform::HttpTransport::shared().inFlight() == 0; }

// Opens the album of the user's class, a teacher's through the class chooser (the home page's
// album tile does the same for a teacher of several classes), and waits for its list; none when
// it never came.
std::shared_ptr<ClassAlbumRootController> openAlbum(peer::Peer& service, const LoginedUser& user,
                                                    std::ostream& out) {
  auto& http = service.http();
  auto nav = AppDelegate::getNavController();
  const auto lists = http.requestCount(ClassAlbumTask::kListPath);
  const std::string classId = user.classId.value_or("");
  std::shared_ptr<ClassAlbumRootController> root;
  if (user.isTeacher()) {
    auto chooser = std::make_shared<ClassChooseViewController>();
    chooser->classArray = user.chargeClass;
    if (chooser->classArray.empty()) {
      Clazz own;
      own.classId = classId;
      own.className = user.className;
      chooser->classArray.push_back(own);
    }
    nav->push(chooser, false);
    ui::View::runPendingPasses();
    std::string rows;
    int row = -1;
    for (size_t i = 0; i < chooser->classArray.size(); ++i) {
      rows += (rows.empty() ? "" : ", ") + chooser->classArray[i].className.value_or("");
      if (chooser->classArray[i].classId == classId) row = static_cast<int>(i);
    }
    out << "\n== " << chooser->title() << " (class chooser) ==\nrows: " << rows << "\n";
    if (row < 0 || !ui::driver::selectRow(chooser->tableView, {0, row})) return nullptr;
    if (!wait([&] {
          return (root = std::dynamic_pointer_cast<ClassAlbumRootController>(
                      nav->topViewController())) != nullptr;
        }))
      return nullptr;
  } else {
    root = std::make_shared<ClassAlbumRootController>();
    root->classId = classId;
    root->className = user.className.value_or(classId);
    nav->push(root, false);
  }
  pass(ClassAlbumRootController::kReloadDelay);
  if (!wait([&] {
        return http.requestCount(ClassAlbumTask::kListPath) > lists && idle() &&
               !LoadingView::current() && root->classAlbumCollection->countDictionary;
      }))
    return nullptr;
  return root;
}

// 4. A parent of the class opens the album (the teacher's entries now come from the server),
// opens today's card full screen, praises the teacher's newest entry and comments on it.
int parentPraisesAndComments(peer::Peer& service, std::ostream& out,
                             const std::shared_ptr<LoginedUser>& teacher,
                             const std::string& entryId) {
  auto& http = service.http();
  const std::string classId = teacher->classId.value_or("");
  auto parent = std::make_shared<LoginedUser>();
  parent->accountId = "a1000000000000000000000000000004";
  parent->userId = "30002";
  parent->name = "张伟";
  parent->ownerType = "3";
  parent->classId = classId;
  parent->className = teacher->className;
  parent->autoLogin = "true";
  LoginedUser::setLoginedUser(parent);
  // The parent's device holds nothing of the class yet.
  ClassAlbumDao::clearAll(classId);
  struct Restore {
    std::shared_ptr<LoginedUser> user;
    ~Restore() { LoginedUser::setLoginedUser(user); }
  } restore{teacher};

  auto root = openAlbum(service, *parent, out);
  if (!root) return fail(out, "the parent's album list did not arrive");
  auto& pager = *root->classAlbumCollection;
  auto page = pager.pageAt(0);
  if (!page || page->gestureRecognizers().empty())
    return fail(out, "today's card is missing for the parent");
  page->gestureRecognizers().front()->fire(ui::GestureState::Ended, {70, 120});
  pass(ClassAlbumCollection::kGenieSeconds);
  out << "\n(a parent, 张伟, opens today's card full screen: "
      << (page->isFullScreen ? "yes" : "no") << ")\n";
  int row = -1;
  for (size_t i = 0; i < page->classAlbumList.size(); ++i)
    if (page->classAlbumList[i]->uuid == entryId) row = static_cast<int>(i);
  ui::View::runPendingPasses();
  auto cell =
      row < 0 ? nullptr
              : std::dynamic_pointer_cast<PhotoCell>(page->classAlbumTable->cellForRow({0, row}));
  if (!cell) return fail(out, "the teacher's entry is not on today's page");
  const auto praises = http.requestCount(ClassAlbumTask::kPraisePath);
  const auto comments = http.requestCount(ClassAlbumTask::kCommentPath);
  if (!ui::driver::tap(cell->likeButton)) cell->likeButtonClick();
  if (!wait([&] { return http.requestCount(ClassAlbumTask::kPraisePath) > praises && idle(); }))
    return fail(out, "the praise did not reach the peer");
  pass(0.6);  // the praise line is redrawn when the button's pop ends
  ui::View::runPendingPasses();
  cell = std::dynamic_pointer_cast<PhotoCell>(page->classAlbumTable->cellForRow({0, row}));
  if (!ui::driver::tap(cell->commentImage)) cell->commentButtonClick();
  if (!cell->msgTextView) return fail(out, "the comment bar did not open");
  if (!ui::driver::type(cell->msgTextView, "拍得真好"))
    return fail(out, "the comment could not be typed");
  // The bar takes the return key as the send: the key inserts nothing.
  ui::driver::pressReturn(cell->msgTextView);
  if (!wait([&] { return http.requestCount(ClassAlbumTask::kCommentPath) > comments && idle(); }))
    return fail(out, "the comment did not reach the peer");
  ui::View::runPendingPasses();
  cell = std::dynamic_pointer_cast<PhotoCell>(page->classAlbumTable->cellForRow({0, row}));
  out << "praise line: " << (cell->praiseNamesView ? cell->praiseNamesView->plainText() : "-")
      << "\ncomment lines: " << (cell->commentListView ? cell->commentListView->plainText() : "-")
      << "\n";
  auto praise = http.lastRequest(ClassAlbumTask::kPraisePath);
  auto comment = http.lastRequest(ClassAlbumTask::kCommentPath);
  out << "the peer received a praise from "
      << (praise ? praise->param("replyUserId").value_or("-") : "-")
      << " and a comment: " << (comment ? comment->param("words").value_or("-") : "-") << "\n";
  root->goback();
  pass(1.0);
  root->goback();
  pass(1.0);
  ui::ViewController::finishRunningTransitions();
  return 0;
}

}  // namespace

int demoAlbumRoad(peer::Peer& service, std::ostream& out) {
  auto user = LoginedUser::getLoginedUser();
  if (!user || !user->classId) return fail(out, "no logged-in user with a class");
  const std::string classId = *user->classId;
  auto nav = AppDelegate::getNavController();
  auto& http = service.http();

  // 1. The album of the class.
  auto root = openAlbum(service, *user, out);
  if (!root) return fail(out, "the album list did not arrive");
  auto& pager = *root->classAlbumCollection;
  printScreen(out, "班级相册 (class album of " + root->className + ")");
  std::string days;
  for (const auto& d : pager.dateArray) days += (days.empty() ? "" : ", ") + d;
  out << "cover: " << (root->galleryImages.empty() ? "-" : root->galleryImages.front())
      << "\nsubtitle: " << root->subTitle << "\ncards: " << days << "\n";

  // 2. Two pictures from the library: shown at once, uploading, then sent.
  const auto uploads = http.requestCount(ClassAlbumTask::kUploadPath);
  root->pickImage();
  pass(ui::kTransitionSeconds);
  auto library = ui::MultiPhotoPickerController::top();
  if (!library || !library->deliver({picture(640, 480, 40), picture(480, 640, 200)}))
    return fail(out, "the photo picker did not open");
  const std::string first = newestUuid(classId);
  const int shownStatus = statusOf(first);
  auto page = pager.pageAt(0);
  if (!page || page->classAlbumList.empty() || page->classAlbumList.front()->uuid != first)
    return fail(out, "today's page does not show the new entry");
  out << "\n(picks two pictures from the library)\n"
      << "today's page (" << page->dayStr.value_or("")
      << "), top entry: " << page->classAlbumList.front()->userName.value_or("") << ", "
      << ClassAlbumTask::splitLocations(page->classAlbumList.front()->pics).size()
      << " pictures, stored status " << shownStatus << "\n";
  if (!wait([&] { return statusOf(first) == ClassAlbumItem::kOnServer; }))
    return fail(out, "the library entry was not uploaded");
  auto upload = http.lastRequest(ClassAlbumTask::kUploadPath);
  size_t parts = 0;
  if (upload)
    for (const auto& p : upload->parts) parts += p.filename.empty() ? 0 : 1;
  out << "after the peer answered: status " << statusOf(first) << ", upload parts " << parts
      << ", uploads " << http.requestCount(ClassAlbumTask::kUploadPath) - uploads << "\n";

  // 3. A camera photo the peer refuses; the next post has job 0 send it again. Every upload is
  // refused until the camera photo has failed: a background resend meanwhile must not take the
  // one refusal meant for it.
  if (!wait(idle)) return fail(out, "requests of the library post are still running");
  peer::Fault refusal;
  refusal.success = peer::Fault::Success::Text0;
  http.setFault("POST", ClassAlbumTask::kUploadPath, refusal);
  root->snapImage();
  if (!wait([&] {
        ui::ViewController::Ptr outer = root;
        while (auto p = outer->parentViewController()) outer = p;
        return std::dynamic_pointer_cast<ui::ImagePickerController>(
                   outer->presentedViewController()) != nullptr;
      }))
    return fail(out, "the camera did not open");
  ui::ViewController::Ptr outer = root;
  while (auto p = outer->parentViewController()) outer = p;
  auto camera =
      std::dynamic_pointer_cast<ui::ImagePickerController>(outer->presentedViewController());
  pass(ui::kTransitionSeconds);
  ui::PickedMedia shot;
  shot.originalImage = picture(1200, 900, 90);
  shot.source = ui::ImageSource::Camera;
  camera->deliver(shot);
  pass(ui::kTransitionSeconds);
  // The entry may be stored a moment after the picker hands the photo over.
  std::string refused;
  if (!wait([&] {
        refused = newestUuid(classId);
        return refused != first && statusOf(refused) == ClassAlbumItem::kFailed;
      }))
    return fail(out, "the refused camera photo did not end failed");
  http.clearFault("POST", ClassAlbumTask::kUploadPath);
  out << "\n(takes a photo; the peer refuses its upload)\ncamera photo: status "
      << statusOf(refused) << "\n";
  root->sendPhotoAndVideo(ClassAlbumRootController::EntryType::Photo, {picture(800, 600, 150)});
  const std::string again = newestUuid(classId);
  if (!wait([&] {
        return statusOf(refused) == ClassAlbumItem::kOnServer &&
               statusOf(again) == ClassAlbumItem::kOnServer && idle();
      }))
    return fail(out, "job 0 did not send the refused photo again");
  out << "(posts again; job 0 runs)\ncamera photo: status " << statusOf(refused)
      << ", new photo: status " << statusOf(again) << "\n";
  nav->pop(false);
  if (std::dynamic_pointer_cast<ClassChooseViewController>(nav->topViewController()))
    nav->pop(false);
  pass(ui::kTransitionSeconds);
  return parentPraisesAndComments(service, out, user, again);
}

}  // namespace ql::app
