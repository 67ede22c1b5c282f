/*
 * Runs `qingluo demo`. It makes a sandbox folder for this run, starts the in-process peer and
 * points the configuration at it, and opens the store. It then runs the demo steps in a fixed
 * order, stopping at the first one that answers nonzero, and removes the folder at the end. The
 * helpers printScreen, waitFor, loginToMessageServer and stepFailed are the shared tools the steps
 * call to print, wait and report.
 */
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "app/Commands.h"
#include "foundation/SecurityUtils.h"
#include "msgclient/MsgClientMng.h"
#include "platform/config/Config.h"
#include "platform/loop/MainLoop.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/Describe.h"
#include "shell/AppDelegate.h"
#include "store/ObjectStore.h"
#include "testpeer/Peer.h"

namespace ql::app {

namespace fs = std::filesystem;

void printScreen(std::ostream& out, const std::string& title) {
  out << "\n== " << title << " ==\n" << ui::describe(AppDelegate::window()) << std::flush;
}

// A step waits only through this, so the main loop keeps turning while `done` is checked, and the
// client's requests and timers still make progress.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  return platform::MainLoop::main().runUntil(done, limit);
}

bool loginToMessageServer(peer::Peer& service, const std::string& accountId,
                          std::chrono::milliseconds limit) {
  // The count is taken before the login, so a ready message from an earlier login cannot satisfy
  // the wait: with 3 counted before, the wait needs a fourth.
  const size_t ready = service.msg().readyCount();
  // The password is the MD5 hex digest of the account id. If initByUserName fails, the && skips
  // the wait and the answer is false at once.
  return MsgClientMng::sharedMsgClientMng().initByUserName(
             accountId, SecurityUtils::md5HexDigest(accountId)) &&
         waitFor([&] { return service.msg().readyCount() > ready; }, limit);
}

// Answering false lets a bool step write `return stepFailed(...)`, as the activity-tab step's
// fail() does.
bool stepFailed(std::ostream& out, const std::string& step, const std::string& what) {
  out << step << " step failed: " << what << "\n";
  return false;
}

int runDemo(const std::vector<std::string>&) {
  std::cout << "青萝学 demo\n";
  // The demo's folders live in a run folder of their own, inside QL_SANDBOX_DIR when it is set,
  // else in the system's temp folder, and are removed at the end. The environment is set before
  // the sandbox is first touched, so that nothing is ever created under the user's home.
  const char* parent = std::getenv("QL_SANDBOX_DIR");
  // An unset or empty QL_SANDBOX_DIR falls back to the temp folder. With pid 4242 the root is
  // <temp>/qingluo-demo-4242, so two demos running at once never share a folder.
  const fs::path root = (parent && *parent ? fs::path(parent) : fs::temp_directory_path()) /
                        ("qingluo-demo-" + std::to_string(::getpid()));
  ::setenv("QL_SANDBOX_DIR", root.c_str(), 1);
  platform::Sandbox::current().setRoot(root);
  platform::Config::shared().load();
  int status = 0;
  {
    // The peer lives in this block, so it is destroyed before the run folder is removed below.
    peer::Peer service;
    service.pointConfig();
    // If the store cannot open, no step runs and the status is 1. The store is closed only on the
    // branch that opened it.
    if (!ObjectStore::shared().open()) {
      std::cout << "the store cannot be opened\n";
      status = 1;
    } else {
      // This runs before any step, so no first-login notice covers a screen that a step expects.
      markFirstLoginNoticesSeen(service);
      // Each later step runs only while status is still 0, so the first failure's 1 is the result.
      // The order matters because the steps share the app's state; the album steps, for one, read
      // the logged-in user rather than logging in.
      status = demoLaunch(service, std::cout);
      if (status == 0) status = demoLaunchStatistics(service, std::cout);
      if (status == 0) status = demoSubscription(service, std::cout);
      if (status == 0) status = demoLogin(service, std::cout);
      if (status == 0) status = demoPortalData(service, std::cout);
      if (status == 0) status = demoMessages(service, std::cout);
      if (status == 0) status = demoDelivery(service, std::cout);
      if (status == 0) status = demoTimetable(service, std::cout);
      if (status == 0) status = demoCompose(service, std::cout);
      if (status == 0) status = demoRecipients(service, std::cout);
      if (status == 0) status = demoHomework(service, std::cout);
      if (status == 0) status = demoTeacherBoxes(service, std::cout);
      if (status == 0) status = demoAlbum(service, std::cout);
      if (status == 0) status = demoAlbumRoad(service, std::cout);
      if (status == 0) status = demoHallActivation(service, std::cout);
      if (status == 0) status = demoVideo(service, std::cout);
      if (status == 0) status = demoChat(service, std::cout);
      if (status == 0) status = demoBackgroundAndKick(service, std::cout);
      if (status == 0) status = demoParentHub(service, std::cout);
      if (status == 0) status = demoHome(service, std::cout);
      if (status == 0) status = demoChatRows(service, std::cout);
      if (status == 0) status = demoHomePages(service, std::cout);
      if (status == 0) status = demoHomeBlocks(service, std::cout);
      if (status == 0) status = demoContacts(service, std::cout);
      if (status == 0) status = demoAddressList(service, std::cout);
      if (status == 0) status = demoWebPages(service, std::cout);
      if (status == 0) status = demoColumnPages(service, std::cout);
      if (status == 0) status = demoCampusPages(service, std::cout);
      if (status == 0) status = demoSharing(service, std::cout);
      if (status == 0) status = demoTiles(service, std::cout);
      if (status == 0) status = demoColleagueMessages(service, std::cout);
      if (status == 0) status = demoStudyPage(service, std::cout);
      if (status == 0) status = demoWorksUpload(service, std::cout);
      if (status == 0) status = demoActivityTab(service, std::cout);
      if (status == 0) status = demoStudyTab(service, std::cout);
      // The store is closed before the peer leaves scope and the folder under it is deleted.
      ObjectStore::shared().close();
    }
  }
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing, and a failed removal does not
  // change the status.
  fs::remove_all(root, ec);
  if (status == 0) {
    std::cout << "\ndemo finished: every step worked\n";
  } else {
    // The failing step has already written its own line to stdout; this summary goes to stderr.
    std::cerr << "qingluo demo: a step failed (see the output above)\n";
  }
  return status;
}

}  // namespace ql::app
