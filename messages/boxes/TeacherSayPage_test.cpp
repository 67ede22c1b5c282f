#include "messages/boxes/TeacherSayPage.h"

#include "foundation/DateUtils.h"
#include "messages/boxes/BoxListFixture.h"
#include "messages/boxes/CommentInbox.h"
#include "messages/boxes/CommentViewController.h"
#include "messages/boxes/MessageInbox.h"
#include "messages/boxes/OutboxList.h"
#include "platform/ui/Indicators.h"

namespace ql {
namespace {

constexpr const char* kHubPath = "/message/getLatestMsg.htm";

class TeacherSayPageTest : public test::BoxListFixture {
 protected:
  void duties(bool classCharge, bool gradeCharge, bool admin, bool course) {
    auto user = LoginedUser::getLoginedUser();
    auto flag = [](bool b) { return std::optional<std::string>(b ? "true" : "false"); };
    user->isClassChargeTeacher = flag(classCharge);
    user->isGradeChargeTeacher = flag(gradeCharge);
    user->isSchoolAdmin = flag(admin);
    user->isCourseChargeTeacher = flag(course);
  }
  std::shared_ptr<TeacherSayPage> openHub() {
    auto hub = std::make_shared<TeacherSayPage>();
    openOnStack(hub);
    ui::View::runPendingPasses();
    EXPECT_TRUE(runUntil([&] { return hub->loaded(); }));
    EXPECT_TRUE(settle());
    ui::View::runPendingPasses();
    return hub;
  }
  static std::shared_ptr<MessageCell> hubCell(const std::shared_ptr<TeacherSayPage>& hub, int r) {
    return std::dynamic_pointer_cast<MessageCell>(hub->tableView()->cellForRow({0, r}));
  }
  static Json item(int type, const std::string& content, const std::string& time, int unread,
                   const std::string& name = "李强") {
    return {{"type", std::to_string(type)}, {"content", content},       {"sendTime", time},
            {"senderNameDesc", name},       {"receiverNameDesc", name}, {"unReadMsgCount", unread}};
  }
  static std::string simple(const std::string& time) {
    return DateUtils::getTimeSimpleStr(*DateUtils::string2Date(time, "yyyy-MM-dd HH:mm"));
  }
};

TEST_F(TeacherSayPageTest, RowsFollowTheTeachersDuties) {
  struct Case {
    bool classCharge, gradeCharge, admin, course;
    std::vector<bool> visible;
    double height;
  } cases[] = {{false, false, false, false, {true, false, false, false}, 62},
               {false, false, false, true, {true, false, true, true}, 186},
               {false, true, false, false, {true, true, false, false}, 124},
               {false, false, true, false, {true, true, false, false}, 124},
               {true, false, false, false, {true, true, true, true}, 248}};
  for (const auto& c : cases) {
    duties(c.classCharge, c.gradeCharge, c.admin, c.course);
    auto hub = openHub();
    EXPECT_EQ(hub->title(), "老师说");
    EXPECT_EQ(hub->tableView()->frame().height(), c.height);
    EXPECT_FALSE(hub->tableView()->scrollEnabled);
    for (int r = 0; r < TeacherSayPage::kRowCount; ++r) {
      SCOPED_TRACE(r);
      EXPECT_EQ(hub->tableView()->rectForRow({0, r}).height(), c.visible[r] ? 62 : 0);
      auto v = hubCell(hub, r);
      if (c.visible[r]) {
        EXPECT_TRUE(test::shows(v));
      }
    }
    nav->pop(false);
  }
}

TEST_F(TeacherSayPageTest, TheLastItemOfAKindWinsAndCountsAboveZeroAreShownAndKept) {
  duties(true, false, false, false);
  http().replyOnce(
      "POST", kHubPath,
      peer::Reply::success(
          {{"objectMsgList",
            {item(11, "第一条", "2026-12-10 08:00", 0), item(11, "开会", "2026-12-11 09:00", 3),
             item(2, "春游", "bad time", 2), item(3, "作业一", "2026-12-09 10:00", 5),
             item(3, "作业二", "2026-12-10 10:00", 0, "三年级(1)班"),
             item(12, "表现", "2026-12-12 10:00", 0), item(5, "成绩", "", 9),
             item(99, "别的", "", 1)}}}));
  auto hub = openHub();
  const auto sent = *http().lastRequest(kHubPath);
  EXPECT_EQ(queryKeys(sent), (std::vector<std::string>{"accountId", "securyKey"}));
  EXPECT_EQ(sent.signature, peer::SignatureOutcome::Accepted);
  ASSERT_EQ(hub->messageArray()->size(), 8u);  // kind 5 and unknown kinds are kept

  struct Row {
    const char* title;
    std::string line, time;
    bool badge;
    const char* count;
  } rows[] = {{"同事留言", "李强：开会", simple("2026-12-11 09:00"), true, "3"},
              {"班级通知", "李强：春游", "", true, "2"},
              {"班级作业", "三年级(1)班：作业二", simple("2026-12-10 10:00"), false, ""},
              {"日常表现", "李强：表现", simple("2026-12-12 10:00"), false, ""}};
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    auto v = hubCell(hub, r);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->title1->text, rows[r].title);
    EXPECT_EQ(v->title2->text, rows[r].line);
    EXPECT_EQ(v->title2->frame().width(), 238);
    EXPECT_EQ(v->time->text, rows[r].time);
    EXPECT_EQ(v->time->frame().x(), 208);
    EXPECT_EQ(test::shows(v->unreadPoint), rows[r].badge);
    if (rows[r].badge) {
      EXPECT_EQ(v->unreadPoint->text, rows[r].count);
    }
  }
  EXPECT_EQ(hub->unreadDictionary(), (std::map<std::string, std::string>{{"messageInbox", "3"}}));

  // An empty list keeps nothing new: every row says there is nothing.
  http().replyOnce("POST", kHubPath, peer::Reply::success({{"objectMsgList", Json::array()}}));
  nav->pop(false);
  auto empty = openHub();
  for (int r = 0; r < 4; ++r) EXPECT_EQ(hubCell(empty, r)->title2->text, "最近没有相关消息哦！");
}

TEST_F(TeacherSayPageTest, LoadingSweepsAndFailuresSayGetFailed) {
  duties(true, false, false, false);
  http().hold("POST", kHubPath);
  auto hub = std::make_shared<TeacherSayPage>();
  openOnStack(hub);
  ui::View::runPendingPasses();
  ASSERT_TRUE(runUntil([&] { return http().waiting(kHubPath) == 1; }));
  auto v = hubCell(hub, 0);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->title2->text, "加载中...");
  auto sweep = std::dynamic_pointer_cast<ui::ShimmerView>(v->title2->superview());
  ASSERT_TRUE(sweep);
  EXPECT_TRUE(sweep->shimmering);
  EXPECT_EQ(sweep->opacity, 0.3);
  EXPECT_EQ(sweep->speed, 250);
  EXPECT_EQ(sweep->frame().width(), 90);
  http().setFault("POST", kHubPath, {.success = peer::Fault::Success::Text0}, 1);
  http().release("POST", kHubPath);
  ASSERT_TRUE(runUntil([&] { return hub->loaded(); }));
  EXPECT_TRUE(hub->faild());
  EXPECT_EQ(lastToastText(), "获取失败！");
  EXPECT_EQ(lastToastSeconds(), 3.0);
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(hubCell(hub, r)->title2->text, "获取失败！");
    EXPECT_EQ(hubCell(hub, r)->time->text, "");
  }

  // A transport failure and a missing user read the same.
  nav->pop(false);
  http().setFault("POST", kHubPath, {.kind = peer::Fault::Kind::Status500}, 1);
  auto broken = openHub();
  EXPECT_TRUE(broken->faild());
  EXPECT_EQ(hubCell(broken, 0)->title2->text, "获取失败！");
  nav->pop(false);
  LoginedUser::setLoginedUser(nullptr);
  http().clearLog();
  auto nobody = openHub();
  EXPECT_TRUE(nobody->faild());
  EXPECT_EQ(http().requestCount(kHubPath), 0u);
}

TEST_F(TeacherSayPageTest, RowsOpenTheirBoxesAndAReadRemarkLowersTheBadge) {
  // The demo teacher: class-charge and subject teacher, two unread remarks from parents.
  duties(true, false, false, true);
  auto hub = openHub();
  ASSERT_EQ(hubCell(hub, 3)->unreadPoint->text, "2");
  EXPECT_EQ(hub->unreadDictionary()["commentInbox"], "2");
  EXPECT_EQ(hubCell(hub, 0)->unreadPoint->text, "13");  // the demo school's colleague messages

  http().clearLog();
  ASSERT_TRUE(ui::driver::selectRow(hub->tableView(), {0, 0}));
  auto colleague = std::dynamic_pointer_cast<MessageInbox>(nav->topViewController());
  ASSERT_TRUE(colleague);
  EXPECT_EQ(colleague->page.lock(), hub);
  // The hub reports the row's module, the colleague inbox its own.
  ASSERT_TRUE(runUntil([&] { return http().requestCount("/api/uploadModuleMining.htm") == 2; }));
  std::string modules;
  for (const auto& r : http().requestsTo("/api/uploadModuleMining.htm"))
    modules += r.param("mListStr").value_or("");
  EXPECT_NE(modules.find("102004"), std::string::npos);
  EXPECT_NE(modules.find("101004"), std::string::npos);
  ASSERT_TRUE(runUntil([&] { return !colleague->loading(); }));
  nav->pop(false);
  ASSERT_TRUE(ui::driver::selectRow(hub->tableView(), {0, 1}));
  EXPECT_TRUE(std::dynamic_pointer_cast<NoticeOutbox>(nav->topViewController()));
  nav->pop(false);
  ASSERT_TRUE(ui::driver::selectRow(hub->tableView(), {0, 2}));
  EXPECT_TRUE(std::dynamic_pointer_cast<HomeworkOutbox>(nav->topViewController()));
  nav->pop(false);
  advance(1);

  ASSERT_TRUE(ui::driver::selectRow(hub->tableView(), {0, 3}));
  advance(1);
  auto inbox = std::dynamic_pointer_cast<CommentInbox>(nav->topViewController());
  ASSERT_TRUE(inbox);
  EXPECT_EQ(inbox->page.lock(), hub);
  ASSERT_TRUE(runUntil([&] { return !inbox->loading(); }));
  ASSERT_TRUE(settle());
  ASSERT_EQ(rows(inbox), 2);
  ASSERT_TRUE(ui::driver::selectRow(table(inbox), {0, 0}));
  advance(1);
  auto detail =
      std::dynamic_pointer_cast<CommentViewController>(presentedNav()->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->inbox.lock(), inbox);
  EXPECT_FALSE(detail->isOutbox);
  ASSERT_TRUE(runUntil([&] { return detail->message->readed; }));
  EXPECT_EQ(hub->unreadDictionary()["commentInbox"], "1");
  presentedNav()->dismiss(false);
  nav->pop(false);
  advance(1);
  EXPECT_EQ(hubCell(hub, 3)->unreadPoint->text, "1");
  EXPECT_EQ(http().requestCount(kHubPath), 0u);  // the hub never fetches again

  // Down to 0 the badge hides, never below.
  hub->unreadDictionary()["commentInbox"] = "0";
  nav->push(std::make_shared<MessageInbox>(), false);
  nav->pop(false);
  EXPECT_TRUE(hubCell(hub, 3)->unreadPoint->isHidden());
}

}  // namespace
}  // namespace ql
