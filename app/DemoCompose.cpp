// The demo's school-home notice: the logged-in class teacher opens the class-notice composer on
// the app's navigation stack (the portal's tile will open it once the home page exists), ticks two
// classes in the class picker, types the notice and taps "发送"; the screen is printed before and
// with "发送成功", then the request as the peer received it. Every wait is on a real condition.
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>

#include "app/Commands.h"
#include "messages/compose/MessageEditViewController.h"
#include "messages/compose/MessageEditViewControllerLayout.h"
#include "messages/compose/TavuMsgCell.h"
#include "platform/loop/MainLoop.h"
#include "platform/ui/Describe.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

constexpr auto kStepLimit = std::chrono::seconds(5);
constexpr const char* kNotice = "本周五下午三点召开家长会，请准时参加。";
constexpr const char* kPath = "/message/sendClassNotice.htm";

bool wait(const std::function<bool()>& done) {
  return platform::MainLoop::main().runUntil(done, kStepLimit);
}

bool fail(std::ostream& out, const std::string& what) {
  out << "compose step failed: " << what << "\n";
  return false;
}

void print(std::ostream& out, const std::string& title) {
  out << "\n== " << title << " ==\n" << ui::describe(AppDelegate::window()) << std::flush;
}

bool run(peer::Peer& service, std::ostream& out) {
  auto nav = AppDelegate::getNavController();
  auto composer = std::make_shared<MessageEditViewController>();
  composer->type = 2;
  nav->push(composer, false);
  if (!wait([&] { return !composer->classArray().empty(); }))
    return fail(out, "the classes of the notice did not arrive");
  print(out, "发班级通知 (class-notice composer)");

  auto& layout = *composer->layout();
  auto table = layout.tableView;
  ui::driver::selectRow(table, {0, MessageEditViewController::kClassRow});
  auto picker = layout.classPicker;
  if (!picker || picker->isHidden() || picker->entries().size() < 2)
    return fail(out, "the class picker did not open with two classes");
  picker->tapEntry(0);
  picker->tapEntry(1);
  out << "\n(ticks " << picker->entries()[0] << " and " << picker->entries()[1] << ", confirms)\n";
  picker->confirm();
  auto content = std::dynamic_pointer_cast<TavuMsgCell>(
      table->cellForRow({0, MessageEditViewController::kContentRow}));
  if (!content || !ui::driver::type(content->textView, kNotice))
    return fail(out, "the notice could not be typed");
  out << "(types \"" << kNotice << "\")\n";
  print(out, "发班级通知 (written)");
  out << "\n(taps 发送)\n";
  ui::driver::tapBarItem(composer->navigationItem().rightBarButtonItem());
  if (!wait([&] { return !composer->isSending(); })) return fail(out, "no answer to the send");
  auto done = ui::driver::topHud(composer->view());
  if (!done || done->labelText != MessageEditViewController::kSentText)
    return fail(out, "no \"发送成功\" after the send");
  print(out, "发班级通知 (sent)");

  auto request = service.http().lastRequest(kPath);
  if (!request) return fail(out, "the peer received no notice");
  out << "\n== the peer received " << request->method << " " << request->path << " ==\n";
  for (const auto& [key, value] : request->query) {
    // The request checksum is shown by its outcome, as the request log masks it.
    if (key == "securyKey") continue;
    out << key << ": " << (key == "deviceNumber" ? "(the keychain device id)" : value) << "\n";
  }
  out << "signature: "
      << (request->signature == peer::SignatureOutcome::Accepted ? "accepted" : "refused") << "\n";
  nav->pop(false);
  return request->signature == peer::SignatureOutcome::Accepted;
}

}  // namespace

int demoCompose(peer::Peer& service, std::ostream& out) { return run(service, out) ? 0 : 1; }

}  // namespace ql::app
