/*
 * Tests for the hall order requests, run against the fake peer. They check the exact form of each
 * body, whether the peer accepted the signature, and that every call completes once, including the
 * refusals that send nothing. Toasts are captured through the toast hook, and users are logged in
 * by building a LoginedUser record directly.
 */
#include "subscription/HallsOrderTask.h"

#include <gtest/gtest.h>

#include "foundation/SecurityUtils.h"
#include "foundation/ToastHook.h"
#include "platform/config/Config.h"
#include "store/LoginedUser.h"
#include "testing/Completion.h"
#include "testing/PeerFixture.h"

namespace ql {
namespace {

using peer::SignatureOutcome;
using test::Outcome;

class HallsOrderTaskTest : public test::PeerFixture {
 protected:
  void SetUp() override {
    PeerFixture::SetUp();
    // Each toast's text is recorded instead of shown, so the guards can be checked.
    ToastHook::install([this](const std::string& t, int) { toasts.push_back(t); });
  }
  void TearDown() override {
    ToastHook::install(nullptr);
    // Clears the user, so a login in one test cannot give another test the teacher's right.
    LoginedUser::forgetCurrent();
    PeerFixture::TearDown();
  }
  void logIn(const std::string& accountId, bool classCharge) {
    auto u = std::make_shared<LoginedUser>();
    u->accountId = accountId;
    // Only a class-charge record has the teacher's right; "3" with "false" is used as the parent.
    u->ownerType = classCharge ? "2" : "3";
    u->isClassChargeTeacher = classCharge ? "true" : "false";
    u->autoLogin = "true";
    LoginedUser::setLoginedUser(u);
  }
  Outcome run(const std::function<void(HallsOrderTask&, HallsOrderTask::Callback)>& call) {
    Outcome o;
    // Each call gets a new task, and the test fails unless the callback ran exactly once.
    call(*std::make_shared<HallsOrderTask>(), o.into());
    EXPECT_TRUE(test::calledOnce(o));
    return o;
  }
  std::vector<std::string> toasts;
};

TEST_F(HallsOrderTaskTest, GuestRequestsSignAccountAndEncodedPhoneOnly) {
  logIn(peer::kWangId, true);  // a logged-in user changes nothing for the guest requests
  const std::string guest = platform::Config::shared().string("hallsGuestAccountId");
  const std::string phone = SecurityUtils::base64Encode("13700000001");
  // The same key is expected on both guest endpoints, because it covers only accountId and phone.
  const std::string key = peer::md5Hex("accountId=" + guest + "&phone=" + phone + guest);

  auto info = run([](auto& t, auto cb) { t.getAdcOrderInfo("13700000001", cb); });
  auto r = http().lastRequest("/act/getAdcOrderInfo.htm");
  EXPECT_EQ(r->rawQuery, "");
  // Everything goes in the form body and nothing in the query, and the body holds only the two
  // guest members and the key.
  EXPECT_EQ(r->form, (peer::Params{{"accountId", guest}, {"phone", phone}, {"securyKey", key}}));
  EXPECT_EQ(r->signature, SignatureOutcome::Accepted);
  EXPECT_EQ((*info.reply)["data"][0]["serviceId"], "S100");

  for (const char* name : {"小明", "小红"}) {
    SCOPED_TRACE(name);
    auto added = run([&](auto& t, auto cb) {
      t.addExHallsOrder("13700000001", std::string(name) + "班", name, std::string("S") + name, cb);
    });
    EXPECT_EQ((*added.reply)["success"], "1");  // the peer checked the key over the two
    r = http().lastRequest("/act/addExHallsOrder.htm");
    // The order members come after the key, in the order the task appends them.
    EXPECT_EQ(r->form, (peer::Params{{"accountId", guest},
                                     {"phone", phone},
                                     {"securyKey", key},
                                     {"serviceId", std::string("S") + name},
                                     {"classId", std::string(name) + "班"},
                                     {"studentName", name}}));
  }
}

TEST_F(HallsOrderTaskTest, GuardsToastAndCompleteOnce) {
  using O = std::optional<std::string>;
  struct Case {
    O phone, classId, name, service;
    const char* toast;
  };
  // Each row adds the next value that the one before it lacked, which walks through the guard
  // order phone, name, class, package.
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "请输入手机号码"},
      {"1", std::nullopt, std::nullopt, std::nullopt, "请输入学生姓名"},
      {"1", std::nullopt, "", std::nullopt, "请选择学生所在班级"},
      {"1", "", "", std::nullopt, "请选择套餐信息"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toast);
    toasts.clear();
    Outcome o;
    std::make_shared<HallsOrderTask>()->addExHallsOrder(c.phone, c.classId, c.name, c.service,
                                                        o.into());
    EXPECT_EQ(toasts, std::vector<std::string>{c.toast});
    EXPECT_EQ(o.calls, 1);
    EXPECT_FALSE(o.ok);
    // A refusal reports the same text as the toast inside a failure reply.
    EXPECT_EQ(*o.reply, (Json{{"success", "0"}, {"message", c.toast}}));
  }
  Outcome noPhone;
  std::make_shared<HallsOrderTask>()->getAdcOrderInfo(std::nullopt, noPhone.into());
  EXPECT_EQ(noPhone.calls, 1);
  // Empty texts pass and are sent.
  auto sent = run([](auto& t, auto cb) { t.addExHallsOrder("", "", "", "", cb); });
  EXPECT_TRUE(sent.ok);
  // The only request in this test is the one with all-empty inputs.
  EXPECT_EQ(http().requestCount(), 1u);
}

TEST_F(HallsOrderTaskTest, TeacherOperations) {
  // Nobody, then a parent: every teacher operation completes (false, nothing) with no traffic.
  for (bool parent : {false, true}) {
    // The first pass has no user at all; the second has a logged-in parent.
    if (parent) logIn(peer::kZhangId, false);
    int calls = 0;
    auto expectRefusal = [&](bool ok, std::optional<Json> reply) {
      ++calls;
      EXPECT_FALSE(ok);
      EXPECT_FALSE(reply);
    };
    auto t = std::make_shared<HallsOrderTask>();
    t->getUnAuditCount(expectRefusal);
    t->getHallsOrderList(expectRefusal);
    t->auditOrder("O1", 1, expectRefusal);
    EXPECT_EQ(calls, 3);
  }
  logIn(peer::kWangId, true);
  Outcome noOrder;
  std::make_shared<HallsOrderTask>()->auditOrder(std::nullopt, 1, noOrder.into());
  EXPECT_EQ(noOrder.calls, 1);
  // Neither the refusals nor the missing order id sent anything.
  EXPECT_EQ(http().requestCount(), 0u);

  auto count = run([](auto& t, auto cb) { t.getUnAuditCount(cb); });
  EXPECT_EQ((*count.reply)["totalCount"], 5);
  EXPECT_EQ((*count.reply)["unAuditCount"], 3);
  auto list = run([](auto& t, auto cb) { t.getHallsOrderList(cb); });
  EXPECT_EQ((*list.reply)["data"].size(), 2u);
  // The teacher list body has only the account and the key.
  EXPECT_EQ(http().lastRequest()->form.size(), 2u);  // accountId, securyKey

  // States 0 and 3 are outside 1 and 2, so both must go out as "1". Index 2 of the form is
  // "state", after accountId and orderId.
  for (auto [state, order] : {std::pair{0, "O1"}, {3, "O4"}}) {
    auto decided = run([&](auto& t, auto cb) { t.auditOrder(order, state, cb); });
    auto r = http().lastRequest("/act/auditOrder.htm");
    EXPECT_EQ(r->form.at(2), (std::pair<std::string, std::string>{"state", "1"}));
    EXPECT_EQ(r->signature, SignatureOutcome::Accepted);
    EXPECT_EQ((*decided.reply)["success"], "1");
  }
  auto refuse = run([](auto& t, auto cb) { t.auditOrder("O5", 2, cb); });
  EXPECT_EQ(http().lastRequest()->param("state"), "2");
  count = run([](auto& t, auto cb) { t.getUnAuditCount(cb); });
  // After the three decisions, the peer has no pending orders left.
  EXPECT_EQ((*count.reply)["unAuditCount"], 0);
}

}  // namespace
}  // namespace ql
