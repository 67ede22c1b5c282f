/*
 * Keeps, for each HTTP server, a log of the messages delivered to parents and of the message ids
 * each parent has signed for, and serves the parent's routes from that log.
 * `installParentHubRoutes` seeds a `Deliveries` record from the school data. It registers the
 * record in a process-wide map keyed by the server's address and hands it to the route lambdas,
 * which own it. `deliver` appends to the log and files the id in the `MessageBoxes` of the sender
 * and of the parents. `daysReply` reads the log back, filtered by day and by the parent's received
 * box. Every access to a `Deliveries` goes through its own mutex, and the registry has a separate
 * one; all dates are China time, UTC+8.
 */
#include "testpeer/ParentHubRoutes.h"

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"
#include "testpeer/MessageBoxRoutes.h"

namespace ql::peer {
namespace {

// Exams per page of "/examScore/checkMoreV2.htm"; the cursor route walks the list in steps of this
// size.
constexpr size_t kExamPage = 2;
constexpr auto kChinaOffset = std::chrono::hours(8);

// Shifts the current instant by +8 hours and back by whole days, then breaks it down with
// `gmtime_r`, so the fields read as China wall time whatever the process's time zone is; 20:00 UTC
// yields 04:00 of the next day.
std::tm chinaNow(int daysAgo = 0) {
  const auto t = std::chrono::system_clock::now() + kChinaOffset - std::chrono::hours(24 * daysAgo);
  const std::time_t s = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&s, &tm);
  return tm;
}

// The buffer fits the longest pattern used here, "%Y-%m-%d %H:%M:%S", which is 19 characters.
std::string format(const std::tm& tm, const char* pattern) {
  char buf[32];
  std::strftime(buf, sizeof buf, pattern, &tm);
  return buf;
}

// Every message delivered to parents, with who received it and who signed for it.
struct Deliveries {
  // Guards `messages`, `signedBy` and `sequence`; `boxes` and `school` are set once, before the
  // record is registered or captured.
  std::mutex mutex;
  // Seeds first, in the data file's order, then each `deliver` call appended at the end.
  std::vector<Json> messages;  // in delivery order
  std::map<std::string, std::vector<std::string>> receivers;
  std::map<std::string, std::vector<std::string>> signedBy;  // account -> ids, in order
  // Counter behind the ids that `deliver` makes up, shared by notices and homework on one server.
  int sequence = 0;
  std::shared_ptr<MessageBoxes> boxes;
  // Copy of the school data, read for class names and for the parents of each class.
  Json school;
};

std::mutex registryMutex;
// The map holds weak pointers, so an entry does not keep a server's log alive; a lookup for a
// record that has been released yields null.
std::map<const HttpServer*, std::weak_ptr<Deliveries>>& registry() {
  static std::map<const HttpServer*, std::weak_ptr<Deliveries>> r;
  return r;
}

bool holds(const Json& list, const std::string& id) {
  return std::find(list.begin(), list.end(), Json(id)) != list.end();
}

// Answers each parent account of the students in the given classes once, in first-seen order, so a
// parent with two children in those classes gets one box entry.
std::vector<std::string> parentsOf(const Json& data, const std::vector<std::string>& classIds) {
  std::vector<std::string> out;
  for (const auto& s : data.value("students", Json::array())) {
    const std::string cls = s.value("classId", "");
    if (std::find(classIds.begin(), classIds.end(), cls) == classIds.end()) continue;
    for (const auto& p : s.value("parentAccountIds", Json::array())) {
      const std::string id = p.get<std::string>();
      if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    }
  }
  return out;
}

// Splits on ';' and drops empty pieces, so "a;;b;" gives {"a","b"}. `find` answers npos past the
// last piece, `min` clamps it to the size, and `start <= size` lets that last piece be taken.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(';', start), text.size());
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// The row of the parent's lists.
Json hubRow(const Json& m, const DemoSchool& school, const std::string& base, bool read) {
  const std::string sendTime = m.value("sendTime", "");
  std::string voice = m.value("voiceUrl", "");
  if (!voice.empty() && voice.rfind("http", 0) != 0) voice = base + voice;
  std::string pic = m.value("picUrl", "");
  if (!pic.empty() && pic.rfind("http", 0) != 0) pic = base + pic;
  return {{"messageId", m.value("messageId", "")},
          {"messageType", m.value("type", 0)},
          {"title", m.value("title", "")},
          {"content", m.value("content", "")},
          {"senderName",
           school.user(m.value("senderId", "")).value_or(Json::object()).value("name", "")},
          {"time", sendTime.size() >= 16 ? sendTime.substr(5, 11) : sendTime},
          {"homeWorkType", m.value("homeWorkType", 0)},
          {"homeWorkVoiceUrl", voice},
          {"homeWorkVoiceLength", m.value("voiceLenght", 0)},
          {"picUrl", pic},
          {"picTip", m.value("picTip", "")},
          {"read", read ? "1" : "0"}};
}

// The days asked for, newest first, each with the parent's messages of that day.
Reply daysReply(Deliveries& d, const MessageBoxes& boxes, const DemoSchool& school,
                const std::string& account, const std::vector<std::string>& days,
                const std::string& base) {
  // The lock is held for the whole reply. `signedBy[account]` inserts an empty list for an account
  // that has never signed.
  std::lock_guard lock(d.mutex);
  const auto& signedIds = d.signedBy[account];
  Json array = Json::array();
  for (const auto& day : days) {
    Json rows = Json::array();
    // Newest first within the day.
    for (auto it = d.messages.rbegin(); it != d.messages.rend(); ++it) {
      const std::string id = it->value("messageId", "");
      // `day` is matched as a prefix of the "YYYY-MM-DD ..." send time.
      if (it->value("sendTime", "").rfind(day, 0) != 0) continue;
      // Only messages in this account's received box show, so the sender and parents of other
      // classes do not see them.
      if (!boxes.holds(account, id, MessageBoxes::Direction::Received)) continue;
      const bool read = std::find(signedIds.begin(), signedIds.end(), id) != signedIds.end();
      rows.push_back(hubRow(*it, school, base, read));
    }
    // A day with no rows still gets an entry with an empty list.
    array.push_back({{"date", day}, {"message", rows}});
  }
  return Reply::success({{"messageArray", array}});
}

std::string baseOf(const Request& r) { return "http://" + r.header("Host").value_or(""); }

// The exams of a student in a school year beginning in `year`: three, the middle one with a
// missing score and numbers for texts, the last without a result list.
Json examsOf(const Json& student, int year) {
  // Exam ids read "<studentId>-<year>-<n>", so they differ between students and years and can
  // serve as the page cursor.
  const std::string sid = student.value("studentId", "");
  const std::string y = std::to_string(year);
  return Json::array({{{"examId", sid + "-" + y + "-1"},
                       {"examName", y + "学年期中考试"},
                       {"objectList",
                        {{{"subjectName", "语文"}, {"score", "92"}, {"avgScore", "85.5"}},
                         {{"subjectName", "数学"}, {"score", "98"}, {"avgScore", "88"}},
                         {{"subjectName", "英语"}, {"score", "-"}, {"avgScore", "86"}}}}},
                      {{"examId", sid + "-" + y + "-2"},
                       {"examName", y + "学年期末考试"},
                       {"objectList",
                        {{{"subjectName", "语文"}, {"score", 95}, {"avgScore", 84.5}},
                         {{"subjectName", "数学"}, {"score", 100}, {"avgScore", nullptr}}}}},
                      {{"examId", sid + "-" + y + "-3"}, {"examName", y + "学年体育测试"}}});
}

// Null when routes were never installed on this server or their record has been released.
std::shared_ptr<Deliveries> deliveriesOf(const HttpServer& server) {
  std::lock_guard lock(registryMutex);
  auto it = registry().find(&server);
  return it == registry().end() ? nullptr : it->second.lock();
}

// The message lands in the sender's box and in the boxes of the parents of the chosen classes;
// a message without an id gets one of the peer's own.
std::string deliver(Deliveries& d, const std::string& sender, int type,
                    const std::vector<std::string>& classIds, Json m) {
  // Without an id, type 2 gets "n-" and every other type gets "h-", numbered from the shared
  // counter: the first notice on a fresh server is "n-1".
  std::lock_guard lock(d.mutex);
  std::string id = m.value("messageId", "");
  if (id.empty()) id = (type == 2 ? "n-" : "h-") + std::to_string(++d.sequence);
  m["messageId"] = id;
  m["type"] = type;
  m["senderId"] = sender;
  // Stamped with China time now, so today's entry in the week route finds it.
  m["sendTime"] = format(chinaNow(), "%Y-%m-%d %H:%M:%S");
  // Class names are joined with "、" in the school data's grade and class order, not the order of
  // `classIds`.
  if (!m.contains("receiverNameDesc")) {
    std::string names;
    for (const auto& g : d.school.value("grades", Json::array()))
      for (const auto& c : g.value("classes", Json::array()))
        if (std::find(classIds.begin(), classIds.end(), c.value("classId", "")) != classIds.end()) {
          if (!names.empty()) names.append("、");
          names.append(c.value("className", ""));
        }
    m["receiverNameDesc"] = names;
  }
  // Only the sender's entry gets the message body; parents' entries carry just the id.
  d.boxes->add(sender, id, MessageBoxes::Direction::Sent, m);
  for (const auto& parent : parentsOf(d.school, classIds))
    d.boxes->add(parent, id, MessageBoxes::Direction::Received);
  // Appended under the same lock as the box entries, so readers never see a message without its
  // receivers.
  d.messages.push_back(std::move(m));
  return id;
}

}  // namespace

std::optional<std::string> deliverToParents(const HttpServer& server, const std::string& sender,
                                            int type, const std::vector<std::string>& classIds,
                                            Json message) {
  // Nothing is delivered when the server has no hub routes.
  auto d = deliveriesOf(server);
  if (!d) return std::nullopt;
  return deliver(*d, sender, type, classIds, std::move(message));
}

std::vector<std::string> receiptFlags(const HttpServer& server, const std::string& accountId) {
  std::shared_ptr<Deliveries> d = deliveriesOf(server);
  if (!d) return {};
  // Answers a copy taken under the lock; an unknown account gets an empty list.
  std::lock_guard lock(d->mutex);
  return d->signedBy[accountId];
}

// Installs nothing unless message boxes already exist on `app`, since every route checks them.
void installParentHubRoutes(HttpServer& app, const DemoSchool& school) {
  auto boxes = MessageBoxes::of(app);
  if (!boxes) return;
  auto d = std::make_shared<Deliveries>();
  d->boxes = boxes;
  d->school = school.data();
  for (auto m : school.data().value("messages", Json::array())) {
    // Seeds with "daysAgo" are dated that many days back from today at their "clock" time, or at
    // 08:00:00 when they have none.
    if (m.contains("daysAgo"))
      m["sendTime"] =
          format(chinaNow(m.value("daysAgo", 0)), "%Y-%m-%d ") + m.value("clock", "08:00:00");
    // The message boxes already hold the seeds; only who has signed for them is new here.
    for (const auto& r : m.value("receiverIds", Json::array()))
      if (holds(m.value("readBy", Json::array()), r.get<std::string>()))
        d->signedBy[r.get<std::string>()].push_back(m.value("messageId", ""));
    // Seeds keep the file's order; "newest first" in `daysReply` means reverse log order, not a
    // sort by send time.
    d->messages.push_back(m);
  }
  {
    std::lock_guard lock(registryMutex);
    // A second install on the same server replaces the earlier entry.
    registry()[&app] = d;
  }
  // The lambdas hold their own copy of the school rather than the caller's reference.
  const DemoSchool self = school;

  auto week = [d, boxes, self](const Request& r) {
    std::vector<std::string> days;
    // Today and the six days before it, newest first.
    for (int i = 0; i < 7; ++i) days.push_back(format(chinaNow(i), "%Y-%m-%d"));
    return daysReply(*d, *boxes, self, r.param("accountId").value_or(""), days, baseOf(r));
  };
  app.route("POST", "/message/getRecentWeekMessage.htm", week);
  app.route("POST", "/message/getMessageForDay.htm", [d, boxes, self](const Request& r) {
    return daysReply(*d, *boxes, self, r.param("accountId").value_or(""),
                     {r.param("dateTime").value_or("")}, baseOf(r));
  });
  app.route("POST", "/message/updateReceivingReadFlag.htm", [d, boxes](const Request& r) {
    const std::string account = r.param("accountId").value_or("");
    const std::string id = r.param("messageId").value_or("");
    // Refused when the message is not in this parent's received box, such as a notice for another
    // class.
    if (!boxes->holds(account, id, MessageBoxes::Direction::Received))
      return Reply::failure("消息不存在");
    std::lock_guard lock(d->mutex);
    d->signedBy[account].push_back(id);
    return Reply::success();
  });

  // Class notices reach the parents' hubs; homework uploads come through deliverToParents.
  app.route("POST", "/message/sendClassNotice.htm", [d](const Request& r) {
    // An empty `classIdsStr` still sends, reaching only the sender's box.
    if (r.param("content").value_or("").empty()) return Reply::failure("参数错误");
    deliver(*d, r.param("accountId").value_or(""), 2, split(r.param("classIdsStr").value_or("")),
            {{"title", "班级通知"}, {"content", r.param("content").value_or("")}});
    return Reply::success({{"message", "发送成功"}});
  });

  app.route("POST", "/examScore/checkMoreV2.htm", [self](const Request& r) {
    const std::string account = r.param("accountId").value_or("");
    std::string year = r.param("year").value_or("0");
    if (year == "0" || year.empty()) {
      const std::tm now = chinaNow();
      // A school year begins in September: from September on the current year is used, and before
      // that the previous one.
      year = std::to_string(now.tm_year + 1900 - (now.tm_mon + 1 >= 9 ? 0 : 1));
    }
    int y = 0;
    try {
      // `stoi` reads leading digits, so "2015x" gives 2015; a value with no leading number fails
      // here.
      y = std::stoi(year);
    } catch (...) {
      return Reply::failure("学年不正确");
    }
    Json all = Json::array();
    for (const auto& s : self.data().value("students", Json::array())) {
      // Exams of every child whose parent list holds the account, in the school data's student
      // order.
      if (!holds(s.value("parentAccountIds", Json::array()), account)) continue;
      for (auto& e : examsOf(s, y)) all.push_back(e);
    }
    const std::string cursor = r.param("examId").value_or("");
    size_t start = 0;
    // Paging starts after the cursor's exam; an unknown cursor starts past the end and yields an
    // empty page.
    if (!cursor.empty()) {
      start = all.size();
      for (size_t i = 0; i < all.size(); ++i)
        if (all[i].value("examId", "") == cursor) start = i + 1;
    }
    Json page = Json::array();
    for (size_t i = start; i < all.size() && page.size() < kExamPage; ++i) page.push_back(all[i]);
    // Only an empty page carries the extra "message" field.
    if (page.empty()) return Reply::success({{"message", "没有更多了"}, {"resultList", page}});
    return Reply::success({{"resultList", page}});
  });
}

}  // namespace ql::peer
