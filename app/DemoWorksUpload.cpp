// The demo's activity-work step: the portal's "epEntry" app link opens the works screen for the
// logged-in user, who picks "紫阳花" and "个人", two pictures from the sandbox, uploads them with a
// mark per picture and submits; "我的作品" opens from the peer. Prints what the peer received.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <ostream>

#include "app/Commands.h"
#include "foundation/BrowserScreen.h"
#include "foundation/FileUtil.h"
#include "platform/services/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "store/LoginedUser.h"
#include "testpeer/CampusRoutes.h"
#include "testpeer/Peer.h"
#include "web/EntryEditCell.h"
#include "web/EntryEditViewController.h"
#include "web/EntryEditViewControllerLayout.h"
#include "web/EntryTypeViewController.h"

namespace ql::app {
namespace {

constexpr auto kStepLimit = std::chrono::seconds(10);

bool fail(std::ostream& out, const std::string& what) {
  return stepFailed(out, "works upload", what);
}

// Two photos in the sandbox, written and read back through the kit's JPEG codec.
std::vector<ui::ImagePtr> sandboxPhotos() {
  std::vector<ui::ImagePtr> out;
  for (int i = 0; i < 2; ++i) {
    std::vector<uint8_t> rgba(640 * 480 * 4, static_cast<uint8_t>(80 + 60 * i));
    auto photo = ui::Image::fromPixels(640, 480, std::move(rgba));
    const auto path = FileUtil::documents() / ("demo-photo-" + std::to_string(i) + ".jpg");
    if (!photo || !FileUtil::saveImage(*photo, path.string(), 0.8)) continue;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (auto read = ui::Image::decode(bytes).image) out.push_back(read);
  }
  return out;
}

// The screen of that class on top of the stack, once it is there.
template <class Screen>
std::shared_ptr<Screen> waitForTop(const std::shared_ptr<ui::NavigationController>& nav) {
  std::shared_ptr<Screen> top;
  waitFor(
      [&] {
        top = std::dynamic_pointer_cast<Screen>(nav->topViewController());
        return top != nullptr;
      },
      kStepLimit);
  return top;
}

bool run(peer::Peer& service, std::ostream& out) {
  auto nav = AppDelegate::getNavController();
  auto user = LoginedUser::getLoginedUser();
  if (!nav || !user || !user->accountId) return fail(out, "no logged-in user");
  const auto start = nav->topViewController();
  platform::Application::shared().openURLFrom(
      "qingluo://open?module=epEntry&canUseType=2,3&userId=" + *user->accountId,
      "cn.example.browser");
  auto works = waitForTop<EntryEditViewController>(nav);
  if (!works) return fail(out, "the link opened no works screen");
  auto table = works->layout()->tableView;
  auto row = [&](int r) {
    return std::dynamic_pointer_cast<EntryEditCell>(table->cellForRow({0, r}));
  };
  if (!ui::driver::selectRow(table, {0, 0})) return fail(out, "no category row");
  auto chooser = waitForTop<EntryTypeViewController>(nav);
  if (!chooser || !ui::driver::selectRow(chooser->tableView, {0, 2}))
    return fail(out, "the chooser did not open");
  // The choice stands once the works screen has appeared again and checked it.
  if (!waitFor([&] { return !row(0)->actLabel->text.empty(); }, kStepLimit))
    return fail(out, "the category was not taken");
  ui::driver::selectRow(table, {0, 1});
  if (works->layout()->picker) ui::driver::turnPicker(works->layout()->picker, 0);
  ui::driver::tap(works->layout()->pickerConfirm);
  ui::driver::tap(row(3)->addButton);
  std::shared_ptr<ui::MultiPhotoPickerController> picker;
  waitFor(
      [&] {
        picker = ui::MultiPhotoPickerController::top();
        return picker != nullptr;
      },
      kStepLimit);
  if (!picker || !picker->deliver(sandboxPhotos())) return fail(out, "no photo picker");
  waitFor([&] { return works->pictureCount() == 2; }, kStepLimit);
  printScreen(out, "works upload (" + works->title() + ")");
  out << "category " << row(0)->actLabel->text << ", attribute " << row(1)->actLabel->text
      << ", pictures " << works->pictureCount() << "\n";
  // The picker goes away animated; then the row's upload control is in reach.
  waitFor([&] { return ui::driver::reaches(row(3)->uploadButton); }, kStepLimit);
  if (!ui::driver::press(row(3)->uploadButton)) return fail(out, "no upload control");
  if (!waitFor([&] { return works->imageUploaded() && !works->isSubmitting(); }, kStepLimit))
    return fail(out, "the pictures were not uploaded");
  // The uploads run at once: print them in picture order.
  std::vector<std::string> uploads;
  for (const auto& r : service.http().requestsTo(peer::kEpEntryUploadPath)) {
    std::string names = " [";
    for (const auto& p : r.parts)
      if (!p.filename.empty()) names += " " + p.filename;
    uploads.push_back(names + " ]");
  }
  std::sort(uploads.begin(), uploads.end());
  out << "upload requests at the peer:";
  for (const auto& u : uploads) out << u;
  out << "\n";
  if (!ui::driver::tap(works->layout()->submitButton)) return fail(out, "no submit button");
  auto browser = waitForTop<BrowserScreen>(nav);
  if (!browser) return fail(out, "no 我的作品 page after submitting");
  const auto added = service.http().lastRequest("/act/addEpEntry.htm");
  if (!added) return fail(out, "the peer received no work");
  out << "work received: type " << added->param("type").value_or("-") << ", groupType "
      << added->param("groupType").value_or("-") << ", imgNum "
      << added->param("imgNum").value_or("-") << ", videoNum "
      << added->param("videoNum").value_or("-") << "\n";
  const std::string host = service.appServerUrl();
  const std::string path =
      browser->url.rfind(host, 0) == 0 ? browser->url.substr(host.size()) : browser->url;
  out << "opened " << browser->title() << ": " << path.substr(0, path.find("&userId=")) << "\n";
  nav->popTo(start, false);
  return true;
}

}  // namespace

int demoWorksUpload(peer::Peer& service, std::ostream& out) { return run(service, out) ? 0 : 1; }

}  // namespace ql::app
