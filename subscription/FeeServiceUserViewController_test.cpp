/*
 * Tests for the subscription query screen. Each test pushes FeeServiceUserViewController onto the
 * fixture's navigation stack as a logged-in parent, lets it send its plan and family-network
 * queries to the fixture's HTTP peer, and checks the resulting labels, frames, toasts, alerts and
 * requests. A case that scripts a reply with replyOnce is followed by nav->pop, so the next open
 * pushes a fresh screen.
 */
#include "subscription/FeeServiceUserViewController.h"

#include "foundation/NetworkState.h"
#include "foundation/Toast.h"
#include "platform/config/Config.h"
#include "platform/http/HttpTransport.h"
#include "platform/services/Analytics.h"
#include "subscription/FeeServiceUserViewControllerLayout.h"
#include "subscription/FeeServiceUsingViewController.h"
#include "subscription/SubscriptionScreenFixture.h"

namespace ql {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
constexpr const char* kPlan = "/lb/getBusinessPaln.htm";
constexpr const char* kFamily = "/lb/familyGroupInfo.htm";
constexpr const char* kUnsubscribe = "/lb/unsubscribeGroupMember.htm";

// Builds an accepted plan reply with a fixed school, class and student. Members of `extra` are
// written last, so they replace the defaults: {"schoolName", nullptr} turns "一小" into null.
Json plan(Json services, Json items, Json extra = Json::object()) {
  Json reply = {{"success", "1"},
                {"schoolName", "一小"},
                {"className", "一班"},
                {"studentName", "小明"},
                {"feeServiceList", std::move(services)},
                {"feeServiceItemList", std::move(items)}};
  for (auto& [k, v] : extra.items()) reply[k] = v;
  return reply;
}

class FeeServiceUserViewControllerTest : public test::SubscriptionScreenFixture {
 protected:
  void SetUp() override {
    SubscriptionScreenFixture::SetUp();
    logIn();
  }
  // Opens the page and waits until both queries were answered.
  std::shared_ptr<FeeServiceUserViewController> open() {
    // Clearing the log first means requests() and requestCount() see only the queries of this
    // push.
    http().clearLog();
    screen = push<FeeServiceUserViewController>();
    EXPECT_TRUE(settleAfter(kFamily, 1));
    return screen;
  }
  // Only valid once open() or push has set `screen`.
  FeeServiceUserViewControllerLayout& L() { return *screen->layout(); }
  // The y at which a view placed directly below this one starts.
  static double bottom(const ui::View::Ptr& v) { return v->frame().y() + v->frame().height(); }
  std::shared_ptr<FeeServiceUserViewController> screen;
};

TEST_F(FeeServiceUserViewControllerTest, AsksThePlanThenTheFamilyNetworkWithSignedQueries) {
  platform::Analytics::shared().clear();
  open();
  EXPECT_EQ(screen->title(), "订购查询");
  EXPECT_EQ(L().tipLabel->text, "尊敬的用户13900000004您好，您订购的资费信息如下：");
  const auto requests = http().requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, kPlan);
  EXPECT_EQ(requests[1].path, kFamily);
  const std::string id = test::kParentId;
  // The peer recomputes securyKey from the other pairs and the account id, so the pairs must match
  // in content and in order.
  EXPECT_EQ(requests[0].query,
            (Pairs{{"accountId", id},
                   {"conFamilyGroup", "false"},
                   {"securyKey",
                    peer::signatureOf({{"accountId", id}, {"conFamilyGroup", "false"}}, id)}}));
  EXPECT_EQ(requests[1].query,
            (Pairs{{"accountId", id}, {"securyKey", peer::signatureOf({{"accountId", id}}, id)}}));
  // Both queries carry everything in the query string and send an empty body.
  for (const auto& r : requests) {
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.rawBody, "");
    EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);
  }
  EXPECT_EQ(L().feeServiceNameLabel2->text, "青萝学基础包");
  EXPECT_EQ(L().priceLabel->text, "资费价格：10元/月");
  EXPECT_EQ(L().feeServiceItemLabel2->text, "基本服务，点到服务，亲情电话，安全接送");
  EXPECT_EQ(L().remarkLabel2->text, "已创建家庭网");
  EXPECT_EQ(L().schoolNameLabel->text, "订购学校：青萝市第一实验小学");
  EXPECT_EQ(L().classNameLabel->text, "所在班级：三年级(1)班");
  EXPECT_EQ(L().studentNameLabel->text, "学生姓名：张小明");

  // A failed plan keeps "加载中..." and the family network is still asked.
  nav->pop(false);
  // Only the next plan request fails. The toast shows the server's own message, and the plan
  // labels keep the loading text.
  http().replyOnce("POST", kPlan, peer::Reply::failure("未开通"));
  open();
  EXPECT_EQ(lastToast(), "未开通");
  EXPECT_EQ(L().feeServiceNameLabel2->text, "加载中...");
  EXPECT_EQ(L().schoolNameLabel->text, "订购学校：加载中...");
  // The count is 1 because open() cleared the log, so it covers only this second visit.
  EXPECT_EQ(http().requestCount(kFamily), 1u);
  EXPECT_EQ(L().remarkLabel2->text, "已创建家庭网");

  nav->pop(false);
  using E = platform::Analytics::PageEvent;
  // Two visits log begin and end events. Only the first begin and the last end are checked.
  const auto& events = platform::Analytics::shared().pageEvents();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.front(), (E{true, "订购查询"}));
  EXPECT_EQ(events.back(), (E{false, "订购查询"}));
}

TEST_F(FeeServiceUserViewControllerTest, ReadsTheBusinessPlan) {
  // Service types 11 and 14 take their item names from the config in the third case.
  platform::Config::shared().set("feeServiceItemName11", "青萝报");
  platform::Config::shared().set("feeServiceItemName14", "作业辅导宝");
  struct Case {
    const char* what;
    Json reply;
    std::string name, price, items, school, klass, student;
  };
  const Json item2 = {{"serviceType", 2}}, item4 = {{"serviceType", 4}};
  // Null, a number and a missing member, and a service without a price.
  Json odd = plan({{{"name", "包"}}}, Json::array(), {{"schoolName", nullptr}, {"className", 301}});
  // Erasing the member makes studentName absent rather than null.
  odd.erase("studentName");
  // Traced expectations: an empty service list leaves the name and items empty. A blank first name
  // ("  ") moves to the second service and its price, and the third service is ignored. In the
  // item lists, type 15 and type 12 add nothing, and a type given as the text "2" adds nothing. A
  // numeric price 30 prints as "30".
  const Case cases[] = {
      {"empty service list", plan(Json::array(), Json::array()), "", "资费价格：", "",
       "订购学校：一小", "所在班级：一班", "学生姓名：小明"},
      {"first name blank",
       plan({{{"name", "  "}, {"price", "1元"}},
             {{"name", "亲情包"}, {"price", "15元/月"}},
             {{"name", "第三包"}, {"price", "9元"}}},
            {item2, {{"serviceType", 15}}, item4}),
       "亲情包", "资费价格：15元/月", "点到服务，亲情电话", "订购学校：一小", "所在班级：一班",
       "学生姓名：小明"},
      {"a type sent as text, configured names",
       plan({{{"name", "包"}, {"price", 30}}}, {{{"serviceType", "2"}},
                                                {{"serviceType", 11}},
                                                {{"serviceType", 12}},
                                                {{"serviceType", 14}}}),
       "包", "资费价格：30", "青萝报，作业辅导宝", "订购学校：一小", "所在班级：一班",
       "学生姓名：小明"},
      {"values that are not texts", odd, "包", "资费价格：", "", "订购学校：", "所在班级：301",
       "学生姓名："},
  };
  // Each case scripts one plan reply, opens, checks the six texts and pops.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    http().replyOnce("POST", kPlan, peer::Reply::json(c.reply));
    open();
    EXPECT_EQ(L().feeServiceNameLabel2->text, c.name);
    EXPECT_EQ(L().priceLabel->text, c.price);
    EXPECT_EQ(L().feeServiceItemLabel2->text, c.items);
    EXPECT_EQ(L().schoolNameLabel->text, c.school);
    EXPECT_EQ(L().classNameLabel->text, c.klass);
    EXPECT_EQ(L().studentNameLabel->text, c.student);
    nav->pop(false);
  }
}

TEST_F(FeeServiceUserViewControllerTest, LongItemsMoveEverythingBelowByTheirExtraHeight) {
  http().replyOnce(
      "POST", kPlan,
      peer::Reply::json(plan({{{"name", "包"}, {"price", "1"}}}, {{{"serviceType", 1}}})));
  open();
  // With a single item the value keeps its one-line height. This is the baseline for the shift
  // measured later.
  const double oneLine = L().feeServiceItemLabel2->frame().height();
  const double nameHeight = L().feeServiceNameLabel2->frame().height();
  auto tops = [&] {
    std::vector<double> out;
    for (const ui::View::Ptr& v : std::vector<ui::View::Ptr>{
             L().remarkLabel, L().remarkLabel2, L().userInfoLabel, L().schoolNameLabel,
             L().classNameLabel, L().studentNameLabel, L().searchBtn, L().unRegBtn}) {
      out.push_back(v->frame().y());
    }
    return out;
  };
  const auto before = tops();
  // The remark title sits flush under the items value. The user section starts 8 below
  // remarkLabel2, and "退订" starts 8 below "查询".
  EXPECT_EQ(before[0], bottom(L().feeServiceItemLabel2));
  EXPECT_EQ(before[2], bottom(L().remarkLabel2) + 8);
  EXPECT_EQ(before[7], bottom(L().searchBtn) + 8);
  ASSERT_TRUE(L().separatorLine);
  // A full-width hairline 0.5 high, drawn 5 below the remark title.
  EXPECT_EQ(L().separatorLine->frame(), (ui::Rect{0, bottom(L().remarkLabel) + 5, 375, 0.5}));
  nav->pop(false);

  Json items = Json::array();
  // Ten item types, 1 to 10, to make the items text wrap.
  for (int t = 1; t <= 10; ++t) items.push_back({{"serviceType", t}});
  http().replyOnce(
      "POST", kPlan,
      peer::Reply::json(plan({{{"name", std::string(60, 'N')}, {"price", "1"}}}, items)));
  open();
  const double grown = L().feeServiceItemLabel2->frame().height();
  // The grown height is the measured height of the items text in a 14-point font.
  EXPECT_EQ(grown,
            FeeServiceUserViewController::calcLableHeight(L().feeServiceItemLabel2->text, 14));
  ASSERT_GT(grown, oneLine);
  const auto after = tops();
  // Every view below the items moves by exactly the extra height. If one line were 17 and the
  // grown value 51, each top would move down by 34.
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(after[i] - before[i], grown - oneLine, 1e-9) << i;
  }
  EXPECT_EQ(L().feeServiceNameLabel2->frame().height(), nameHeight);  // a long name does not grow
  // The separator is redrawn under the moved remark title.
  EXPECT_DOUBLE_EQ(L().separatorLine->frame().y(), bottom(L().remarkLabel) + 5);
}

TEST_F(FeeServiceUserViewControllerTest, FamilyStatesAndFailureTexts) {
  // familyGroup 1 to 3 map to the three remarks. Both 4 and a missing member leave the remark
  // empty.
  const std::pair<Json, const char*> states[] = {
      {1, "已创建家庭网"}, {2, "未创建家庭网"}, {3, "无法订购家庭网"}, {4, ""}, {nullptr, ""}};
  for (const auto& [state, text] : states) {
    SCOPED_TRACE(state.dump());
    Json reply = {{"success", "1"}};
    // A null state means the member is left out of the reply.
    if (!state.is_null()) reply["familyGroup"] = state;
    http().replyOnce("POST", kFamily, peer::Reply::json(reply));
    open();
    EXPECT_EQ(L().remarkLabel2->text, text);
    nav->pop(false);
  }
  struct Case {
    const char* what;
    const char* path;
    peer::Reply reply;
    const char* toast;
  };
  // A message from the server is shown as the toast. A missing or empty message falls back to
  // "查询异常，请重试" for the plan and to "备注加载异常" for the family network. A reply that is not JSON, or
  // that has only an error member, also falls back.
  const Case cases[] = {
      {"plan without message", kPlan, peer::Reply::json({{"success", "0"}}), "查询异常，请重试"},
      {"plan not JSON", kPlan, peer::Reply::text("x", "text/html"), "查询异常，请重试"},
      {"family with message", kFamily, peer::Reply::failure("家庭网维护中"), "家庭网维护中"},
      // A server's answer shaped like the client's own no-network answer is still a refusal.
      {"plan answered with an error only", kPlan, peer::Reply::json({{"error", "维护中"}}),
       "查询异常，请重试"},
      {"family without message", kFamily, peer::Reply::json({{"success", "0"}, {"message", ""}}),
       "备注加载异常"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    http().replyOnce("POST", c.path, c.reply);
    open();
    EXPECT_EQ(lastToast(), c.toast);
    nav->pop(false);
  }
  // No network: the client's own toast for each query, none of the page's.
  NetworkState::setNetworkEnabled(false);
  // Only toasts raised after this count belong to the offline push.
  const size_t shown = toastTexts().size();
  screen = push<FeeServiceUserViewController>();
  loop().poll();
  for (size_t i = shown; i < toastTexts().size(); ++i) {
    EXPECT_EQ(toastTexts()[i], "没有网络连接，请连接网络");
  }
  // At least one offline toast must appear, so the loop above cannot pass on nothing.
  EXPECT_GT(toastTexts().size(), shown);
  NetworkState::setNetworkEnabled(true);
}

TEST_F(FeeServiceUserViewControllerTest, UnsubscribesOnlyAfterTheConfirmation) {
  open();
  http().clearLog();
  ASSERT_TRUE(ui::driver::tap(L().unRegBtn));
  auto confirm = ui::AlertView::top();
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->title, "您确定要退订此套餐");
  EXPECT_EQ(confirm->message, "");
  EXPECT_EQ(confirm->buttons(), (std::vector<std::string>{"取消", "确定"}));
  // Button 0 is "取消". It must send no request at all.
  ASSERT_TRUE(ui::driver::pressAlert(0));
  loop().poll();
  EXPECT_EQ(http().requestCount(), 0u);

  // "确定": the overlay, one signed request; a second "退订" meanwhile shows nothing.
  struct Case {
    const char* what;
    std::function<void(peer::HttpServer&)> script;
    const char* message;
    const char* button;
  };
  // Traced outcomes: the peer's default accepted reply gives "退订申请已提交" with "关闭". A refusal shows
  // its message with "关闭". A dropped connection gives "退订异常，请重试。" with "确定".
  const Case cases[] = {
      {"accepted", [](peer::HttpServer&) {}, "退订申请已提交", "关闭"},
      {"refused",
       [](peer::HttpServer& h) {
         h.replyOnce("POST", kUnsubscribe, peer::Reply::failure("已退订"));
       },
       "已退订", "关闭"},
      {"dropped",
       [](peer::HttpServer& h) {
         peer::Fault f;
         f.kind = peer::Fault::Kind::CloseConnection;
         h.setFault("POST", kUnsubscribe, f, 1);
       },
       "退订异常，请重试。", "确定"},
  };
  // A running total of unsubscribe requests since the log was cleared after open().
  size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.script(http());
    ASSERT_TRUE(ui::driver::tap(L().unRegBtn));
    // Button 1 is "确定". The overlay and the loading flag are already on before any reply arrives.
    ASSERT_TRUE(ui::driver::pressAlert(1));
    EXPECT_TRUE(screen->isLoading());
    EXPECT_EQ(LoadingView::current()->labelText, "正在处理中...");
    screen->unRegister();  // a tap that beats the overlay
    // No second confirmation appears while the first request is loading.
    EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 0u);
    // Waits for the request count to reach the running total, which proves that the extra
    // unRegister() call sent nothing.
    EXPECT_TRUE(settleAfter(kUnsubscribe, ++sent));
    EXPECT_EQ(http().requestCount(kUnsubscribe), sent);
    EXPECT_EQ(LoadingView::current(), nullptr);
    EXPECT_FALSE(screen->isLoading());
    auto alert = ui::AlertView::top();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "");
    EXPECT_EQ(alert->message, c.message);
    EXPECT_EQ(alert->buttons(), std::vector<std::string>{c.button});
    ASSERT_TRUE(ui::driver::pressAlert(0));
    loop().poll();
    EXPECT_EQ(http().requestCount(kPlan), 0u);  // nothing is reloaded
  }
  // The last unsubscribe request is signed and carries exactly two query pairs.
  auto r = http().lastRequest(kUnsubscribe);
  EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
  EXPECT_EQ(r->query.size(), 2u);
}

TEST_F(FeeServiceUserViewControllerTest, UsageButtonPushesTheUsageQuery) {
  open();
  ASSERT_TRUE(ui::driver::tap(L().searchBtn));
  // Advancing the loop lets the push complete before the top controller is checked.
  advance(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<FeeServiceUsingViewController>(nav->topViewController()));
}

TEST_F(FeeServiceUserViewControllerTest, WithoutAnAccountNothingIsSent) {
  LoginedUser::forgetCurrent();
  // An empty account id stops both queries before they are sent and raises one failure toast.
  logIn("");
  screen = push<FeeServiceUserViewController>();
  EXPECT_EQ(toastTexts(), std::vector<std::string>{"查询异常，请重试"});
  EXPECT_EQ(http().requestCount(), 0u);
  logIn(test::kParentId, std::nullopt);  // no phone: the greeting joins an empty text
  screen = push<FeeServiceUserViewController>();
  EXPECT_EQ(L().tipLabel->text, "尊敬的用户您好，您订购的资费信息如下：");
}

}  // namespace
}  // namespace ql
