#include "statistics/ROVAEEventQueue.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "platform/config/Config.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/PropertyList.h"
#include "statistics/ROVAEArrayToJson.h"
#include "statistics/ROVAEHttpConnectionManage.h"
#include "statistics/ROVAESafeValue.h"
#include "statistics/ROVAExpressService.h"

namespace ql {
namespace {

namespace fs = std::filesystem;

struct Flight {
  bool active = false;
  size_t count = 0;    // events of the queue's head that the upload carries
  size_t dropped = 0;  // head events the cap dropped while it was in flight
};
Flight g_flight;

void save(const Json& list) {
  const fs::path file = ROVAEEventQueue::path();
  std::error_code ec;
  if (list.empty()) {
    fs::remove(file, ec);
    return;
  }
  fs::create_directories(file.parent_path(), ec);
  fs::permissions(file.parent_path(), fs::perms::owner_all, ec);
  // A failed write is ignored: the batch still goes out, and the next event rewrites the file.
  platform::PropertyList::write(file, list, 0600);
}

// What the collector says goes into our log as one line of at most kCollectorTextBytes: control
// characters (C0, DEL, C1 and the Unicode line and paragraph separators) are escaped, so a
// collector cannot forge lines, and a longer text is cut on a character boundary and marked.
constexpr size_t kCollectorTextBytes = 200;
std::string collectorText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const std::string character = text.substr(i, length);
    i += length;
    std::string escaped = character;
    if (lead < 0x20 || lead == 0x7F) {
      escaped = fmt::format("\\x{:02x}", lead);
    } else if (character.size() == 2 && lead == 0xC2 &&
               static_cast<unsigned char>(character[1]) < 0xA0) {
      escaped = fmt::format("\\u{:04x}", static_cast<unsigned char>(character[1]));
    } else if (character == "\u2028" || character == "\u2029") {
      escaped = character == "\u2028" ? "\\u2028" : "\\u2029";
    }
    if (out.size() + escaped.size() > kCollectorTextBytes) {
      return out + fmt::format("...[cut, {} bytes]", text.size());
    }
    out += escaped;
  }
  return out;
}

void startUpload(const Json& queued);

void onReply(const ROVAEResponseRes& res) {
  const size_t sent = g_flight.count;
  const size_t dropped = g_flight.dropped;
  g_flight = Flight{};
  if (res.error) {
    ROVAExpressService::log("ROVAExpressSDK ERROR:" + collectorText(res.error->description));
    return;  // the events wait for the next one
  }
  if (!res.respObj || !res.respObj->is_object()) return;  // an array: nothing happens

  // Exactly the events of this batch leave the queue; events queued meanwhile stay.
  Json list = ROVAEEventQueue::stored();
  const size_t done = std::min(sent > dropped ? sent - dropped : 0, list.size());
  list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(done));
  save(list);

  const Json& reply = *res.respObj;
  const std::string desc = collectorText(ROVAESafeValue::rovae_stringValueForKey(reply, "desc"));
  if (ROVAESafeValue::rovae_intValueForKey(reply, "result") == -1) {
    ROVAExpressService::log("ROVAExpressSDK ERROR:" + desc);
  } else {
    ROVAExpressService::log(fmt::format("ROVAExpressSDK SUCCESS:{} ,本次上传数量:{}", desc, sent));
  }
  if (!list.empty()) startUpload(list);
}

void startUpload(const Json& queued) {
  Json batch = Json::array();
  for (const auto& event : queued) {
    Json copy = event;
    if (copy.is_object()) copy.erase(ROVAEEventQueue::kSendStatusKey);
    batch.push_back(std::move(copy));
  }
  g_flight = Flight{true, queued.size(), 0};
  ROVAEHttpConnectionManage::postStatisticsWithEvents(batch,
                                                      [](ROVAEResponseRes res) { onReply(res); });
}

}  // namespace

fs::path ROVAEEventQueue::path() {
  return platform::Sandbox::current().caches() / "rovae" / "rovaexpress.plist";
}

size_t ROVAEEventQueue::cap() {
  const long long n = platform::Config::shared().integer(kCapKey, 500);
  return n < 1 ? 1 : static_cast<size_t>(n);
}

bool ROVAEEventQueue::uploading() { return g_flight.active; }

Json ROVAEEventQueue::stored() {
  auto list = platform::PropertyList::read(path());
  if (!list || !list->is_array()) return Json::array();
  return *list;
}

void ROVAEEventQueue::add(const Json& event) {
  // An event the collector could never read would block the queue for good.
  if (!ROVAEArrayToJson::compactSortedText(event)) {
    ROVAExpressService::log("ROVAExpressSDK ERROR:事件含有非 UTF-8 文本，已丢弃");
    return;
  }
  Json list = stored();
  list.push_back(event);
  const size_t limit = cap();
  if (list.size() > limit) {
    const size_t drop = list.size() - limit;
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(drop));
    if (g_flight.active) g_flight.dropped += drop;
    ROVAExpressService::log(fmt::format(
        "ROVAExpressSDK ERROR:队列已满（上限 {} 条），丢弃最早的 {} 条事件", limit, drop));
  }
  save(list);
  if (!g_flight.active) startUpload(list);
}

}  // namespace ql
