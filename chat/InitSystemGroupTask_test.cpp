/*
 * Runs the task against the fixture's test server and checks what it stores. One test covers the
 * demo class group with its members, conversation row and cache fill. The other covers a series of
 * replies that must fail, or must succeed storing only their usable groups. run() waits for a
 * callback, lets the loop settle, and expects exactly one callback in total.
 */
#include "chat/InitSystemGroupTask.h"

#include "chat/ChatFixture.h"
#include "platform/Json.h"
#include "store/MsgGroupMemberDao.h"
#include "store/MsgListDao.h"
#include "testpeer/HttpServer.h"

namespace ql {
namespace {

class InitSystemGroupTaskTest : public test::ChatFixture {
 protected:
  // calls counts both callbacks together, so a task that answers twice, or through both callbacks,
  // is caught.
  struct Run {
    int calls = 0;
    bool ok = false;
    std::optional<std::string> message;
  };
  Run run() {
    Run r;
    std::make_shared<InitSystemGroupTask>()->run(
        [&r](const TaskResult& t) {
          ++r.calls;
          r.ok = true;
          r.message = t.message;
        },
        [&r](const std::optional<TaskResult>& t) {
          ++r.calls;
          r.message = t ? t->message : std::nullopt;
        });
    // Settling after the first callback gives a late second callback the chance to run, and to be
    // counted.
    EXPECT_TRUE(runUntil([&] { return r.calls > 0; }));
    EXPECT_TRUE(settle());
    EXPECT_EQ(r.calls, 1);
    return r;
  }
  // Membership is read back per account, over the four peer accounts and "x1" only; members
  // outside that set are not seen.
  static std::vector<std::string> membersOf(const std::string& group) {
    std::vector<std::string> out;
    for (const char* id : {peer::kWangId.c_str(), peer::kLiId.c_str(), peer::kZhangId.c_str(),
                           peer::kChenId.c_str(), "x1"}) {
      auto groups = MsgGroupMemberDao::getGroupIdsByAccountId(std::string(id));
      if (std::find(groups.begin(), groups.end(), group) != groups.end()) out.push_back(id);
    }
    return out;
  }
};

TEST_F(InitSystemGroupTaskTest, TheDemoClassGroupIsStoredWithMembersAndItsRow) {
  // Starting without the group but with a stale member "x1" shows the reply replaces the member
  // list instead of adding to it.
  MsgGroupDao::removeGeoupById(kGroup);
  // A member who left the class is dropped.
  MsgGroupMemberDao::addOrModifyGroupMember({kGroup, std::string("x1")});
  auto last = message("n1", kGroup, 2, 40);
  MsgDetailDao::addOrModifyMsg(last);
  // 李 is cached beforehand, so the cache fill must ask only for the other three ids.
  UserItem cached;
  cached.accountId = peer::kLiId;
  cached.name = "李强";
  UserDao::addOrModifyUser(cached);
  ASSERT_TRUE(run().ok);
  // The cache fill asks only for the members not cached.
  ASSERT_TRUE(waitForRequests("/android/queryAccounts.htm", 1));
  EXPECT_EQ(http().lastRequest("/android/queryAccounts.htm")->param("ids"),
            peer::kWangId + "," + peer::kZhangId + "," + peer::kChenId);
  auto r = http().lastRequest(InitSystemGroupTask::kPath);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
  auto group = MsgGroupDao::getGroupById(kGroup);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->type, 1);
  EXPECT_EQ(group->name, "三年级(1)班");
  EXPECT_EQ(membersOf(kGroup),
            (std::vector<std::string>{peer::kWangId, peer::kLiId, peer::kZhangId, peer::kChenId}));
  // The row must carry the stored message's receive time, not the time of the run.
  EXPECT_EQ(MsgListDao::modifyTimeOf(peer::kWangId, kGroup), last.receiveTime);
}

TEST_F(InitSystemGroupTaskTest, RepliesAreCheckedBeforeAnythingIsStored) {
  MsgGroupDao::removeGeoupById(kGroup);
  struct Case {
    Json reply;
    bool ok;
    std::optional<std::string> message;
    std::vector<std::string> stored;
  };
  // Cases run in order against the same store: a failing success text with its message, a non-list
  // classGroupArray, a numeric success with no groups, and a list in which gA, with a number for
  // accountIds, and gB, with empty accountIds, must be stored beside unusable elements.
  const std::vector<Case> cases = {
      {Json{{"success", "false"}, {"message", "账号异常"}}, false, "账号异常", {}},
      {Json{{"success", true}, {"classGroupArray", "x"}},
       false,
       InitSystemGroupTask::kMalformedText,
       {}},
      {Json{{"success", 1}}, true, std::nullopt, {}},
      {Json{{"success", "true"},
            {"classGroupArray",
             Json::array({7, Json{{"groupName", "无号"}}, Json{{"groupId", "  "}},
                          Json{{"groupId", "gA"}, {"groupName", "甲"}, {"accountIds", 5}},
                          Json{{"groupId", "gB"}, {"groupName", "乙"}, {"accountIds", ""}}})}},
       true,
       std::nullopt,
       {"gA", "gB"}},
  };
  for (const auto& c : cases) {
    http().replyOnce("POST", InitSystemGroupTask::kPath, peer::Reply::json(c.reply));
    auto r = run();
    EXPECT_EQ(r.ok, c.ok) << c.reply.dump();
    EXPECT_EQ(r.message, c.message) << c.reply.dump();
    for (const auto& id : c.stored) EXPECT_TRUE(MsgGroupDao::hasGroupById(id)) << id;
  }
  // None of these replies names kGroup, so it stays absent.
  EXPECT_FALSE(MsgGroupDao::hasGroupById(kGroup));
  // A stored ordinary group keeps its type; an empty member list keeps its members.
  MsgGroupMemberDao::addOrModifyGroupMember({std::string("gB"), peer::kLiId});
  MsgGroupItem b{std::string("gB"), std::string("乙"), std::nullopt, 0, 0, {}};
  MsgGroupDao::modifyGroupType(b);
  http().replyOnce("POST", InitSystemGroupTask::kPath, peer::Reply::json(cases[3].reply));
  run();
  EXPECT_EQ(MsgGroupDao::getGroupById(std::string("gB"))->type, 0);
  EXPECT_EQ(membersOf("gB"), (std::vector<std::string>{peer::kLiId}));
}

}  // namespace
}  // namespace ql
