// The demo's homework composer: the logged-in teacher opens "发家庭作业" from the home page's
// homework tile, picks the subject and the class on the pickers, writes a signature and the text,
// takes a picture (as the image picker would hand it over) and sends. The peer's record of the
// upload and the class parents' boxes are printed. The copy into the class group stays off: the
// demo school's class ids are not its group ids. Every wait is on a real condition.
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "app/Commands.h"
#include "messages/compose/SendHomeworkController.h"
#include "messages/compose/TavuMsgCell.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "shell/ModuleView.h"
#include "testpeer/MessageBoxRoutes.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

constexpr auto kStepLimit = std::chrono::seconds(5);
constexpr const char* kContent = "抄写第三课生字，每个写三遍；背诵课文 & 完成练习册 P12。";

bool wait(const std::function<bool()>& done) { return waitFor(done, kStepLimit); }

bool fail(std::ostream& out, const std::string& what) { return stepFailed(out, "homework", what); }

// A camera picture of 1200 x 900 with a gradient, as the picker hands it over.
ui::ImagePtr snapshot() {
  const int w = 1200, h = 900;
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / w);
      p[1] = static_cast<uint8_t>(y * 255 / h);
      p[2] = 160;
      p[3] = 255;
    }
  }
  return ui::Image::fromPixels(w, h, std::move(rgba));
}

bool run(peer::Peer& service, std::ostream& out) {
  auto nav = AppDelegate::getNavController();
  if (!nav) return fail(out, "no navigation stack");
  auto tile = std::make_shared<ModuleView>();
  tile->enterModule(nav, "101002");
  std::shared_ptr<SendHomeworkController> s;
  if (!wait([&] {
        s = std::dynamic_pointer_cast<SendHomeworkController>(nav->topViewController());
        return s && !s->courseArray().empty();
      }))
    return fail(out, "the homework tile opened no composer with subjects");
  auto table = s->layout()->msgTable;
  ui::driver::selectRow(table, {0, SendHomeworkController::kSubjectRow});
  s->pickerOKButtonClick();
  ui::driver::selectRow(table, {0, SendHomeworkController::kClassRow});
  s->pickerOKButtonClick();
  if (!s->selectedClassId()) return fail(out, "no class chosen");
  s->row(SendHomeworkController::kSignRow)->textField->setText("王老师");
  s->row(SendHomeworkController::kContentRow)->textView->setText(kContent);
  s->row(SendHomeworkController::kContentRow)->textViewPlaceHolder->setHidden(true);
  s->row(SendHomeworkController::kSyncRow)->switchBtn->setOn(false);
  if (!s->takePicture(snapshot())) return fail(out, "the picture was not kept");
  out << "\n(picks 语文 and " << s->fieldText(SendHomeworkController::kClassRow)
      << ", takes a 1200x900 picture)\n";
  out << "picture size (small file): " << s->imagePicTip() << "\n";
  printScreen(out, "发家庭作业 (homework composer)");

  const std::string id = s->msgDetailItem().uuid.value_or("");
  ui::driver::tapBarItem(s->navigationItem().rightBarButtonItem());
  if (!wait([&] { return !s->isSending(); })) return fail(out, "no answer to the send");
  auto r = service.http().lastRequest("/message/sendMultiHomework.htm");
  if (!r) return fail(out, "the peer received no homework");
  out << "\n== the peer received POST /message/sendMultiHomework.htm ==\n";
  for (const char* key : {"subjectId", "classId", "smsSign", "content", "voiceLength", "picTip"})
    out << key << ": " << r->param(key).value_or("-") << "\n";
  out << "message id is the composer's: " << (r->param("messageId") == id ? "yes" : "no") << "\n";
  int parts = 0;
  for (const auto& p : r->parts) {
    if (p.filename.empty()) continue;
    ++parts;
    out << "part " << p.name << ": " << (p.filename.ends_with("_big.jpg") ? "large" : "small")
        << " JPEG, " << (p.content.size() > 0 ? "not empty" : "empty") << "\n";
  }
  if (parts != 2) return fail(out, "the upload carries " + std::to_string(parts) + " pictures");
  auto boxes = peer::MessageBoxes::of(service.http());
  if (!boxes) return fail(out, "the peer keeps no message boxes");
  for (const auto& parent : {peer::kZhangId, peer::kChenId}) {
    out << "in the box of " << service.school().user(parent)->value("name", "") << ": "
        << (boxes->holds(parent, id, peer::MessageBoxes::Direction::Received) ? "yes" : "no")
        << "\n";
  }
  printScreen(out, "发家庭作业 (sent)");
  nav->pop(false);
  return true;
}

}  // namespace

int demoHomework(peer::Peer& service, std::ostream& out) { return run(service, out) ? 0 : 1; }

}  // namespace ql::app
