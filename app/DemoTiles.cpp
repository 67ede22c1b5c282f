// The demo's tile step: the class-charge teacher's home page and then a parent's, every tile of
// each grid tapped in turn. Each tap prints what it led to: the screen it opened (with what the
// tap set on it), the toast, the login screen or the tutoring kit's screen; then the step goes
// back to the home page for the next tap. Every wait is on a real condition with a limit.
#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "album/ClassAlbumRootController.h"
#include "album/ClassChooseViewController.h"
#include "app/Commands.h"
#include "contacts/ContactViewController.h"
#include "foundation/BrowserScreen.h"
#include "messages/compose/MessageEditViewController.h"
#include "msgclient/MsgClientMng.h"
#include "platform/log/LogMask.h"
#include "platform/services/TutoringKit.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Describe.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "portal/SchoolViewControllerV2.h"
#include "portal/home/MessageTopCell.h"
#include "portal/home/SchoolViewControllerLayout.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "store/LoginedUser.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/Peer.h"
#include "timetable/CourseTableViewController.h"

namespace ql::app {
namespace {

constexpr auto kStepLimit = std::chrono::seconds(5);

bool fail(std::ostream& out, const std::string& what) { return stepFailed(out, "tiles", what); }

std::shared_ptr<SchoolViewControllerV2> tilesHomePage() {
  auto main = MainControllerV2::sharedMainController();
  if (main->viewControllers().empty()) return nullptr;
  return std::dynamic_pointer_cast<SchoolViewControllerV2>(main->viewControllers().front());
}

size_t toastCount() {
  size_t n = 0;
  for (const auto& r : ui::Hud::records()) n += r.mode == ui::HudMode::Text;
  return n;
}

std::string classNames(const std::vector<Clazz>& classes) {
  std::string out;
  for (const auto& c : classes) out += (out.empty() ? "" : "、") + c.className.value_or("");
  return out;
}

// The screen a tap opened, with what the tap set on it.
std::string screenLine(const ui::ViewController::Ptr& top) {
  std::string line = top->screenName();
  if (!top->title().empty()) line += " \"" + top->title() + "\"";
  if (auto c = std::dynamic_pointer_cast<MessageEditViewController>(top)) {
    line += " (type " + std::to_string(c->type) + ", message type " +
            std::to_string(c->messageType) + ")";
  } else if (auto c = std::dynamic_pointer_cast<CourseTableViewController>(top)) {
    line += c->isTeacher ? " (teacher; classes: " + classNames(c->classArray) + ")" : " (family)";
  } else if (auto c = std::dynamic_pointer_cast<ContactViewController>(top)) {
    line += " (show type " + std::to_string(c->showType) + ")";
  } else if (auto c = std::dynamic_pointer_cast<ClassAlbumRootController>(top)) {
    line += " (" + c->className + ")";
  } else if (auto c = std::dynamic_pointer_cast<ClassChooseViewController>(top)) {
    line += " (classes: " + classNames(c->classArray) + ")";
  } else if (auto c = std::dynamic_pointer_cast<BrowserScreen>(top)) {
    line += " " + platform::LogMask::url(c->url);  // the ticket stays out of the output
  }
  return line;
}

// Taps every tile of the current home page, one at a time, back home between taps.
bool tapEveryTile(const std::string& who, platform::RecordingTutoringKit& kit, std::ostream& out) {
  auto nav = AppDelegate::getNavController();
  auto main = MainControllerV2::sharedMainController();
  // The home page is the first tab; an earlier step may have left another one selected.
  ui::driver::tapTab(main, 0);
  auto page = tilesHomePage();
  if (!page || !page->schoolLayout() || !waitFor([&] { return page->isVisible(); }, kStepLimit)) {
    return fail(out, "no home page on the main frame");
  }
  out << "\n== home page tiles (" << who << ") ==\n";
  std::string names;
  for (const auto& tile : page->schoolLayout()->tiles) names += " " + tile->module.name;
  out << "tiles (" << page->schoolLayout()->tiles.size() << "):" << names << "\n";
  out << ui::describe(page->schoolLayout()->container);

  const size_t count = page->schoolLayout()->tiles.size();
  for (size_t i = 0; i < count; ++i) {
    // The grid is rebuilt at each appearance: take the tile of this round's grid.
    auto tile = page->schoolLayout()->tiles.at(i);
    const std::string name = tile->module.name + " (" + tile->module.moduleId + ")";
    const size_t toasts = toastCount(), starts = kit.calls().size();
    // The daily alert picture may stand over the page (its picture arrives when it arrives):
    // closed with its button, as the user would, before the tap goes through.
    const bool tapped = waitFor(
        [&] {
          for (const auto& dialog : ui::CustomAlertDialog::shownDialogs()) dialog->press(0);
          return ui::driver::tap(tile);
        },
        kStepLimit);
    if (!tapped) return fail(out, "the tile " + name + " cannot be tapped");
    const bool led = waitFor(
        [&] {
          return (nav->topViewController() != main && nav->topViewController()->isVisible()) ||
                 toastCount() > toasts || kit.calls().size() > starts;
        },
        kStepLimit);
    if (!led) return fail(out, "the tile " + name + " led nowhere");
    std::string line;
    if (nav->topViewController() != main) {
      line = screenLine(nav->topViewController());
    } else if (toastCount() > toasts) {
      line = "toast \"" + ui::Hud::records().back().detail + "\"";
    } else {
      line = std::string("tutoring kit: ") +
             platform::TutoringKit::nameOf(kit.calls().back().screen) + " over the home page";
    }
    out << "tap " << name << " -> " << line << "\n";
    if (!waitFor([&] { return !page->isLoading; }, kStepLimit)) {
      return fail(out, "the home page stayed busy after " + name);
    }
    nav->popTo(main, false);
    if (!waitFor([&] { return page->isVisible(); }, kStepLimit)) {
      return fail(out, "no way back to the home page after " + name);
    }
  }
  return true;
}

bool run(peer::Peer& service, std::ostream& out) {
  auto nav = AppDelegate::getNavController();
  auto main = MainControllerV2::sharedMainController();
  // Linux has no tutoring kit: the recording one shows what the photo question search asked of it.
  auto kit = std::make_shared<platform::RecordingTutoringKit>();
  platform::TutoringKit::setShared(kit);
  if (LoginedUser::isLogined()) LoginedUser::logout();
  MsgClientMng::sharedMsgClientMng().disConnect();
  nav->popTo(main, false);
  if (nav->topViewController() != main) nav->push(main, false);

  bool ok =
      logInDemoAccount(service, peer::kWangId, "tiles", out) &&
      tapEveryTile(LoginedUser::getLoginedUser()->name.value_or("") + ", class-charge teacher",
                   *kit, out);
  if (ok) {
    LoginedUser::logout();
    MsgClientMng::sharedMsgClientMng().disConnect();
    ok = logInDemoAccount(service, peer::kZhangId, "tiles", out) &&
         tapEveryTile(LoginedUser::getLoginedUser()->name.value_or("") + ", parent", *kit, out);
  }
  MsgClientMng::sharedMsgClientMng().disConnect();
  platform::TutoringKit::setShared({});
  return ok;
}

}  // namespace

int demoTiles(peer::Peer& service, std::ostream& out) { return run(service, out) ? 0 : 1; }

}  // namespace ql::app
