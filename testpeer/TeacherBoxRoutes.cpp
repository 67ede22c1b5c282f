/*
 * Registers the teacher's message-box routes on top of the score routes and a fixed wish-board
 * reply. At install time it seeds the peer's shared message boxes from the school data's
 * "teacherInbox": the sender gets a Sent entry holding the whole message, and each receiver gets a
 * Received entry keyed by the message id. The outbox, inbox, reply and latest-message routes then
 * read those boxes through the captured `boxes` handle. They filter by stored "type", sort newest
 * first, and cut pages with the `page` helper. When the app has no message boxes, only the score
 * and wish-board routes are installed.
 */
#include "testpeer/TeacherBoxRoutes.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/Json.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"
#include "testpeer/MessageBoxRoutes.h"
#include "testpeer/ParentHubRoutes.h"
#include "testpeer/ScoreRoutes.h"

namespace ql::peer {
namespace {

using Direction = MessageBoxes::Direction;

// An unknown account, or one with no "name", gives an empty string.
std::string nameOf(const DemoSchool& school, const std::string& accountId) {
  return school.user(accountId).value_or(Json::object()).value("name", "");
}

// The separator goes only between parts: {"A","B","C"} with "、" gives "A、B、C". While `out` is
// still empty no separator is added, so {"", "B"} gives "B".
std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : separator) + p;
  return out;
}

// A stored "receiverNameDesc" wins over the ids. Otherwise each receiver id is turned into a name,
// and unknown ids give empty names.
std::string receiversOf(const DemoSchool& school, const Json& m) {
  if (m.contains("receiverNameDesc")) return m.value("receiverNameDesc", "");
  std::vector<std::string> names;
  for (const auto& id : m.value("receiverIds", Json::array()))
    names.push_back(nameOf(school, id.get<std::string>()));
  return joined(names, "、");
}

// The message's server time as the boxes write it, with milliseconds (kept when the data has them).
std::string creationDateTime(const Json& m) {
  // A time with no '.' gets ".000", so "2016-09-10 08:07:09" becomes "2016-09-10 08:07:09.000".
  // Any time that already has a '.' is returned unchanged.
  const std::string time = m.value("sendTime", "");
  return time.find('.') == std::string::npos ? time + ".000" : time;
}

// The stored kind an outbox or inbox request asks for.
int kindOf(const std::string& msgType, const std::string& otherType) {
  // Type "1" is split by the other party's type: "2" maps to 11 and anything else to 12. The
  // routes default the other type to "3", so a bare "1" means 12. Other types are read with atoi,
  // and non-numeric text gives 0.
  if (msgType == "1") return otherType == "2" ? 11 : 12;
  return std::atoi(msgType.c_str());
}

// Newest first, only rows older than the cursor, one page.
std::vector<Json> page(std::vector<Json> rows, const std::string& cursor) {
  // The sort compares "sendTime" as strings, which orders correctly only while all times share one
  // fixed-width layout. The sort is stable, so messages with equal times keep their box order.
  std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
    return a.value("sendTime", "") > b.value("sendTime", "");
  });
  std::vector<Json> out;
  for (const auto& m : rows) {
    // The cursor is compared with the ".000"-extended time. A cursor copied from the last row's
    // creationDateTime therefore drops that row and every newer one, which gives the next page.
    if (!cursor.empty() && !(creationDateTime(m) < cursor)) continue;
    out.push_back(m);
    // Stops at kBoxPageSize rows, even when more older rows remain.
    if (out.size() == kBoxPageSize) break;
  }
  return out;
}

}  // namespace

void installTeacherBoxRoutes(HttpServer& app, const DemoSchool& school) {
  installScoreRoutes(app, school);
  // The wish board's list: the earlier least reply with the demo wishes beside it.
  app.reply(
      "POST", "/extend/getMpGroupBlessMsgList.htm",
      Reply::success(
          {{"list", Json::array({"新年快乐", "节日快乐"})},
           {"mpGroupBlessMsgArray",
            {{{"id", "w1"},
              {"content", "老师您辛苦了，节日快乐！"},
              {"fromUserName", "张伟"},
              {"headIcon", ""},
              {"creationTime", "2016-09-10 08:07:09.123"}},
             {{"id", "w2"},
              {"content", "感谢老师一年来对孩子的耐心教导，祝您身体健康，工作顺利，桃李满天下！"},
              {"fromUserName", "陈静"},
              {"headIcon", "ftp://example.invalid/head.png"},
              {"creationTime", "2016-09-10 09:30:00.000"}},
             {{"id", "w3"},
              {"content", "教师节快乐"},
              {"fromUserName", "李强"},
              {"headIcon", "/res/head/30003.png"},
              {"creationTime", "2016-09-10 10:00:00.000"}}}}}));
  // A copy of the school is captured by value in the route lambdas, so the routes don't depend on
  // the caller's `school` staying alive.
  const DemoSchool self = school;
  auto boxes = MessageBoxes::of(app);
  // Without message boxes the seeding below and every box route are skipped.
  if (!boxes) return;
  for (const auto& m : school.data().value("teacherInbox", Json::array())) {
    const std::string id = m.value("messageId", "");
    // Only the sender's entry carries the message body; each receiver's entry is added by id
    // alone.
    boxes->add(m.value("senderId", ""), id, Direction::Sent, m);
    for (const auto& r : m.value("receiverIds", Json::array()))
      boxes->add(r.get<std::string>(), id, Direction::Received);
  }

  // Class notices and homework reach the boxes through the parent's routes, which also keep who
  // signed for them.
  const HttpServer* server = &app;
  // `server` is captured so the route can read each parent's receipt flags when it builds the read
  // report.
  app.route("POST", "/message/outbox.htm", [self, boxes, server](const Request& r) {
    const std::string account = r.param("accountId").value_or("");
    if (!self.user(account)) return Reply::failure("用户不存在");
    // The receiver type defaults to "3", so msgType "1" with no receiverType selects kind 12.
    const int kind = kindOf(r.param("msgType").value_or(""), r.param("receiverType").value_or("3"));
    std::vector<Json> sent;
    for (const auto& m : boxes->messagesIn(account, Direction::Sent))
      if (m.value("type", 0) == kind) sent.push_back(m);
    Json data = Json::array();
    for (const auto& m : page(sent, r.param("endDateStr").value_or(""))) {
      const std::string id = m.value("messageId", "");
      // Every account the message reached, however it was delivered.
      size_t total = 0, signedFor = 0;
      // Counts every account that holds this message as received, and which of them have its id
      // among their receipt flags. For example, 3 holders with 1 flag give "1/3人已签收". With no
      // holders the report is left empty.
      for (const auto& a : self.data().value("accounts", Json::array())) {
        const std::string reader = a["user"].value("accountId", "");
        if (!boxes->holds(reader, id, Direction::Received)) continue;
        ++total;
        const auto flags = receiptFlags(*server, reader);
        signedFor += std::find(flags.begin(), flags.end(), id) != flags.end() ? 1 : 0;
      }
      Json row = {{"id", id},
                  {"title", m.value("title", "")},
                  {"content", m.value("content", "")},
                  {"receiverNameDesc", receiversOf(self, m)},
                  {"senderNameDesc", nameOf(self, account)},
                  {"creationDateTime", creationDateTime(m)},
                  {"readReport",
                   total == 0 ? std::string() : fmt::format("{}/{}人已签收", signedFor, total)}};
      // Homework rows (kind 3) get extra fields, and homeWorkType is "2" only when the message has
      // a "voiceUrl". The voice length is read from the stored key "voiceLenght" as spelled there.
      if (kind == 3) {
        row["messageType"] = "3";
        row["homeWorkType"] = m.contains("voiceUrl") ? "2" : "1";
        row["homeWorkVoiceUrl"] = m.value("voiceUrl", "");
        row["homeWorkVoiceLength"] = m.value("voiceLenght", 0);
        row["picUrl"] = m.value("picUrl", "");
        row["picTip"] = m.value("picTip", "");
      }
      data.push_back(row);
    }
    return Reply::success({{"data", data}});
  });

  app.route("POST", "/message/inbox.htm", [self, boxes](const Request& r) {
    const std::string account = r.param("accountId").value_or("");
    if (!self.user(account)) return Reply::failure("用户不存在");
    // The sender type defaults to "3", so msgType "1" alone selects kind 12, as in the outbox.
    const int kind = kindOf(r.param("msgType").value_or(""), r.param("fromUserType").value_or("3"));
    std::vector<Json> received;
    for (const auto& m : boxes->messagesIn(account, Direction::Received))
      if (m.value("type", 0) == kind) received.push_back(m);
    Json data = Json::array();
    for (const auto& m : page(received, r.param("endDateStr").value_or(""))) {
      data.push_back({{"id", m.value("messageId", "")},
                      {"title", m.value("title", "")},
                      {"content", m.value("content", "")},
                      {"senderNameDesc", nameOf(self, m.value("senderId", ""))},
                      {"receiverNameDesc", nameOf(self, account)},
                      {"creationTimeStr", creationDateTime(m)}});
    }
    return Reply::success({{"data", data}});
  });

  // A reply to a received message (a parent answering a remark): only by an account that holds it.
  app.route("POST", "/message/replyDailyPerformance.htm", [boxes](const Request& r) {
    // The account must hold the message as received, and the content must not be empty. A reply
    // that passes both checks is answered with success, but nothing is stored.
    if (!boxes->holds(r.param("accountId").value_or(""), r.param("messageId").value_or(""),
                      Direction::Received))
      return Reply::failure("消息不存在");
    if (r.param("content").value_or("").empty()) return Reply::failure("回复内容不能为空");
    return Reply::success({{"message", "回复成功"}});
  });

  app.route("POST", "/message/getLatestMsg.htm", [self, boxes](const Request& r) {
    const std::string account = r.param("accountId").value_or("");
    if (!self.user(account)) return Reply::failure("用户不存在");
    Json list = Json::array();
    // Received kinds count their unread messages; sent kinds count none.
    const std::pair<int, Direction> kinds[] = {{11, Direction::Received},
                                               {2, Direction::Sent},
                                               {3, Direction::Sent},
                                               {12, Direction::Received},
                                               {5, Direction::Sent}};
    for (const auto& [kind, direction] : kinds) {
      std::vector<Json> rows;
      for (const auto& m : boxes->messagesIn(account, direction))
        if (m.value("type", 0) == kind) rows.push_back(m);
      // A kind with no messages is left out of the list entirely.
      if (rows.empty()) continue;
      // Paging with an empty cursor sorts newest first and keeps at least one row because `rows`
      // is non-empty, so front() is the newest message.
      const Json newest = page(rows, "").front();
      int unread = 0;
      if (direction == Direction::Received)
        for (const auto& m : rows) unread += boxes->wasRead(m.value("messageId", "")) ? 0 : 1;
      list.push_back({{"type", std::to_string(kind)},
                      {"content", newest.value("content", "")},
                      {"senderNameDesc", nameOf(self, newest.value("senderId", ""))},
                      {"receiverNameDesc", receiversOf(self, newest)},
                      {"sendTime", newest.value("sendTime", "").substr(0, 16)},
                      {"unReadMsgCount", std::to_string(unread)}});
    }
    return Reply::success({{"objectMsgList", list}});
  });
}

}  // namespace ql::peer
