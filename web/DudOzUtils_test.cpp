// The tutoring launcher against the peer and the recording kit: ticket, then sign for that
// ticket, then the kit; the failures with their toasts; exactly one completion per launch; and
// neither credential in the log.
#include "web/DudOzUtils.h"

#include <gtest/gtest.h>

#include "foundation/BaseViewController.h"
#include "platform/services/TutoringKit.h"
#include "platform/ui/NavigationController.h"
#include "store/LoginedUser.h"
#include "testing/Completion.h"
#include "testing/LogCapture.h"
#include "testing/ScreenFixture.h"
#include "testpeer/DemoSchool.h"

namespace ql {
namespace {

using Kit = platform::TutoringKit;
// The two request paths these tests script replies for and count requests at.
constexpr const char* kDudOzTicket = "/qmr/api/createTicket.htm";
constexpr const char* kDudOzSign = "/api/getDudOzSign.htm";

// Each test installs a recording kit as the shared one and opens a plain host screen; TearDown
// settles pending work before removing the kit, so requests still in flight finish first.
class DudOzUtilsTest : public test::PeerScreenFixture {
 protected:
  void SetUp() override {
    test::PeerScreenFixture::SetUp();
    kit = std::make_shared<platform::RecordingTutoringKit>();
    Kit::setShared(kit);
    host = openOnStack(std::make_shared<BaseViewController>());
    loop().poll();
  }
  void TearDown() override {
    settle();
    Kit::setShared({});
    test::PeerScreenFixture::TearDown();
  }
  // Logs in the demo account, which both the ticket and the sign request need.
  static void logIn() {
    auto u = std::make_shared<LoginedUser>();
    u->accountId = peer::kWangId;
    u->userId = "20001";
    u->ownerType = "2";
    u->autoLogin = "true";
    LoginedUser::setLoginedUser(u);
  }
  // One launch of `op`, run to its completion.
  test::Outcome launch(void (*op)(const ui::ViewController::Ptr&, DudOzUtils::CallBack)) {
    test::Outcome o;
    op(host, o.into());
    // A launch must end in exactly one completion call, whatever path it took.
    EXPECT_TRUE(test::calledOnce(o));
    return o;
  }

  std::shared_ptr<platform::RecordingTutoringKit> kit;
  std::shared_ptr<BaseViewController> host;
};

TEST_F(DudOzUtilsTest, EachOperationStartsItsScreenWithAFreshTicketAndSign) {
  logIn();
  struct Case {
    void (*op)(const ui::ViewController::Ptr&, DudOzUtils::CallBack);
    Kit::Screen screen;
  } cases[] = {{DudOzUtils::clickPzst, Kit::Screen::PhotoSearch},
               {DudOzUtils::clickZxdy, Kit::Screen::LiveAnswers},
               {DudOzUtils::dgDudOz, Kit::Screen::BuyTime}};
  // n numbers the launches: launch n gets sign SIGN-n and expects the peer's ticket T20001-n, e.g.
  // the second launch sends token T20001-2.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(Kit::nameOf(c.screen));
    const std::string sign = "SIGN-" + std::to_string(++n);
    http().replyOnce("POST", kDudOzSign, peer::Reply::success({{"sign", sign}}));
    // Kit calls are counted from here, so each case checks only its own two calls.
    const size_t before = kit->calls().size();
    const auto o = launch(c.op);
    EXPECT_TRUE(o.ok);
    // On success the completion carries the sign reply, the last request made.
    EXPECT_EQ(o.reply->value("sign", ""), sign);  // the sign request's reply

    const std::string ticket = "T20001-" + std::to_string(n);
    // One fresh ticket per launch: the ticket request count equals the launch number.
    ASSERT_EQ(http().requestCount(kDudOzTicket), static_cast<size_t>(n));
    const auto asked = http().lastRequest(kDudOzSign);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->param("token"), ticket);
    EXPECT_EQ(asked->param("accountId"), peer::kWangId);
    // The sign request names the logged-in account and passes the peer's signature check.
    EXPECT_EQ(asked->signature, peer::SignatureOutcome::Accepted);

    const auto calls = kit->calls();
    // Exactly setHomeScreen with the host, then start with the case's screen.
    ASSERT_EQ(calls.size(), before + 2);
    EXPECT_EQ(calls[before].operation, "setHomeScreen");
    EXPECT_EQ(calls[before].home.lock(), host);
    EXPECT_EQ(calls[before + 1].operation, "start");
    EXPECT_EQ(calls[before + 1].screen, c.screen);
    const auto& v = calls[before + 1].values;
    EXPECT_EQ(v.token, ticket);
    // App id and city are the values configured for the tests.
    EXPECT_EQ(v.appId, "95827");
    EXPECT_EQ(v.sign, sign);
    EXPECT_EQ(v.city, "澄川");
  }
  EXPECT_EQ(http().requestCount(kDudOzSign), 3u);
  // A successful launch shows no toast.
  EXPECT_TRUE(test::toasts().empty());
}

TEST_F(DudOzUtilsTest, FailuresToastOverTheHostAndCompleteOnce) {
  struct Case {
    const char* name;
    bool loggedIn;
    std::optional<Json> ticketReply, signReply;
    std::string toast;
    bool completionOk;
  } cases[] = {
      {"logged out", false, std::nullopt, std::nullopt, "请登录客户端", false},
      {"ticket refused with error", true, Json{{"result", 0}, {"error", "票据服务繁忙"}},
       std::nullopt, "票据服务繁忙", true},
      {"ticket refused without error", true, Json{{"result", "0"}, {"ticket", "x"}}, std::nullopt,
       DudOzUtils::kTicketFailedText, true},
      {"sign refused", true, std::nullopt, Json{{"success", "0"}, {"message", "签名失败"}},
       DudOzUtils::kSignFailedText, true},
      {"sign without a sign", true, std::nullopt, Json{{"success", "1"}},
       DudOzUtils::kSignFailedText, true},
  };
  // The cases share one fixture, so the login state is set anew for each.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.loggedIn) {
      logIn();
    } else {
      LoginedUser::forgetCurrent();
    }
    // Only the request a case scripts gets a special reply; the other is answered by the peer as
    // usual.
    if (c.ticketReply) http().replyOnce("POST", kDudOzTicket, peer::Reply::json(*c.ticketReply));
    if (c.signReply) http().replyOnce("POST", kDudOzSign, peer::Reply::json(*c.signReply));
    // Sign count before the launch, to show that a refused ticket sends no sign request.
    const size_t signs = http().requestCount(kDudOzSign);
    const auto o = launch(DudOzUtils::clickPzst);
    EXPECT_EQ(o.ok, c.completionOk);
    ASSERT_TRUE(o.reply);
    // The completion carries the reply of the last request made: the sign reply when the sign
    // failed, the ticket reply when the ticket did.
    if (c.signReply) {
      EXPECT_EQ(*o.reply, *c.signReply);
    } else if (c.ticketReply) {
      EXPECT_EQ(*o.reply, *c.ticketReply);
      EXPECT_EQ(http().requestCount(kDudOzSign), signs);
    }
    EXPECT_EQ(test::lastToastText(), c.toast);
    // Every failure toasts long over the host's view, and the kit is never touched.
    EXPECT_EQ(test::toasts().back().on.lock(), host->view());
    EXPECT_DOUBLE_EQ(test::lastToastSeconds(), 3.0);
    EXPECT_TRUE(kit->calls().empty());
  }
  // Four of the five cases are logged in, each asking for one ticket.
  EXPECT_EQ(http().requestCount(kDudOzTicket), 4u);  // none while logged out
}

TEST_F(DudOzUtilsTest, ATicketResultOfTextOrNumberOneIsAccepted) {
  logIn();
  for (const Json& result : {Json(1), Json("1")}) {
    http().replyOnce("POST", kDudOzTicket,
                     peer::Reply::json(Json{{"result", result}, {"ticket", "TK"}}));
    EXPECT_TRUE(launch(DudOzUtils::dgDudOz).ok);
    // The sign request carries the scripted ticket as its token.
    EXPECT_EQ(http().lastRequest(kDudOzSign)->param("token"), "TK");
  }
  // Two launches, two kit calls each.
  EXPECT_EQ(kit->calls().size(), 4u);
}

TEST_F(DudOzUtilsTest, NeitherTheTicketNorTheSignReachesTheLog) {
  logIn();
  test::LogCapture log;
  http().replyOnce("POST", kDudOzTicket,
                   peer::Reply::json(Json{{"result", 1}, {"ticket", "TICKET-7c41e9"}}));
  http().replyOnce("POST", kDudOzSign, peer::Reply::success({{"sign", "SIGN-5b02aa"}}));
  launch(DudOzUtils::clickPzst);
  settle();
  log.stop();
  ASSERT_EQ(kit->calls().size(), 2u);
  const std::string text = log.text();
  // The sign line is still logged, so the checks below run over the real line with both values
  // masked.
  EXPECT_NE(text.find("sign is: "), std::string::npos);
  EXPECT_EQ(text.find("TICKET-7c41e9"), std::string::npos);
  EXPECT_EQ(text.find("SIGN-5b02aa"), std::string::npos);
}

}  // namespace
}  // namespace ql
