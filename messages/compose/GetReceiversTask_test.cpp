// The class-notice recipients request against the demo school: the administrator's grade list,
// a teacher's classes with the charge flags as signed, and no user.
#include "messages/compose/GetReceiversTask.h"

#include <gtest/gtest.h>

#include "store/LoginedUser.h"
#include "testing/PeerFixture.h"

namespace ql {
namespace {

using peer::Params;

// Forgets the user after each case so that no two cases share a login.
class GetReceiversTaskTest : public test::PeerFixture {
 protected:
  void TearDown() override {
    LoginedUser::forgetCurrent();
    PeerFixture::TearDown();
  }
  // Logs in with the given administrator and charge flags; gradeCharge may be absent, to check
  // that a missing flag is sent as false.
  void logIn(const std::string& accountId, const std::string& admin, const std::string& classCharge,
             const std::optional<std::string>& gradeCharge) {
    auto u = std::make_shared<LoginedUser>();
    u->accountId = accountId;
    u->ownerType = "2";
    u->isSchoolAdmin = admin;
    u->isClassChargeTeacher = classCharge;
    u->isGradeChargeTeacher = gradeCharge;
    u->autoLogin = "true";
    LoginedUser::setLoginedUser(u);
  }
  // Fetches the class-notice list, drives the loop until the callback runs, and polls once more so
  // that the single-call check also catches a late repeat.
  std::pair<bool, Json> fetch() {
    int calls = 0;
    bool ok = false;
    Json reply;
    std::make_shared<GetReceiversTask>()->getReceivers4Bjtz(
        [&](bool success, std::optional<Json> r) {
          ++calls;
          ok = success;
          reply = r.value_or(Json());
        });
    EXPECT_TRUE(runUntil([&] { return calls > 0; }));
    loop().poll();
    EXPECT_EQ(calls, 1);
    return {ok, reply};
  }
};

TEST_F(GetReceiversTaskTest, AdministratorGetsGradesWhateverTheChargeFlags) {
  const std::string zhao = "a1000000000000000000000000000007";
  // Zhao has every charge flag set, yet the administrator flag alone picks the path, and only the
  // account id is signed.
  logIn(zhao, "true", "true", "true");
  auto [ok, reply] = fetch();
  ASSERT_TRUE(ok);
  auto r = http().lastRequest("/message/getSchoolAdminGradeList.htm");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->rawQuery,
            "accountId=" + zhao + "&securyKey=" + peer::signatureOf({{"accountId", zhao}}, zhao));
  EXPECT_EQ(r->rawBody, "");
  EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
  // The reply reaches the caller unchanged, so its nested grade and class lists read exactly as
  // the demo school sent them.
  const Json& grades = reply["objectGradeList"];
  ASSERT_EQ(grades.size(), 2u);
  EXPECT_EQ(grades[0]["gradeName"], "三年级");
  EXPECT_EQ(grades[1]["objectClassList"][1]["className"], "实验班");
}

TEST_F(GetReceiversTaskTest, TeacherSendsTheChargeFlagsAsSigned) {
  // Each case pairs the record's flags with what must be sent: "1" and "true" read as true, and
  // empty or absent read as false. For example, classCharge "1" with no grade flag sends
  // isClassChargeTeacherStr=true and isGradeChargeTeacherStr=false.
  struct Case {
    std::string classCharge;
    std::optional<std::string> gradeCharge;
    const char* classFlag;
    const char* gradeFlag;
  } cases[] = {
      {"1", std::nullopt, "true", "false"},
      {"true", "", "true", "false"},
      {"", "true", "false", "true"},
  };
  const std::string wang = "a1000000000000000000000000000001";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.classCharge);
    // Logging in again replaces the previous case's user.
    logIn(wang, "false", c.classCharge, c.gradeCharge);
    auto [ok, reply] = fetch();
    EXPECT_TRUE(ok);
    auto r = http().lastRequest("/message/getClassListByTeaType.htm");
    ASSERT_TRUE(r);
    const Params sent = {{"accountId", wang},
                         {"isClassChargeTeacherStr", c.classFlag},
                         {"isGradeChargeTeacherStr", c.gradeFlag}};
    // The expected query is the three sent pairs in order, followed by securyKey signed over
    // exactly those pairs.
    Params expected = sent;
    expected.emplace_back("securyKey", peer::signatureOf(sent, wang));
    EXPECT_EQ(r->query, expected);
    EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
    // This is the first class of the teacher's list in the demo school.
    EXPECT_EQ(reply["objectClassList"][0]["classId"], "30101");
  }
}

// Calls each remaining recipient operation through a member pointer; where an operation sends
// flags, every flag text in the table is tried.
TEST_F(GetReceiversTaskTest, EachKindPostsItsSignedQueryWithoutABody) {
  using Op = void (GetReceiversTask::*)(GetReceiversTask::Callback);
  struct Case {
    const char* name;
    Op op;
    const char* path;
    std::vector<std::string> flagKeys;
    const char* listKey;
  } cases[] = {
      {"colleagues",
       &GetReceiversTask::getReceivers4Tsly,
       "/message/getColleagueList.htm",
       {},
       "objectGroupList"},
      {"parents",
       &GetReceiversTask::getReceivers4Rcbx,
       "/message/getReceiverList2.htm",
       {},
       "objectClassList"},
      {"homework",
       &GetReceiversTask::getReceivers4Jtzy,
       "/message/getSubjectClassList2.htm",
       {"isClassChargeTeacherStr", "isCourseChargeTeacherStr"},
       "objectList"},
  };
  const std::string wang = "a1000000000000000000000000000001";
  // The charge flags as the record holds them and as they are sent.
  const std::pair<std::optional<std::string>, const char*> flags[] = {
      {"true", "true"}, {"1", "true"}, {"", "false"}, {std::nullopt, "false"}, {"TRUE", "false"}};
  // Upper-case "TRUE" is sent as "false", so only "true" and "1" count as set.
  for (const auto& c : cases) {
    for (const auto& [text, sent] : flags) {
      SCOPED_TRACE(std::string(c.name) + " " + text.value_or("absent"));
      // logIn can only set a text, so the next two lines put the exact optional value, absent
      // included, into both flags the homework request reads.
      logIn(wang, "false", text.value_or(""), std::nullopt);
      LoginedUser::getLoginedUser()->isClassChargeTeacher = text;
      LoginedUser::getLoginedUser()->isCourseChargeTeacher = text;
      int calls = 0;
      Json reply;
      (std::make_shared<GetReceiversTask>().get()->*c.op)([&](bool ok, std::optional<Json> r) {
        ++calls;
        EXPECT_TRUE(ok);
        reply = r.value_or(Json());
      });
      ASSERT_TRUE(runUntil([&] { return calls > 0; }));
      loop().poll();
      EXPECT_EQ(calls, 1);
      auto r = http().lastRequest(c.path);
      ASSERT_TRUE(r);
      Params signedPairs = {{"accountId", wang}};
      // Operations without flags sign the account id alone.
      for (const auto& k : c.flagKeys) signedPairs.emplace_back(k, sent);
      Params expected = signedPairs;
      expected.emplace_back("securyKey", peer::signatureOf(signedPairs, wang));
      EXPECT_EQ(r->method, "POST");
      EXPECT_EQ(r->query, expected);
      EXPECT_EQ(r->rawBody, "");
      EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
      EXPECT_EQ(reply["success"], "1");
      // Every list must be non-empty, so the demo school must supply rows for 王 on each path.
      EXPECT_FALSE(reply[c.listKey].empty());
      if (c.flagKeys.empty()) break;  // no flags to vary
    }
  }
}

TEST_F(GetReceiversTaskTest, WithoutAUserItCompletesAtOnceAndSendsNothing) {
  LoginedUser::forgetCurrent();
  LoginedUser::removeLoginedUserFromFile();
  int calls = 0;
  auto check = [&](bool ok, std::optional<Json> r) {
    ++calls;
    EXPECT_FALSE(ok);
    EXPECT_EQ(*r, (Json{{"success", "0"}, {"error", "请登录客户端"}}));
  };
  auto task = std::make_shared<GetReceiversTask>();
  task->getReceivers4Bjtz(check);
  task->getReceivers4Tsly(check);
  task->getReceivers4Rcbx(check);
  task->getReceivers4Jtzy(check);
  // All four operations, the class notice included, have answered with no loop run and no request
  // sent.
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(http().requestCount(), 0u);
}

}  // namespace
}  // namespace ql
