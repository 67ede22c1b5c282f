// The template picker opened from the real form composer against the local peer: titles by
// kind, row heights and the unfold button by text height, unfolding, the hand-back, search on
// return and clear only, and failed loads.
#include "messages/compose/TemplateViewController.h"

#include <gtest/gtest.h>

#include "account/LoginScreenFixture.h"
#include "messages/compose/MessageEditViewController.h"
#include "messages/compose/MessageEditViewControllerLayout.h"
#include "messages/compose/TavuMsgCell.h"
#include "messages/compose/TemplateViewControllerLayout.h"
#include "platform/http/HttpTransport.h"

namespace ql {
namespace {

using Composer = MessageEditViewController;
// The list path for type 1, requested for both messageType 11 and 12.
const char* kRemarks = "/message/getPersonalDailyPerfomanceTemplatesList.htm";
// Measures 20 or less, so its row is 44 points with no button.
const std::string kOne = "今天上课认真听讲。";                                        // one line
// Measures over 20 but not over 40, so its row is 62 points and its button stays hidden.
const std::string kTwo = "本周作业完成得很认真，字迹工整，课堂上也能主动回答问题。";  // two lines
// Measures over 40, so its row folds with an unfold button.
const std::string kLong =
    "孩子这学期进步很大：上课专注，作业按时完成，与同学相处融洽，乐于帮助别人。希望在家里继续养成"
    "每天阅读半小时的好习惯。";
// Also over 40, and the only template that "GOOD" matches when case is ignored.
const std::string kLong2 =
    "Reading aloud every day is a Good habit, and reading together with "
    "the family makes it even better for everyone.";

class TemplateViewControllerTest : public test::LoginScreenFixture {
 protected:
  // A logged-in account is set before the main frame is pushed, so the composer opens as that
  // user.
  void SetUp() override {
    LoginScreenFixture::SetUp();
    auto user = std::make_shared<LoginedUser>();
    user->accountId = test::kWangId;
    user->ownerType = "2";
    user->autoLogin = "true";
    LoginedUser::setLoginedUser(user);
    pushMainFrame();
  }
  // Opens a composer of the given kinds and selects its template row; the picker must be on top
  // and its load settled before it is returned.
  std::shared_ptr<TemplateViewController> openPicker(int type, int messageType) {
    composer = std::make_shared<Composer>();
    composer->type = type;
    composer->messageType = messageType;
    nav->push(composer, false);
    EXPECT_TRUE(settle());
    EXPECT_TRUE(ui::driver::selectRow(composer->layout()->tableView, {0, Composer::kTemplateRow}));
    advance(ui::kTransitionSeconds);
    auto picker = std::dynamic_pointer_cast<TemplateViewController>(nav->topViewController());
    EXPECT_TRUE(picker);
    EXPECT_TRUE(settle());
    return picker;
  }
  static std::shared_ptr<ui::TableView> table(const std::shared_ptr<TemplateViewController>& p) {
    return p->layout()->templateTable;
  }
  // Asks the table for the row's cell as a TavuMsgCell, null when the cell is another type.
  static std::shared_ptr<TavuMsgCell> row(const std::shared_ptr<TemplateViewController>& p, int r) {
    return std::dynamic_pointer_cast<TavuMsgCell>(table(p)->cellForRow({0, r}));
  }
  // The label texts of every row the table lists, in order.
  static std::vector<std::string> rows(const std::shared_ptr<TemplateViewController>& p) {
    std::vector<std::string> out;
    for (int r = 0; r < table(p)->numberOfRows(0); ++r) out.push_back(row(p, r)->label->text);
    return out;
  }
  // Six entries, two without string content (an id only, and a number), so the picker lists four:
  // kOne, kTwo, kLong, kLong2.
  void scriptTemplates() {
    http().reply("POST", kRemarks,
                 peer::Reply::success({{"objectList", Json::array({{{"content", kOne}},
                                                                   {{"id", "9"}},
                                                                   {{"content", kTwo}},
                                                                   {{"content", 42}},
                                                                   {{"content", kLong}},
                                                                   {{"content", kLong2}}})}}));
  }
  std::shared_ptr<Composer> composer;
};

TEST_F(TemplateViewControllerTest, TitlesFollowTheKindAndColleaguesShareTheRemarkList) {
  struct Case {
    int type, messageType;
    const char* title;
    const char* path;
  } cases[] = {
      {1, 11, "同事留言模板", kRemarks},
      {1, 12, "日常表现模板", kRemarks},
      {3, 0, "家庭作业模板", "/message/getPersonalHomeworkTemplatesList.htm"},
  };
  // Each case must make exactly one request to its path and leave a non-empty list with the empty
  // label hidden; going back between cases lets the next case open a fresh composer.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const size_t before = http().requestCount(c.path);
    auto p = openPicker(c.type, c.messageType);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->title(), c.title);
    EXPECT_EQ(http().requestCount(c.path), before + 1);
    EXPECT_FALSE(p->templateArray().empty());
    EXPECT_TRUE(p->layout()->templateLabel->isHidden());
    ASSERT_TRUE(ui::driver::tapBack(nav));
    advance(ui::kTransitionSeconds);
  }
}

TEST_F(TemplateViewControllerTest, RowsUnfoldAndAChosenTemplateGoesBackToTheComposer) {
  scriptTemplates();
  auto p = openPicker(1, 12);
  ASSERT_TRUE(p);
  // Entries without a text content are skipped.
  EXPECT_EQ(rows(p), (std::vector<std::string>{kOne, kTwo, kLong, kLong2}));
  auto t = table(p);
  // kOne: a 44-point row, its label at the top, no button.
  EXPECT_EQ(t->rectForRow({0, 0}).height(), 44);
  EXPECT_EQ(row(p, 0)->label->frame().y(), 0);
  EXPECT_TRUE(row(p, 0)->button->isHidden());
  // kTwo: a 62-point row and a label moved down 10, still with no button.
  EXPECT_EQ(t->rectForRow({0, 1}).height(), 62);
  EXPECT_EQ(row(p, 1)->label->frame().y(), 10);
  EXPECT_TRUE(row(p, 1)->button->isHidden());
  // Folded, kLong keeps a 62-point row and a 44-point label beside its shown button.
  EXPECT_EQ(t->rectForRow({0, 2}).height(), 62);
  EXPECT_FALSE(row(p, 2)->button->isHidden());
  EXPECT_EQ(row(p, 2)->label->frame().height(), 44);

  // The button unfolds; a second row unfolded folds the first.
  ASSERT_TRUE(ui::driver::tap(row(p, 2)->button));
  const double h2 = TemplateViewController::getCellHeight(kLong);
  // Unfolded, the row is the measured height plus 20 and the label is the measured height.
  EXPECT_EQ(t->rectForRow({0, 2}).height(), h2 + 20);
  EXPECT_EQ(row(p, 2)->label->frame().height(), h2);
  EXPECT_TRUE(row(p, 2)->button->isHidden());
  ASSERT_FALSE(row(p, 3)->button->isHidden());
  // Row 3's button is visible, so selecting the row unfolds it instead of choosing it, and row 2
  // gets its button back.
  ASSERT_TRUE(ui::driver::selectRow(t, {0, 3}));  // a tap on a folded long row unfolds it
  EXPECT_EQ(p->cellIndex(), 3);
  EXPECT_FALSE(row(p, 2)->button->isHidden());
  EXPECT_EQ(nav->topViewController(), p);

  // The next tap chooses it.
  ASSERT_TRUE(ui::driver::selectRow(t, {0, 3}));
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(nav->topViewController(), composer);
  // The composer's content row must show the chosen text.
  auto content = std::dynamic_pointer_cast<TavuMsgCell>(
      composer->layout()->tableView->cellForRow({0, Composer::kContentRow}));
  EXPECT_EQ(content->textView->text(), kLong2);
}

TEST_F(TemplateViewControllerTest, SearchRunsOnReturnOrClearAndShowsTheEmptyLabel) {
  scriptTemplates();
  auto p = openPicker(1, 12);
  ASSERT_TRUE(p);
  auto field = p->layout()->topSearchTextView;
  ASSERT_TRUE(ui::driver::type(field, "GOOD"));
  EXPECT_EQ(rows(p).size(), 4u);  // typing alone filters nothing
  ASSERT_TRUE(ui::driver::pressReturn(field));
  // Return filters ignoring case: "GOOD" keeps only kLong2.
  EXPECT_EQ(rows(p), (std::vector<std::string>{kLong2}));
  ASSERT_TRUE(ui::driver::focus(field));
  ASSERT_TRUE(ui::driver::type(field, "不存在"));
  ASSERT_TRUE(ui::driver::pressReturn(field));
  // No match empties the table and shows the empty label.
  EXPECT_TRUE(rows(p).empty());
  EXPECT_FALSE(p->layout()->templateLabel->isHidden());
  ASSERT_TRUE(ui::driver::focus(field));
  // Clearing empties the word and brings back all four rows with the label hidden.
  ASSERT_TRUE(ui::driver::clear(field));
  EXPECT_EQ(rows(p).size(), 4u);
  EXPECT_TRUE(p->layout()->templateLabel->isHidden());
  ASSERT_TRUE(ui::driver::type(field, "  "));
  ASSERT_TRUE(ui::driver::pressReturn(field));
  EXPECT_EQ(rows(p).size(), 4u);  // a blank word shows all
}

TEST_F(TemplateViewControllerTest, AFailedLoadToastsTheMessageOrTheFallback) {
  struct Case {
    peer::Reply reply;
    const char* toast;
  } cases[] = {{peer::Reply::failure("模板服务维护中"), "模板服务维护中"},
               {peer::Reply::json(Json{{"success", 1}}), "获取数据失败"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toast);
    http().reply("POST", kRemarks, c.reply);
    auto p = openPicker(1, 12);
    ASSERT_TRUE(p);
    EXPECT_EQ(lastToastText(), c.toast);
    // Both toasts are short ones, which are expected to last 1.5 seconds.
    EXPECT_EQ(lastToastSeconds(), 1.5);
    EXPECT_TRUE(p->templateArray().empty());
    ASSERT_TRUE(ui::driver::tapBack(nav));
    advance(ui::kTransitionSeconds);
  }
}

}  // namespace
}  // namespace ql
