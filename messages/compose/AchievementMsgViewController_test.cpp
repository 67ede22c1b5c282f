/*
 * Tests the score composer against a peer server acting as the school backend. Each test logs a
 * user in, opens the screen on the navigation stack and, by default, waits until the exam lists
 * are loaded. Helpers drive the screen as a user would: tapping rows, turning a picker and
 * confirming, ticking subjects, tapping send. The tests then read back the requests the peer
 * logged, including whether their securyKey signature was accepted, and check toasts, row texts
 * and switches.
 */
#include "messages/compose/AchievementMsgViewController.h"

#include "foundation/NetworkState.h"
#include "foundation/Toast.h"
#include "messages/compose/AchievementMsgViewControllerLayout.h"
#include "messages/compose/TavuMsgCell.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TestDriver.h"
#include "store/LoginedUser.h"
#include "testing/ScreenFixture.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql {
namespace {

using Score = AchievementMsgViewController;
constexpr const char* kScoreListPath = "/message/getExamNameClassSubjectListIOS.htm";
constexpr const char* kScoreSendPath = "/message/sendScoreIOS.htm";

class AchievementMsgViewControllerTest : public test::PeerScreenFixture {
 protected:
  void SetUp() override {
    PeerScreenFixture::SetUp();
    NetworkState::setNetworkEnabled(true);
    auto user = std::make_shared<LoginedUser>();
    user->accountId = peer::kWangId;
    user->name = "王芳";
    LoginedUser::setLoginedUser(user);
  }
  // With waitForLists false the screen comes back while still loading, so a test can hold the list
  // request.
  std::shared_ptr<Score> open(bool waitForLists = true) {
    auto screen = std::make_shared<Score>();
    openOnStack(screen);
    ui::View::runPendingPasses();
    if (waitForLists) {
      EXPECT_TRUE(runUntil([&] { return !screen->isLoading(); }));
      EXPECT_TRUE(settle());
    }
    return screen;
  }
  static void tapRow(const std::shared_ptr<Score>& s, int row) {
    ui::driver::selectRow(s->layout()->tableView, {0, row});
  }
  // Taps the row, turns its picker to `index` and confirms.
  static void pick(const std::shared_ptr<Score>& s, int row, int index) {
    tapRow(s, row);
    // A row's picker is found by the row number, which equals the picker tag for rows 0 to 3.
    ASSERT_TRUE(ui::driver::turnPicker(s->layout()->pickers[static_cast<size_t>(row)], index));
    ASSERT_TRUE(ui::driver::tap(s->layout()->pickerBar.okBtn));
  }
  static void tickSubjects(const std::shared_ptr<Score>& s, std::vector<size_t> indices) {
    // Works only after a big exam and a class are chosen; otherwise no multi-select picker appears
    // and the assertion fails.
    tapRow(s, Score::kSubjectRow);
    auto multi = s->subjectMultiPicker();
    ASSERT_TRUE(multi);
    for (size_t i : indices) multi->tapEntry(i);
    multi->confirm();
  }
  static std::shared_ptr<TavuMsgCell> cell(const std::shared_ptr<Score>& s, int row) {
    // Each cell is asked from the table afresh, so it reflects the screen's current model.
    return std::dynamic_pointer_cast<TavuMsgCell>(s->layout()->tableView->cellForRow({0, row}));
  }
  // Taps send and waits until the reply has been read; returns false when sending never ends.
  bool sent(const std::shared_ptr<Score>& s) {
    ui::driver::tapBarItem(s->navigationItem().rightBarButtonItem());
    return runUntil([&] { return !s->isSending(); }) && settle();
  }
  // Keys are listed in the order the body was sent, so tests check both which members went and
  // their order.
  static std::vector<std::string> formKeys(const peer::Request& r) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : r.form) keys.push_back(k);
    return keys;
  }
};

// Checks that the list request carries only securyKey in the query and only accountId in the body,
// then the parsed maps and the initial form.
TEST_F(AchievementMsgViewControllerTest, ReadsBigExamsAndQuizzesFromTheBodySignedRequest) {
  auto s = open();
  const auto r = *http().lastRequest(kScoreListPath);
  ASSERT_EQ(r.query.size(), 1u);
  EXPECT_EQ(r.query[0].first, "securyKey");
  EXPECT_EQ(formKeys(r), std::vector<std::string>{"accountId"});
  EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);
  ASSERT_EQ(s->examDictionary().at("大考").size(), 2u);
  EXPECT_EQ(s->examDictionary().at("小测验").at(0).examName, "第三单元测验");
  EXPECT_EQ(s->title(), "发成绩");
  EXPECT_EQ(cell(s, Score::kTypeRow)->textField->placeholder, "请选择考试类型");
  EXPECT_EQ(cell(s, Score::kSignRow)->textField->placeholder, "王芳");
  EXPECT_FALSE(cell(s, Score::kZeroRow)->switchBtn->isOn());
  EXPECT_TRUE(cell(s, Score::kAverageRow)->switchBtn->isOn());
  EXPECT_FALSE(cell(s, Score::kRemarkRow)->switchBtn->isOn());

  // No big exams and no quiz list: "没有大考", and the quiz type answers with an empty picker.
  nav->pop(false);
  // A success carrying neither list.
  http().replyOnce("POST", kScoreListPath, peer::Reply::success());
  auto bare = open();
  EXPECT_FALSE(bare->examDictionary().contains("大考"));
  EXPECT_TRUE(bare->examDictionary().at("小测验").empty());
  pick(bare, Score::kTypeRow, 0);
  tapRow(bare, Score::kExamRow);
  // The missing big-exam key makes the exam row refuse with the type's name.
  EXPECT_EQ(lastToastText(), "没有大考");

  // A failed list: the server's message, else the default.
  nav->pop(false);
  http().replyOnce("POST", kScoreListPath, peer::Reply::failure("系统维护"));
  open();
  EXPECT_EQ(lastToastText(), "系统维护");
  nav->pop(false);
  // A quiz list that is a number fails the whole reply, and with no server message the default
  // text shows.
  http().replyOnce("POST", kScoreListPath,
                   peer::Reply::json({{"success", "1"}, {"objectQuizList", 3}}));
  open();
  EXPECT_EQ(lastToastText(), "考试信息获取失败，请刷新");
}

TEST_F(AchievementMsgViewControllerTest, RowsOpenOnlyInOrder) {
  // Holding the list reply keeps isLoading true while the exam row is tapped.
  http().hold("POST", kScoreListPath);
  auto s = open(false);
  ASSERT_TRUE(runUntil([&] { return http().waiting(kScoreListPath) == 1; }));
  tapRow(s, Score::kExamRow);
  EXPECT_EQ(lastToastText(), "考试加载中，请稍后");
  http().release("POST", kScoreListPath);
  ASSERT_TRUE(runUntil([&] { return !s->isLoading(); }));

  struct Case {
    int row;
    const char* toast;
  } cases[] = {{Score::kExamRow, "请先选择考试类型"},
               {Score::kClassRow, "请先选择考试"},
               {Score::kSubjectRow, "请先选择班级"}};
  // Each refusal leaves the picker bar hidden.
  for (const auto& c : cases) {
    tapRow(s, c.row);
    EXPECT_EQ(lastToastText(), c.toast);
    EXPECT_TRUE(s->layout()->pickerBar.bar->isHidden());
  }
  tapRow(s, Score::kTypeRow);
  EXPECT_FALSE(s->layout()->pickers[Score::kTypePicker]->isHidden());
  EXPECT_FALSE(s->layout()->pickerBar.bar->isHidden());
  ASSERT_TRUE(ui::driver::tap(s->layout()->pickerBar.cancelBtn));
  EXPECT_TRUE(s->layout()->pickers[Score::kTypePicker]->isHidden());
  // Cancel changes no choice.
  EXPECT_EQ(s->rowText(Score::kTypeRow), "");
}

// Picking the same entries again must not empty later rows.
TEST_F(AchievementMsgViewControllerTest, EarlierChoicesEmptyLaterRowsOnlyWhenTheyChange) {
  auto s = open();
  pick(s, Score::kTypeRow, 0);
  pick(s, Score::kExamRow, 0);   // 期中考试
  pick(s, Score::kClassRow, 0);  // 三年级(1)班
  tickSubjects(s, {1, 0});
  EXPECT_EQ(s->rowText(Score::kSubjectRow), "语文;数学");
  // The same class and the same exam keep the subjects.
  pick(s, Score::kClassRow, 0);
  pick(s, Score::kExamRow, 0);
  pick(s, Score::kTypeRow, 0);
  EXPECT_EQ(s->rowText(Score::kSubjectRow), "语文;数学");
  // Another class empties them; another exam empties the class too.
  pick(s, Score::kClassRow, 1);
  EXPECT_EQ(s->rowText(Score::kClassRow), "三年级(2)班");
  EXPECT_EQ(s->rowText(Score::kSubjectRow), "");
  pick(s, Score::kExamRow, 1);
  EXPECT_EQ(s->rowText(Score::kClassRow), "");
  EXPECT_EQ(s->classId(), "");
  // A quiz fills class and subject by itself; another type empties everything after it.
  pick(s, Score::kTypeRow, 1);
  EXPECT_EQ(s->rowText(Score::kExamRow), "");
  pick(s, Score::kExamRow, 0);
  EXPECT_EQ(s->rowText(Score::kClassRow), "三年级(1)班");
  EXPECT_EQ(s->rowText(Score::kSubjectRow), "语文");
  EXPECT_EQ(s->classId(), "30101");

  // The keyboard hides every picker.
  tapRow(s, Score::kTypeRow);
  // Posting the notification directly runs keyboardWillShow without any text field.
  platform::NotificationCenter::defaultCenter().post(ui::kKeyboardWillShowNotification);
  EXPECT_TRUE(s->layout()->pickers[Score::kTypePicker]->isHidden());
  EXPECT_TRUE(s->layout()->pickerBar.bar->isHidden());
}

TEST_F(AchievementMsgViewControllerTest, SendsTheChosenExamsIdsInABodySignedRequest) {
  auto s = open();
  // Each missing choice is named in form order before any request goes out.
  ui::driver::tapBarItem(s->navigationItem().rightBarButtonItem());
  EXPECT_EQ(lastToastText(), "请选择考试类型");
  pick(s, Score::kTypeRow, 0);
  ui::driver::tapBarItem(s->navigationItem().rightBarButtonItem());
  EXPECT_EQ(lastToastText(), "请选择考试");
  pick(s, Score::kExamRow, 1);  // 期末考试: its 语文 is s21, not the 期中考试's s1
  ui::driver::tapBarItem(s->navigationItem().rightBarButtonItem());
  EXPECT_EQ(lastToastText(), "请选择班级");
  pick(s, Score::kClassRow, 0);
  ui::driver::tapBarItem(s->navigationItem().rightBarButtonItem());
  EXPECT_EQ(lastToastText(), "请选择科目");
  ASSERT_TRUE(settle());
  // Counted after settling, so a request sent late would still show.
  EXPECT_EQ(http().requestCount(kScoreSendPath), 0u);
  tickSubjects(s, {0});
  // Turns the remark switch on, so isSendRemarkStr becomes "1".
  ASSERT_TRUE(ui::driver::toggle(cell(s, Score::kRemarkRow)->switchBtn));

  // Two quick taps: one request.
  ui::driver::tapBarItem(s->navigationItem().rightBarButtonItem());
  ASSERT_TRUE(sent(s));
  ASSERT_EQ(http().requestCount(kScoreSendPath), 1u);
  const auto r = *http().lastRequest(kScoreSendPath);
  ASSERT_EQ(r.query.size(), 1u);
  EXPECT_EQ(r.query[0].first, "securyKey");
  EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);
  EXPECT_EQ(formKeys(r), (std::vector<std::string>{"accountId", "examId", "classId",
                                                   "subjectIdsStr", "isSendZeroScoreStr",
                                                   "isSendAverageScoreStr", "isSendRemarkStr"}));
  EXPECT_EQ(r.param("examId"), "e2");
  EXPECT_EQ(r.param("classId"), "30101");
  EXPECT_EQ(r.param("subjectIdsStr"), "s21");
  EXPECT_EQ(r.param("isSendZeroScoreStr"), "0");
  EXPECT_EQ(r.param("isSendAverageScoreStr"), "1");
  EXPECT_EQ(r.param("isSendRemarkStr"), "1");
  // The sign row is never sent.
  EXPECT_EQ(r.param("smsSign"), std::nullopt);

  // Success: the done overlay, the form empty and the switches back; the lists stay.
  auto done = ui::driver::topHud(s->view());
  ASSERT_TRUE(done);
  EXPECT_EQ(done->labelText, "发送成功");
  for (int row : {Score::kTypeRow, Score::kExamRow, Score::kClassRow, Score::kSubjectRow})
    EXPECT_EQ(s->rowText(row), "");
  EXPECT_TRUE(cell(s, Score::kAverageRow)->switchBtn->isOn());
  EXPECT_FALSE(cell(s, Score::kRemarkRow)->switchBtn->isOn());
  // Both type keys stay in the map after a successful send.
  EXPECT_EQ(s->examDictionary().size(), 2u);
  advance(2);  // the overlay fades
  EXPECT_FALSE(ui::driver::topHud(s->view()));

  // A quiz sends neither class nor subjects; a refused send keeps the choices.
  pick(s, Score::kTypeRow, 1);
  pick(s, Score::kExamRow, 0);
  // A refused send shows the server's message and keeps the chosen quiz.
  http().replyOnce("POST", kScoreSendPath, peer::Reply::failure("成绩尚未录入"));
  ASSERT_TRUE(sent(s));
  const auto quiz = *http().lastRequest(kScoreSendPath);
  EXPECT_EQ(formKeys(quiz), (std::vector<std::string>{"accountId", "examId", "isSendZeroScoreStr",
                                                      "isSendAverageScoreStr", "isSendRemarkStr"}));
  EXPECT_EQ(lastToastText(), "成绩尚未录入");
  EXPECT_EQ(s->rowText(Score::kExamRow), "第三单元测验");
  // A server error without a message gives the default failure text.
  http().setFault("POST", kScoreSendPath, {.kind = peer::Fault::Kind::Status500}, 1);
  ASSERT_TRUE(sent(s));
  EXPECT_EQ(lastToastText(), "成绩发送失败，请重试！");
}

// An exam without classes gives an empty class picker whose confirm sets nothing. Without a
// logged-in user no list request is made and the load fails at once.
TEST_F(AchievementMsgViewControllerTest, EmptyPickersAndAMissingUserDoNoHarm) {
  http().replyOnce(
      "POST", kScoreListPath,
      peer::Reply::success(
          {{"objectExamList",
            {{{"examId", "e9"}, {"examName", "空考试"}, {"objectClassList", Json::array()}}}}}));
  auto s = open();
  pick(s, Score::kTypeRow, 0);
  pick(s, Score::kExamRow, 0);
  tapRow(s, Score::kClassRow);
  ASSERT_TRUE(ui::driver::tap(s->layout()->pickerBar.okBtn));
  EXPECT_TRUE(s->layout()->pickers[Score::kClassPicker]->isHidden());
  EXPECT_EQ(s->classId(), "");

  nav->pop(false);
  // Without a user, postSigned never reaches the network.
  LoginedUser::setLoginedUser(nullptr);
  http().clearLog();
  open();
  EXPECT_EQ(lastToastText(), "考试信息获取失败，请刷新");
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(kScoreListPath), 0u);
}

}  // namespace
}  // namespace ql
