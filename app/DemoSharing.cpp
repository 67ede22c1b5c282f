// The demo's sharing step: the logged-in user taps "客户端分享" on the personal page; the share
// service asks the peer for the invitation template and hands the client's sheet to the share
// kit, whose content, targets and per-target entries are printed; then the kit reports a
// successful share and the confirmation alert shows. Linux has no share targets: a recording kit
// takes the sheet and plays the target.
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>

#include "account/IndividualViewController.h"
#include "app/Commands.h"
#include "platform/services/ShareKit.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

constexpr auto kStepLimit = std::chrono::seconds(5);
constexpr const char* kTemplate = "/api/getClientInvite.htm";

bool fail(std::ostream& out, const std::string& what) { return stepFailed(out, "sharing", what); }

bool run(peer::Peer& service, platform::RecordingShareKit& kit, std::ostream& out) {
  auto nav = AppDelegate::getNavController();
  if (!nav) return fail(out, "no navigation stack");
  const size_t sheets = kit.requests().size();
  const size_t asked = service.http().requestCount(kTemplate);
  auto page = std::make_shared<IndividualViewController>();
  nav->push(page, false);
  std::optional<ui::IndexPath> row;
  const auto menu = page->menu();
  for (size_t s = 0; s < menu.size(); ++s) {
    for (size_t r = 0; r < menu[s].size(); ++r) {
      if (menu[s][r].title == "客户端分享") row = ui::IndexPath{int(s), int(r)};
    }
  }
  if (!row || !ui::driver::selectRow(page->userInfoTable, *row)) {
    return fail(out, "the personal page has no 客户端分享 row");
  }
  if (kit.requests().size() != sheets + 1) return fail(out, "the share kit got no sheet");
  if (!waitFor([&] { return service.http().requestCount(kTemplate) > asked; }, kStepLimit)) {
    return fail(out, "the invitation template was not asked for");
  }
  const auto& sheet = kit.requests().back().sheet;
  out << "\n== sharing the client ==\n";
  out << "share kit targets:";
  for (auto t : sheet.targets) out << " " << platform::shareTargetName(t);
  out << "\n";
  out << "text: " << sheet.content.text << "\n";
  out << "title: " << sheet.content.title << ", link: " << sheet.content.url << "\n";
  if (const auto* moments = sheet.entry(platform::ShareTarget::WechatTimeline)) {
    out << "Moments title: " << moments->title.value_or("") << ", picture "
        << (moments->picture ? moments->picture->resourceName : std::string("none")) << "\n";
  }
  out << "anchored at the tapped row: "
      << (sheet.anchor.lock() == page->userInfoTable->cellForRow(*row) ? "yes" : "no") << "\n";
  out << "invitation template asked at the peer: type "
      << service.http().lastRequest(kTemplate)->param("type").value_or("-") << "\n";
  kit.respond(platform::ShareTarget::WechatSession, platform::ShareState::Success);
  auto alert = ui::AlertView::top();
  out << "after a successful share: " << (alert ? alert->title : std::string("no alert")) << "\n";
  if (alert) alert->press(0);
  nav->pop(false);
  return true;
}

}  // namespace

int demoSharing(peer::Peer& service, std::ostream& out) {
  auto kit = std::make_shared<platform::RecordingShareKit>();
  platform::ShareKit::setShared(kit);
  const bool ok = run(service, *kit, out);
  platform::ShareKit::setShared(nullptr);
  return ok ? 0 : 1;
}

}  // namespace ql::app
