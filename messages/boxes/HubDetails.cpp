/*
 * Keeps one process-wide table from message kind to a function that builds that kind's detail
 * screen. The table starts with the notice, homework, exam-score and remark makers. registerDetail
 * replaces or removes an entry, make looks up a kind and calls its maker, and reset rebuilds the
 * starting table.
 */
#include "messages/boxes/HubDetails.h"

#include <map>

#include "messages/boxes/AchievementViewController.h"
#include "messages/boxes/HomeworkViewController.h"
#include "messages/boxes/MessageViewController.h"
#include "messages/boxes/NoticeViewController.h"
#include "messages/compose/Message.h"

namespace ql {
namespace {

// One maker for screens that need only the record and its opener; the request's allowReply is
// ignored.
template <class Screen>
HubDetails::Maker outboxOrHub() {
  return [](const HubDetailRequest& r) -> std::shared_ptr<ui::ViewController> {
    auto screen = std::make_shared<Screen>();
    screen->message = r.message;
    screen->parentPage = r.parentPage;
    return screen;
  };
}

// A remark (kind 12 in the parent's view) opens the message detail with its reply bar.
constexpr int kRemark = 12;

// Unlike the others, a remark passes allowReply on to its screen.
std::shared_ptr<ui::ViewController> remarkDetail(const HubDetailRequest& r) {
  auto screen = std::make_shared<MessageViewController>();
  screen->message = r.message;
  screen->parentPage = r.parentPage;
  screen->allowReply = r.allowReply;
  return screen;
}

std::map<int, HubDetails::Maker> knownFromTheStart() {
  return {
      {Message::kNotice, outboxOrHub<NoticeViewController>()},
      {Message::kHomework, outboxOrHub<HomeworkViewController>()},
      {Message::kExamScore, outboxOrHub<AchievementViewController>()},
      {kRemark, remarkDetail},
  };
}

std::map<int, HubDetails::Maker>& makers() {
  // A function-local static is built on first use, so the table exists before any call whatever
  // the order of static initialisation.
  static std::map<int, HubDetails::Maker> m = knownFromTheStart();
  return m;
}

}  // namespace

void HubDetails::registerDetail(int kind, Maker maker) {
  if (maker) {
    makers()[kind] = std::move(maker);
  } else {
    makers().erase(kind);
  }
}

std::shared_ptr<ui::ViewController> HubDetails::make(int kind, const HubDetailRequest& request) {
  auto it = makers().find(kind);
  // An unknown kind gives nullptr and calls nothing.
  return it == makers().end() ? nullptr : it->second(request);
}

bool HubDetails::has(int kind) { return makers().contains(kind); }

// Assigns a new copy of the starting table, dropping every entry registered since.
void HubDetails::reset() { makers() = knownFromTheStart(); }

}  // namespace ql
