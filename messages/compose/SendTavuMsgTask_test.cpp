// The send task against the local peer: the five kinds' queries and signatures, the encoding of
// typed values, the class list of a notice, the checks, the page views, the outcomes, the two
// uploads, the receipt flag and the operations without a user.
#include "messages/compose/SendTavuMsgTask.h"

#include <gtest/gtest.h>

#include "foundation/KeyUtils.h"
#include "foundation/NetworkState.h"
#include "foundation/ToastHook.h"
#include "platform/config/Config.h"
#include "platform/http/HttpTransport.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/Image.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailItem.h"
#include "testing/PeerFixture.h"

namespace ql {
namespace {

using peer::Params;
using peer::SignatureOutcome;
// The account SetUp logs in as a non-administrator. Each signature the tests expect is built by
// peer::signatureOf with this id as its second argument, so switching users changes every expected
// key.
const std::string kWang = "a1000000000000000000000000000001";  // class-charge teacher
using peer::kZhaoId;
// Page views arrive at this path. pageViews() and waitForPageViews() look only at it, and the
// check-failure test leaves it out so that the message posts can be counted on their own.
constexpr const char* kPageViews = "/api/uploadModuleMining.htm";

// Holds what a sendMessage callback reported. calls counts the invocations, so a test can require
// that the callback ran exactly once rather than only checking the last values.
struct Sent {
  int calls = 0;
  bool ok = false;
  std::optional<std::string> text;
};

// The same record for operations that answer with JSON (homework, voice and read flag). A missing
// reply stays std::nullopt and a present one is kept whole.
struct Replied {
  int calls = 0;
  bool ok = false;
  std::optional<Json> reply;
};

// Tells when the page view is asked for, against what the peer has seen of the message by then.
class WatchedTask : public SendTavuMsgTask {
 public:
  explicit WatchedTask(std::function<void(const Message&)> watch) : watch_(std::move(watch)) {}
  // The observer runs before the base statistic. So it sees the peer's state at the moment the
  // page view is asked for, for instance how many posts to the kind's path had arrived by then.
  void handleStatistic(const Message& message) override {
    watch_(message);
    SendTavuMsgTask::handleStatistic(message);
  }

 private:
  std::function<void(const Message&)> watch_;
};

class SendTavuMsgTaskTest : public test::PeerFixture {
 protected:
  // Toasts are captured instead of shown, so a test can compare the exact texts. Every test starts
  // logged in as kWang without administrator rights.
  void SetUp() override {
    PeerFixture::SetUp();
    ToastHook::install([this](const std::string& t, int) { toasts.push_back(t); });
    logIn(kWang, false);
  }
  // Each process-wide setting a test may change is put back here: the toast hook, the network
  // switch and the current user. A case that turns the network off or logs out then cannot leak
  // into the next test.
  void TearDown() override {
    ToastHook::install(nullptr);
    NetworkState::setNetworkEnabled(true);
    LoginedUser::forgetCurrent();
    PeerFixture::TearDown();
  }
  // Replaces the current user. The administrator flag is stored as the text "true" or "false", and
  // userId and ownerType stay fixed, so only accountId and the flag vary between calls.
  static void logIn(const std::string& accountId, bool admin) {
    auto u = std::make_shared<LoginedUser>();
    u->accountId = accountId;
    u->userId = "20001";
    u->ownerType = "2";
    u->isSchoolAdmin = admin ? "true" : "false";
    u->autoLogin = "true";
    LoginedUser::setLoginedUser(u);
  }
  // Fills every field any of the five kinds reads, so an untouched message passes its kind's
  // checks. Tests then clear or replace one field to trigger a single check.
  static Message message(int32_t kind) {
    Message m;
    m.type = kind;
    m.content = "明天上午九点开家长会";
    m.reveiverIdArray = {"u1", "u2"};
    m.classIdArray = {"30101", "30102"};
    m.subjectId = "S1";
    m.classId = "30101";
    m.subjectIdArray = {"S1", "S2"};
    m.examId = "E9";
    m.saveTemplate = true;
    return m;
  }
  // Runs the loop until the callback fires, then polls once more. A second, late invocation would
  // then be counted and caught by the calls == 1 expectation.
  Sent send(Message& m, const std::optional<SendTavuMsgTask::GradeClasses>& grades = {},
            std::shared_ptr<SendTavuMsgTask> task = SendTavuMsgTask::defaultMsgTask()) {
    Sent s;
    task->sendMessage(m, grades, [&s](bool ok, std::optional<std::string> text) {
      ++s.calls;
      s.ok = ok;
      s.text = std::move(text);
    });
    EXPECT_TRUE(runUntil([&] { return s.calls > 0; }));
    loop().poll();
    EXPECT_EQ(s.calls, 1);
    return s;
  }
  // Adapts a Replied record into the callback type of the JSON operations. The record must outlive
  // the call, since it is captured by reference.
  SendTavuMsgTask::ReplyCallback into(Replied& r) {
    return [&r](bool ok, std::optional<Json> reply) {
      ++r.calls;
      r.ok = ok;
      r.reply = std::move(reply);
    };
  }
  using test::PeerFixture::settle;
  // Same wait-then-poll pattern as send(), for the JSON operations, so that a duplicate callback
  // after the first one is still detected.
  void settle(Replied& r) {
    EXPECT_TRUE(runUntil([&] { return r.calls > 0; }));
    loop().poll();
    EXPECT_EQ(r.calls, 1);
  }
  // The module ids the peer has received page views for, in arrival order.
  std::vector<std::string> pageViews() {
    std::vector<std::string> out;
    for (const auto& r : http().requestsTo(kPageViews)) {
      Json list = Json::parse(r.param("mListStr").value_or("[]"), nullptr, false);
      if (list.is_array() && !list.empty()) out.push_back(list[0].value("moduleId", ""));
    }
    return out;
  }
  // Counts requests to the page-view path, not module ids. Since the views are sent from a
  // background pool, tests wait on this count before reading them.
  bool waitForPageViews(size_t count) {
    return runUntil([&] { return http().requestCount(kPageViews) >= count; });
  }
  // The keys of a raw query, in wire order.
  static std::vector<std::string> rawKeys(const std::string& raw) {
    std::vector<std::string> keys;
    size_t start = 0;
    while (start <= raw.size()) {
      size_t end = raw.find('&', start);
      if (end == std::string::npos) end = raw.size();
      std::string pair = raw.substr(start, end - start);
      keys.push_back(pair.substr(0, pair.find('=')));
      start = end + 1;
    }
    return keys;
  }
  // Keeps the pairs of all whose key is listed, in all's order, not in the order of keys.
  static Params only(const Params& all, const std::vector<std::string>& keys) {
    Params out;
    for (const auto& [k, v] : all) {
      if (std::find(keys.begin(), keys.end(), k) != keys.end()) out.emplace_back(k, v);
    }
    return out;
  }
  std::vector<std::string> toasts;
};

// Every kind must post to its own path with all parameters in the query and none in the body, in
// the listed order, with securyKey last. The signature covers each listed pair except that kind's
// unsigned keys.
TEST_F(SendTavuMsgTaskTest, EachKindWritesItsQueryInOrderAndSignsItsSet) {
  const std::string device = KeyUtils::setKeyChainValue();
  const std::string content = "明天上午九点开家长会";
  struct Case {
    int32_t kind;
    const char* path;
    Params query;  // without "securyKey"
    std::vector<std::string> unsignedKeys;
  };
  // Kind numbers as the task reads them: 1 colleague, 4 daily performance, 2 class notice, 3
  // homework, 5 scores. Only the scores query leaves platformType out of its signature.
  const Case cases[] = {
      {1,
       "/message/sendColleagueMessage.htm",
       {{"accountId", kWang},
        {"content", content},
        {"isSaveTemplateStr", "true"},
        {"platformType", "5"},
        {"receiverIdsStr", "u1;u2"},
        {"isSendSelf", "0"},
        {"smsSign", ""},
        {"deviceNumber", device},
        {"appVersion", "3.1.2"}},
       {}},
      {4,
       "/message/sendDailyPerformance.htm",
       {{"accountId", kWang},
        {"content", content},
        {"isSaveTemplateStr", "true"},
        {"platformType", "5"},
        {"receiverIdsStr", "u1;u2"},
        {"smsSign", ""},
        {"deviceNumber", device},
        {"appVersion", "3.1.2"}},
       {}},
      {2,
       "/message/sendClassNotice.htm",
       {{"accountId", kWang},
        {"content", content},
        {"isSaveTemplateStr", "true"},
        {"platformType", "5"},
        {"classIdsStr", "30101;30102"},
        {"smsSign", ""},
        {"deviceNumber", device},
        {"appVersion", "3.1.2"}},
       {}},
      {3,
       "/message/sendHomework.htm",
       {{"accountId", kWang},
        {"content", content},
        {"isSaveTemplateStr", "true"},
        {"platformType", "5"},
        {"isSavePersonalTemplate", "true"},
        {"subjectId", "S1"},
        {"classId", "30101"},
        {"smsSign", ""},
        {"deviceNumber", device},
        {"appVersion", "3.1.2"}},
       {}},
      {5,
       "/message/sendScoreIOS.htm",
       {{"accountId", kWang},
        {"isSendRemarkStr", "0"},
        {"isSendAverageScoreStr", "true"},
        {"isSendZeroScoreStr", "0"},
        {"examId", "E9"},
        {"classId", "30101"},
        {"subjectIdsStr", "S1;S2"},
        {"platformType", "5"},
        {"smsSign", ""},
        {"deviceNumber", device},
        {"appVersion", "3.1.2"}},
       {"platformType"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Message m = message(c.kind);
    // Set for all kinds but read only by scores, where it turns isSendAverageScoreStr into "true".
    // The other score flags stay "0".
    m.sendAverageScore = true;
    // The scores query carries no content key at all, so the kind is sent with an empty text to
    // show that its checks do not require one.
    if (c.kind == 5) m.content.clear();  // scores need no content
    Sent s = send(m);
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.text, "发送成功");
    EXPECT_EQ(m.smsSign, "");
    auto r = http().lastRequest(c.path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->method, "POST");
    EXPECT_EQ(r->rawBody, "");
    EXPECT_TRUE(r->form.empty());
    // The expected wire order is the case's keys followed by securyKey, compared against the raw
    // query so that order and duplicates both count.
    Params expected = c.query;
    std::vector<std::string> keys;
    for (const auto& [k, v] : expected) keys.push_back(k);
    keys.push_back("securyKey");
    EXPECT_EQ(rawKeys(r->rawQuery), keys);
    // Copies every expected pair except the case's unsigned keys. For scores this drops
    // platformType, leaving ten of the eleven pairs to sign.
    Params signedSet;
    for (const auto& p : expected) {
      if (std::find(c.unsignedKeys.begin(), c.unsignedKeys.end(), p.first) ==
          c.unsignedKeys.end()) {
        signedSet.push_back(p);
      }
    }
    // The key is computed over the signed set with the account as secret and appended last.
    // Comparing the decoded query then checks values and order in one step.
    expected.emplace_back("securyKey", peer::signatureOf(signedSet, kWang));
    EXPECT_EQ(r->query, expected);
    EXPECT_EQ(r->signature, SignatureOutcome::Accepted);
  }
  EXPECT_TRUE(toasts.empty());
}

// Text fields carrying '&', '=', '+', '#', '%', spaces, Chinese and a forged receiverIdsStr must
// come back unchanged. The receivers must stay "u1;u2", and the query must keep exactly its ten
// pairs.
TEST_F(SendTavuMsgTaskTest, TypedValuesArriveAsTypedAndCannotAddParameters) {
  Message m = message(Message::kMessage);
  m.content = "a&b=c+d#e%f g 中文&receiverIdsStr=all";
  m.smsSign = "王 & 李=#";
  // With sendSelf set, isSendSelf becomes "true", whereas an unset flag is sent as "0" (see the
  // first test).
  m.sendSelf = true;
  ASSERT_TRUE(send(m).ok);
  auto r = http().lastRequest("/message/sendColleagueMessage.htm");
  EXPECT_EQ(r->param("content"), m.content);
  EXPECT_EQ(r->param("smsSign"), m.smsSign);
  EXPECT_EQ(r->param("receiverIdsStr"), "u1;u2");
  EXPECT_EQ(r->param("isSendSelf"), "true");
  EXPECT_EQ(r->query.size(), 10u);
  // Nine separators for ten pairs, so every '&' inside a value is percent-encoded. The next line
  // also shows that a space is not written as '+', and that '#' never appears raw.
  EXPECT_EQ(std::count(r->rawQuery.begin(), r->rawQuery.end(), '&'), 9);
  EXPECT_EQ(r->rawQuery.find_first_of("# +"), std::string::npos);
  EXPECT_EQ(r->signature, SignatureOutcome::Accepted);
}

TEST_F(SendTavuMsgTaskTest, NoticeClassListFromClassesOrGrades) {
  // Logged in as an administrator, because only then may a notice name grades without classes (see
  // the check cases, where a teacher with only grades is refused).
  logIn(kZhaoId, true);
  const SendTavuMsgTask::GradeClasses table = {{"301", {"30101", "30102", "30103"}},
                                               {"401", {"40101", "40102"}}};
  // Explicit classes are joined by ';' with no trailing separator and take precedence over grades.
  // Grades expand through the table in the order given, each class followed by ';', so "401","301"
  // gives five ids and a trailing ';'. Unknown grades are skipped, and with no table the list is
  // empty.
  struct Case {
    const char* name;
    std::vector<std::string> classes, grades;
    std::optional<SendTavuMsgTask::GradeClasses> table;
    const char* sent;
  } cases[] = {
      {"classes only", {"30101", "40102"}, {}, table, "30101;40102"},
      {"classes win over grades", {"30103"}, {"301"}, table, "30103"},
      {"grades in their order", {}, {"401", "301"}, table, "40101;40102;30101;30102;30103;"},
      {"a grade missing from the table", {}, {"999", "401"}, table, "40101;40102;"},
      {"no table", {}, {"301"}, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Message m = message(Message::kNotice);
    m.classIdArray = c.classes;
    m.gradeIdArray = c.grades;
    ASSERT_TRUE(send(m, c.table).ok);
    auto r = http().lastRequest("/message/sendClassNotice.htm");
    EXPECT_EQ(r->param("classIdsStr"), c.sent);
    EXPECT_EQ(r->param("accountId"), kZhaoId);
    EXPECT_EQ(r->signature, SignatureOutcome::Accepted);
  }
}

// Failed checks must call back before sendMessage returns, with ok false, and toast that same text
// once. They must not ask for a page view. The final count shows only the passing cases reached
// the peer.
TEST_F(SendTavuMsgTaskTest, FailedChecksToastCallBackAtOnceAndSendNothing) {
  // Lengths are measured so that each emoji counts as two units. 250 emoji reach exactly 500 and
  // pass, while 251 make 502 and exceed the limit, just as 501 ASCII characters do.
  const std::string u500(500, 'x'), u501(501, 'x');
  std::string emoji250, emoji251;
  for (int i = 0; i < 250; ++i) emoji250 += "😀";
  emoji251 = emoji250 + "😀";
  struct Case {
    const char* name;
    int32_t kind;
    std::function<void(Message&)> change;
    bool admin;
    const char* text;  // nullptr: passes
  } cases[] = {
      {"blank with U+3000 and line breaks", 1, [](Message& m) { m.content = " \u3000\n\r\t"; },
       false, "内容不能为空"},
      {"500 units", 1, [&](Message& m) { m.content = u500; }, false, nullptr},
      {"501 units", 1, [&](Message& m) { m.content = u501; }, false, "您输入的字数超过500字"},
      {"250 emoji", 4, [&](Message& m) { m.content = emoji250; }, false, nullptr},
      {"251 emoji", 4, [&](Message& m) { m.content = emoji251; }, false, "您输入的字数超过500字"},
      {"colleague without recipients", 1, [](Message& m) { m.reveiverIdArray.clear(); }, false,
       "请选择接收人"},
      {"remark without recipients", 4, [](Message& m) { m.reveiverIdArray.clear(); }, false,
       "请选择接收人"},
      {"homework without subject", 3, [](Message& m) { m.subjectId.clear(); }, false, "请选择科目"},
      {"homework without class", 3, [](Message& m) { m.classId.clear(); }, false, "请选择班级"},
      {"scores without subjects", 5, [](Message& m) { m.subjectIdArray.clear(); }, false,
       "请选择科目"},
      {"scores without class", 5, [](Message& m) { m.classId.clear(); }, false, "请选择班级"},
      {"notice of a teacher without classes", 2,
       [](Message& m) {
         m.classIdArray.clear();
         m.gradeIdArray = {"301"};
       },
       false, "请选择班级"},
      {"notice of an administrator without either", 2, [](Message& m) { m.classIdArray.clear(); },
       true, "请选择年级或班级"},
      {"a record of no kind", 0, [](Message&) {}, false, "发送失败"},
      {"no kind and no content", 0, [](Message& m) { m.content.clear(); }, false, "内容不能为空"},
  };
  size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The user is set per case, because the administrator case needs kZhaoId with admin rights and
    // the others need the teacher.
    logIn(c.admin ? kZhaoId : kWang, c.admin);
    toasts.clear();
    Message m = message(c.kind);
    c.change(m);
    int statistics = 0;
    auto task = std::make_shared<WatchedTask>([&](const Message&) { ++statistics; });
    Sent s;
    task->sendMessage(m, std::nullopt, [&](bool ok, std::optional<std::string> text) {
      ++s.calls;
      s.ok = ok;
      s.text = text;
    });
    // Passing cases really send, so the loop must run until their callback. sent counts them for
    // the final request tally.
    if (!c.text) {
      ++sent;
      ASSERT_TRUE(runUntil([&] { return s.calls > 0; }));
      EXPECT_TRUE(s.ok);
      continue;
    }
    EXPECT_EQ(s.calls, 1);  // before sendMessage returned
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(toasts, std::vector<std::string>{c.text});
    EXPECT_EQ(statistics, 0);
  }
  // Page views are excluded because passing cases also produce them. Every remaining request must
  // come from a passing case.
  const auto log = http().requests();
  EXPECT_EQ(
      std::count_if(log.begin(), log.end(), [](const auto& r) { return r.path != kPageViews; }),
      static_cast<long>(sent));
}

// Each kind except colleague messages reports its module id. The statistic is asked for before the
// post is made, whether the server then accepts the message or refuses it.
TEST_F(SendTavuMsgTaskTest, PageViewsPerKindAskedBeforeThePostWhateverTheOutcome) {
  struct Case {
    int32_t kind;
    const char* path;
    const char* module;  // nullptr: none
    bool refused;
  } cases[] = {
      {2, "/message/sendClassNotice.htm", "101001", false},
      {3, "/message/sendHomework.htm", "101002", true},
      {4, "/message/sendDailyPerformance.htm", "101005", true},
      {5, "/message/sendScoreIOS.htm", "101003", false},
      {1, "/message/sendColleagueMessage.htm", nullptr, false},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.refused) http().replyOnce("POST", c.path, peer::Reply::failure("服务器忙"));
    // Starts at 99, so a handleStatistic that never ran fails the zero check. Kind 1 also reaches
    // zero, so colleague messages go through handleStatistic even though no page view reaches the
    // peer.
    size_t postsWhenAsked = 99;
    auto task = std::make_shared<WatchedTask>(
        [&](const Message&) { postsWhenAsked = http().requestCount(c.path); });
    Message m = message(c.kind);
    Sent s = send(m, std::nullopt, task);
    EXPECT_EQ(s.ok, !c.refused);
    EXPECT_EQ(postsWhenAsked, 0u);
    if (c.module) {
      expected.push_back(c.module);
      // The expected count grows with each kind that has a module, so the wait is cumulative
      // across cases.
      ASSERT_TRUE(waitForPageViews(expected.size()));
    }
  }
  // The page views are built on the background pool: their arrival order is not fixed.
  auto seen = pageViews();
  std::sort(seen.begin(), seen.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(seen, expected);
}

// Maps server answers and transport faults to the callback's ok flag and text. A success passes
// the server's message through, or no text when there is none, while every failure without a
// usable message falls back to the network text.
TEST_F(SendTavuMsgTaskTest, OutcomesAndTheirTexts) {
  const std::string path = "/message/sendClassNotice.htm";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool ok;
    std::optional<std::string> text;
  } cases[] = {
      {"success with a message",
       [&] {
         http().replyOnce("POST", path, peer::Reply::success({{"message", "已发送"}}));
       },
       true, "已发送"},
      {"success without a message",
       [&] {
         http().replyOnce("POST", path, peer::Reply::json(Json{{"success", "1"}}));
       },
       true, std::nullopt},
      // The one reading of replies takes the text form of "success", so a number 1 counts too.
      {"success as a number",
       [&] {
         http().replyOnce("POST", path, peer::Reply::json(Json{{"success", 1}}));
       },
       true, std::nullopt},
      {"refused with a message",
       [&] { http().replyOnce("POST", path, peer::Reply::failure("班级不存在")); }, false,
       "班级不存在"},
      {"refused with a blank message",
       [&] {
         http().replyOnce("POST", path,
                          peer::Reply::json(Json{{"success", "0"}, {"message", " \u3000"}}));
       },
       false, "发送失败，请检查网络连接"},
      {"HTTP 500",
       [&] {
         peer::Fault f;
         f.kind = peer::Fault::Kind::Status500;
         http().setFault("POST", path, f, 1);
       },
       false, "发送失败，请检查网络连接"},
      {"unreachable",
       [] { platform::Config::shared().set(platform::Config::kAppServer, "http://127.0.0.1:1"); },
       false, "发送失败，请检查网络连接"},
      {"network off", [] { NetworkState::setNetworkEnabled(false); }, false,
       "发送失败，请检查网络连接"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Restores the server address that the unreachable case overwrites, and re-enables the network
    // after the offline case, so each case starts from the same peer.
    peer().pointConfig();
    NetworkState::setNetworkEnabled(true);
    toasts.clear();
    c.arrange();
    Message m = message(Message::kNotice);
    Sent s = send(m);
    EXPECT_EQ(s.ok, c.ok);
    EXPECT_EQ(s.text, c.text);
    if (c.ok) {
      EXPECT_TRUE(toasts.empty());
    } else {
      // Offline, the HTTP client (also for the page view, from the pool) adds its own notice.
      EXPECT_NE(std::find(toasts.begin(), toasts.end(), *c.text), toasts.end());
    }
    // Outcomes never write a signature back into the message; the empty smsSign from message() is
    // left untouched.
    EXPECT_EQ(m.smsSign, "");
  }
}

// The clip sits under documents/<account>/chat/v1, and the item names it by a path relative to
// documents. The upload is then compared field by field with what the peer received.
TEST_F(SendTavuMsgTaskTest, VoiceHomeworkUploadsTheConfinedClip) {
  const auto docs = platform::Sandbox::current().documents();
  const std::string clip = "#!AMR\n" + std::string(64, '\x3c');
  ASSERT_TRUE(platform::writeFileAtomically(docs / kWang / "chat" / "v1" / "v1.amr", clip));
  Message m = message(Message::kHomework);
  m.smsSign = "王老师";
  MsgDetailItem item;
  item.content = kWang + "/chat/v1/v1.amr";
  item.uuid = "v1";
  item.voiceLength = 6;
  item.fileName = "v1.amr";

  Replied done;
  SendTavuMsgTask::defaultMsgTask()->sendVoiceMessage(m, item, into(done));
  settle(done);
  EXPECT_TRUE(done.ok);
  EXPECT_EQ((*done.reply)["message"], "发送成功");
  auto r = http().lastRequest("/message/sendVoiceHomework.htm");
  ASSERT_TRUE(r);
  // The signing set contains accountId, but the query does not: accountId travels only as a
  // multipart field. The query also lists the same keys in a different order from the one that is
  // signed.
  const Params signedSet = {{"accountId", kWang},  {"voiceFileFormat", "amr"},
                            {"smsSign", "王老师"}, {"subjectId", "S1"},
                            {"classId", "30101"},  {"type", "1"},
                            {"voiceFileId", "v1"}, {"voiceLength", "6"}};
  EXPECT_EQ(r->query, (Params{{"subjectId", "S1"},
                              {"classId", "30101"},
                              {"smsSign", "王老师"},
                              {"voiceFileFormat", "amr"},
                              {"voiceFileId", "v1"},
                              {"type", "1"},
                              {"voiceLength", "6"},
                              {"securyKey", peer::signatureOf(signedSet, kWang)}}));
  // Splits the multipart body into plain fields and the single file part. A second part with a
  // filename would trip the nullptr expectation.
  Params fields;
  const peer::FormPart* file = nullptr;
  for (const auto& p : r->parts) {
    if (p.filename.empty()) {
      fields.emplace_back(p.name, p.content);
    } else {
      EXPECT_EQ(file, nullptr);
      file = &p;
    }
  }
  // The plain fields must be the signed set plus uploadName. They are sorted on both sides because
  // their order is not being checked.
  Params expectedFields = signedSet;
  expectedFields.emplace_back("uploadName", "voiceFileItem");
  std::sort(fields.begin(), fields.end());
  std::sort(expectedFields.begin(), expectedFields.end());
  EXPECT_EQ(fields, expectedFields);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->name, "voiceFileItem");
  EXPECT_EQ(file->filename, "v1.amr");
  // The clip is uploaded under the voice file field with an image/jpeg content type and its bytes
  // unchanged.
  EXPECT_EQ(file->contentType, "image/jpeg");
  EXPECT_EQ(file->content, clip);
  EXPECT_EQ(r->signature, SignatureOutcome::Accepted);
  // settle() waits for background work, so a page view sent late by the voice upload would already
  // be counted here.
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(kPageViews), 0u);  // a voice homework reports no page view

  // A path leaving the documents folder counts as no clip: nothing is read or sent.
  ASSERT_TRUE(platform::writeFileAtomically(sandboxRoot() / "secret.amr", clip));
  // Every refusal answers synchronously with {"error": text} and no toast. The request count at
  // the end shows that only the first, valid upload reached the peer.
  struct Case {
    std::string path, subject, classId, text;
  } cases[] = {
      {"../secret.amr", "S1", "30101", "录音不能为空"},
      {"", "S1", "30101", "录音不能为空"},
      {kWang + "/chat/v1/missing.amr", "S1", "30101", "录音不能为空"},
      {item.content.value(), "", "30101", "请选择科目"},
      {item.content.value(), "S1", "", "请选择班级"},
  };
  toasts.clear();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + c.text);
    MsgDetailItem bad = item;
    bad.content = c.path;
    Message n = m;
    n.subjectId = c.subject;
    n.classId = c.classId;
    Replied refused;
    SendTavuMsgTask::defaultMsgTask()->sendVoiceMessage(n, bad, into(refused));
    EXPECT_EQ(refused.calls, 1);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(*refused.reply, (Json{{"error", c.text}}));
  }
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(http().requestCount("/message/sendVoiceHomework.htm"), 1u);
}

// The multipart homework sends the picture and the audio bytes as two fileItems parts in the given
// order, both typed image/jpeg. Only accountId is signed, although the query carries every field.
TEST_F(SendTavuMsgTaskTest, HomeworkUploadSendsItsPartsInOrderAndThenItsPageView) {
  const std::string device = KeyUtils::setKeyChainValue();
  auto picture = ui::Image::withColor(ui::Color::red(), {8, 6});
  Message m = message(Message::kHomework);
  m.messageId = "0123456789abcdef0123456789abcdef";
  m.content = "抄写 & 背诵";
  Replied done;
  SendTavuMsgTask::defaultMsgTask()->sendHomework(
      m, {UploadFile::image(picture), UploadFile::bytes("#!AMR\nxyz")},
      {"small.jpg", m.messageId + ".amr"}, "3", "8,6", into(done));
  settle(done);
  EXPECT_TRUE(done.ok);
  EXPECT_EQ((*done.reply)["success"], "1");
  auto r = http().lastRequest("/message/sendMultiHomework.htm");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->query, (Params{{"accountId", kWang},
                              {"messageId", m.messageId},
                              {"subjectId", "S1"},
                              {"classId", "30101"},
                              {"smsSign", ""},
                              {"content", "抄写 & 背诵"},
                              {"voiceLength", "3"},
                              {"picTip", "8,6"},
                              {"platformType", "5"},
                              {"deviceNumber", device},
                              {"appVersion", "3.1.2"},
                              {"securyKey", peer::signatureOf({{"accountId", kWang}}, kWang)}}));
  EXPECT_EQ(r->signature, SignatureOutcome::Accepted);
  std::vector<std::string> names, files;
  for (const auto& p : r->parts) {
    if (p.filename.empty()) {
      names.push_back(p.name + "=" + p.content);
    } else {
      EXPECT_EQ(p.name, "fileItems");
      EXPECT_EQ(p.contentType, "image/jpeg");
      files.push_back(p.filename);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"accountId=" + kWang, "uploadName=fileItems"}));
  EXPECT_EQ(files, (std::vector<std::string>{"small.jpg", m.messageId + ".amr"}));
  // Only the first fileItems part is decoded. An 8-pixel width shows the picture was uploaded at
  // its own size.
  auto decoded = ui::Image::decode(r->part("fileItems")->content);
  ASSERT_TRUE(decoded) << decoded.error;
  EXPECT_EQ(decoded.image->size().width, 8);
  ASSERT_TRUE(waitForPageViews(1));
  EXPECT_EQ(pageViews(), std::vector<std::string>{"101002"});

  // A refused upload still reports the page view, after its callback.
  peer::Fault fault;
  fault.kind = peer::Fault::Kind::Status500;
  http().setFault("POST", "/message/sendMultiHomework.htm", fault, 1);
  Replied failed;
  SendTavuMsgTask::defaultMsgTask()->sendHomework(m, {}, {}, "0", "", into(failed));
  settle(failed);
  EXPECT_FALSE(failed.ok);
  ASSERT_TRUE(waitForPageViews(2));

  // Checks answer with "error" and no toast.
  struct Case {
    std::function<void(Message&)> change;
    const char* text;
  } cases[] = {
      {[](Message& h) { h.content = "\n \u3000"; }, "内容不能为空"},
      {[](Message& h) { h.content = std::string(501, 'a'); }, "您输入的字数超过500字"},
      {[](Message& h) { h.subjectId.clear(); }, "请选择科目"},
      {[](Message& h) { h.classId.clear(); }, "请选择班级"},
  };
  // Each change breaks one check. The callback arrives synchronously with an error object, and the
  // two earlier posts remain the only ones made.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Message h = m;
    c.change(h);
    Replied refused;
    SendTavuMsgTask::defaultMsgTask()->sendHomework(h, {}, {}, "0", "", into(refused));
    EXPECT_EQ(refused.calls, 1);
    EXPECT_EQ(*refused.reply, (Json{{"error", c.text}}));
  }
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(http().requestCount("/message/sendMultiHomework.htm"), 2u);
}

// The read flag reports ok whenever the server answered, even with success "0", and passes the
// whole reply through, extra fields included.
TEST_F(SendTavuMsgTaskTest, ReadFlagPassesTheReplyThrough) {
  const std::string device = KeyUtils::setKeyChainValue();
  http().replyOnce("POST", "/message/updateReceivingReadFlag.htm",
                   peer::Reply::json(Json{{"success", "0"}, {"error", "0"}, {"extra", 7}}));
  Replied done;
  SendTavuMsgTask::defaultMsgTask()->readMessage("M1", into(done));
  settle(done);
  EXPECT_TRUE(done.ok);  // the server answered; judging it is the caller's business
  EXPECT_EQ((*done.reply)["extra"], 7);
  const Params signedSet = {{"accountId", kWang},
                            {"messageId", "M1"},
                            {"platformType", "5"},
                            {"deviceNumber", device},
                            {"appVersion", "3.1.2"}};
  Params expected = signedSet;
  expected.emplace_back("securyKey", peer::signatureOf(signedSet, kWang));
  auto r = http().lastRequest("/message/updateReceivingReadFlag.htm");
  EXPECT_EQ(r->query, expected);
  EXPECT_EQ(r->signature, SignatureOutcome::Accepted);

  // An empty message id fails synchronously with no reply at all, and no request is made.
  Replied noId;
  SendTavuMsgTask::defaultMsgTask()->readMessage("", into(noId));
  EXPECT_EQ(noId.calls, 1);
  EXPECT_FALSE(noId.ok);
  EXPECT_FALSE(noId.reply);
}

TEST_F(SendTavuMsgTaskTest, WithoutAUserEveryOperationCompletesOnceAndSendsNothing) {
  // The stored copy is removed too, so getLoginedUser cannot restore the user from disk during the
  // operations below.
  LoginedUser::forgetCurrent();
  LoginedUser::removeLoginedUserFromFile();
  ASSERT_FALSE(LoginedUser::getLoginedUser());
  auto task = SendTavuMsgTask::defaultMsgTask();
  Message m = message(Message::kNotice);
  Sent s;
  int statistics = 0;
  // sendMessage must fail before any statistic, with the login text both as its callback text and
  // as a single toast.
  std::make_shared<WatchedTask>([&](const Message&) {
    ++statistics;
  })->sendMessage(m, std::nullopt, [&](bool ok, std::optional<std::string> text) {
    ++s.calls;
    s.ok = ok;
    s.text = text;
  });
  EXPECT_EQ(s.calls, 1);
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.text, "请登录客户端");
  EXPECT_EQ(toasts, std::vector<std::string>{"请登录客户端"});
  EXPECT_EQ(statistics, 0);

  const Json error = {{"error", "请登录客户端"}};
  Replied homework, voice, read;
  task->sendHomework(m, {}, {}, "0", "", into(homework));
  task->sendVoiceMessage(m, MsgDetailItem{}, into(voice));
  task->readMessage("M1", into(read));
  for (const Replied* r : {&homework, &voice}) {
    EXPECT_EQ(r->calls, 1);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(*r->reply, error);
  }
  EXPECT_EQ(read.calls, 1);
  // Without a user, the read flag answers in the server's own shape, with success "0" plus the
  // error. Homework and voice answer with only the error.
  EXPECT_EQ(*read.reply, (Json{{"success", "0"}, {"error", "请登录客户端"}}));
  EXPECT_EQ(http().requestCount(), 0u);
}

}  // namespace
}  // namespace ql
