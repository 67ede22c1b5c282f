/*
 * Tests for the works screen, driven through the fixture's helpers: open it with a list of open
 * categories, choose a category and an attribute, add pictures, set the introduction, then tap or
 * call its actions. Each test checks what the user would see (views, frames, toasts and their
 * offsets) and what the fixture's HTTP peer recorded. The tests cover the category chooser's round
 * trip, the layout as pictures are added, the order of the submission checks, a full submission,
 * refused submissions, a change of category, and who may open the screen. Between cases the tests
 * pop the navigation stack back, so every case starts from a newly opened screen.
 */
#include "web/EntryEditViewController.h"

#include <gtest/gtest.h>

#include "foundation/BrowserScreen.h"
#include "foundation/Toast.h"
#include "platform/Json.h"
#include "platform/ui/Alert.h"
#include "web/EntryEditFixture.h"

namespace ql {
namespace {

// Adds nothing to the fixture; it only gives these tests their suite name.
class EntryEditViewControllerTest : public test::EntryEditFixture {};

TEST_F(EntryEditViewControllerTest, ChooserOffersSixCategoriesAndHandsTheChoiceBack) {
  // The string names the categories still open, by number: 紫阳花 (the third) is present and 萱草花 (the
  // fourth) is not, so the chooser offers it but the return check turns it away.
  open("1,3");
  ASSERT_TRUE(ui::driver::selectRow(works->layout()->tableView, {0, 0}));
  // Lets the push to the chooser finish before its views are read.
  advance(1);
  auto chooser = std::dynamic_pointer_cast<EntryTypeViewController>(nav->topViewController());
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->title(), "作品类别");
  const std::vector<std::string> rows = {"“风信子”环保小达人", "“鸢尾花”奇思手工帝",
                                         "“紫阳花”自然观察员", "“萱草花”天才发明家",
                                         "“三色堇”创意视频秀", "“文心兰”作文小能手"};
  // All six categories are listed whether or not they are open.
  ASSERT_EQ(chooser->tableView->numberOfRows(0), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(chooser->tableView->cellForRow({0, i})->textLabel()->text, rows[i]);
    EXPECT_EQ(chooser->heightForRow(*chooser->tableView, {0, i}), 44);
  }
  // "萱草花" is closed but offered; the return check refuses it.
  ASSERT_TRUE(ui::driver::selectRow(chooser->tableView, {0, 3}));
  advance(1);
  // The refused choice still pops back to the works screen, but the category stays empty and row 0
  // shows nothing.
  EXPECT_EQ(nav->topViewController(), works);
  EXPECT_EQ(lastToastText(), "您已提交过该类型的作品了");
  EXPECT_EQ(works->typeString(), "");
  EXPECT_EQ(shown(0), "");
  choose("紫阳花");
  EXPECT_EQ(shown(0), "紫阳花");
}

TEST_F(EntryEditViewControllerTest, LayoutFollowsThePictureCount) {
  struct Case {
    size_t pictures;
    double rowHeight, tableHeight;
  };
  // Row 3 grows with each started row of four tiles: 116 for 1 to 3 pictures, then 181, 246, 311,
  // and 371 from 16 to 20. The table is that row plus four rows of 44 (176), so 0 pictures gives
  // 44 + 176 = 220.
  const std::vector<Case> cases = {{0, 44, 220},   {1, 116, 292},  {3, 116, 292},  {4, 181, 357},
                                   {7, 181, 357},  {8, 246, 422},  {11, 246, 422}, {12, 311, 487},
                                   {15, 311, 487}, {16, 371, 547}, {20, 371, 547}};
  open();
  choose("紫阳花");
  auto& l = *works->layout();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pictures);
    works->removeAllPhots();
    if (c.pictures) works->selectPhotosfiles(pictures(c.pictures));
    EXPECT_EQ(works->heightForRow(*l.tableView, {0, 3}), c.rowHeight);
    EXPECT_EQ(l.tableView->frame().height(), c.tableHeight);
    // With 0 pictures the line sits at 10 + 220 - 1 = 229, the button at 250, and the scroll
    // content is 374 high.
    EXPECT_EQ(l.line->frame().y(), 10 + c.tableHeight - 1);
    EXPECT_EQ(l.submitButton->frame().y(), c.tableHeight + 30);
    EXPECT_EQ(l.container->contentSize().height, c.tableHeight + 154);
    auto c3 = cell(3);
    // Row 3 shows the add button while there are no pictures and the upload button once there are.
    EXPECT_EQ(c3->addButton->isHidden(), c.pictures > 0);
    EXPECT_EQ(c3->uploadButton->isHidden(), c.pictures == 0);
    if (c.pictures) {
      // Tag 1000 is the add tile, placed in the slot after the last picture. For 5 pictures it
      // sits at (65, 65), the grid is 65 * 2 + 7 = 137 high, and the last tile (index 4) is at (0,
      // 65). At 20 pictures it is hidden.
      auto add = works->imageGrid()->viewWithTag(1000);
      EXPECT_EQ(add->isHidden(), c.pictures == 20);
      EXPECT_EQ(add->frame().x(), 65.0 * (c.pictures % 4));
      EXPECT_EQ(add->frame().y(), 65.0 * (c.pictures / 4));
      EXPECT_EQ(works->imageGrid()->frame().height(), 65.0 * (c.pictures / 4 + 1) + 7);
      const auto last = tile(c.pictures - 1)->frame();
      EXPECT_EQ(last.x(), 65.0 * ((c.pictures - 1) % 4));
      EXPECT_EQ(last.y(), 65.0 * ((c.pictures - 1) / 4));
    }
  }
  // Row visibility: only the introduction shows its text; the media rows show no value.
  for (int row = 0; row < 5; ++row) {
    // Only row 4 shows its edit label; only rows 0 and 1 show their value label.
    EXPECT_EQ(cell(row)->editLabel->isHidden(), row != 4) << row;
    EXPECT_EQ(cell(row)->actLabel->isHidden(), row >= 2) << row;
  }
}

// Each case stops at the first failing check, so it shows exactly one toast and sends nothing.
// Missing choices toast at offset 150; length refusals toast at -50.
TEST_F(EntryEditViewControllerTest, SubmissionChecksRunInTheirOrder) {
  // One four-byte character, two UTF-16 units, so 100 of them reach the 200-unit limit of 鸢尾花
  // exactly.
  const std::string emoji = "\xF0\x9F\x8C\xB8";
  auto text = [](size_t n, const std::string& unit = "字") {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += unit;
    return s;
  };
  struct Case {
    const char* name;
    std::string category;
    int attribute;  // -1: none
    size_t pictures;
    std::string content;
    const char* toast;
    int yOffset;
  };
  // Order seen here: category, attribute, video (风信子), pictures, empty text, length, then upload.
  // 紫阳花 skips both text checks, so empty text still reaches "请上传图片".
  const std::vector<Case> cases = {
      {"no category", "", -1, 0, "", "请选择活动类别", 150},
      {"no attribute", "鸢尾花", -1, 0, "", "请选择作品属性", 150},
      {"hyacinth without a video", "风信子", 0, 0, "", "请选择视频", 150},
      {"iris without pictures", "鸢尾花", 0, 0, "", "请选择图片", 150},
      {"empty text", "鸢尾花", 0, 1, "", "作品简介不能为空", 150},
      {"iris one over", "鸢尾花", 0, 1, text(201), "字数不能超过200", -50},
      {"iris at the limit, emoji twice", "鸢尾花", 0, 1, text(100, emoji), "请上传图片", 150},
      {"iris emoji one over", "鸢尾花", 0, 1, text(100, emoji) + "a", "字数不能超过200", -50},
      {"daylily one over", "萱草花", 0, 1, text(501), "字数不能超过500", -50},
      {"oncidium one over", "文心兰", 0, 0, text(1001), "字数不能超过1000", -50},
      {"hydrangea skips the text", "紫阳花", 0, 1, "", "请上传图片", 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    if (!c.category.empty()) choose(c.category);
    if (c.attribute >= 0) chooseAttribute(c.attribute);
    if (c.pictures) works->selectPhotosfiles(pictures(c.pictures));
    works->setContent(c.content);
    const size_t before = toasts().size();
    ASSERT_TRUE(ui::driver::tap(works->layout()->submitButton));
    ASSERT_EQ(toasts().size(), before + 1);
    EXPECT_EQ(lastToastText(), c.toast);
    EXPECT_EQ(toasts().back().yOffset, c.yOffset);
    EXPECT_FALSE(works->isSubmitting());
    EXPECT_EQ(http().requestCount("/act/addEpEntry.htm"), 0u);
    // Unwinds to the second stack entry before the next case opens the screen again.
    nav->popTo(nav->viewControllers()[1], false);
  }
}

// The submission runs once, the test checks the exact record sent, and afterwards the work's
// folder is cleared, the screen gets a new uuid, category 6 is closed, and "我的作品" opens.
TEST_F(EntryEditViewControllerTest, SubmitsTheRecordThenOpensMyWorks) {
  open("6,2");
  choose("文心兰");
  chooseAttribute(0);
  // 文心兰 offers a single attribute, and choosing row 0 sends groupType=1.
  EXPECT_EQ(works->layout()->picker->numberOfRows(0), 1);  // only "个人"
  EXPECT_EQ(shown(1), "个人");
  // The expected query shows spaces, &, =, # and + percent-encoded, and the newline sent as <br>.
  works->setContent("一 & a=b #c +d\n第二行");
  const std::string firstId = works->dataUuid();
  // Creates a photos folder in the work's folder; it must be gone after success.
  FileUtil::mkdirs(works->workFolder() + "/photos");
  const auto oldFolder = workDir();
  // Holding the request keeps the submission in flight, so the second call below hits a running
  // submission.
  http().hold("POST", "/act/addEpEntry.htm");
  ASSERT_TRUE(ui::driver::tap(works->layout()->submitButton));
  ASSERT_TRUE(runUntil([&] { return http().waiting("/act/addEpEntry.htm") == 1; }));
  works->submitBtnClick();  // ignored while it runs (the overlay takes the taps)
  http().release("POST", "/act/addEpEntry.htm");
  ASSERT_TRUE(runUntil([&] { return lastToastText() == "保存成功"; }));
  advance(1);
  // Only one request went out, so the second call added nothing.
  ASSERT_EQ(http().requestCount("/act/addEpEntry.htm"), 1u);
  const auto r = *http().lastRequest("/act/addEpEntry.htm");
  EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);
  // The query is compared only up to "&securyKey"; the signature is checked on its own as
  // accepted.
  EXPECT_EQ(r.rawQuery.substr(0, r.rawQuery.find("&securyKey")),
            "accountId=" + peer::kWangId + "&uuid=" + firstId +
                "&type=6&groupType=1&imgNum=0&videoNum=0&content=%E4%B8%80%20%26%20a%3Db%20%23c%20"
                "%2Bd%3Cbr%3E%E7%AC%AC%E4%BA%8C%E8%A1%8C");
  EXPECT_FALSE(std::filesystem::exists(oldFolder / "photos"));
  EXPECT_NE(works->dataUuid(), firstId);
  // The submitted category 6 leaves the open list, so only "2" remains.
  EXPECT_EQ(works->typesArrary(), std::vector<std::string>{"2"});
  auto browser = std::dynamic_pointer_cast<BrowserScreen>(nav->topViewController());
  ASSERT_TRUE(browser);
  EXPECT_EQ(browser->title(), "我的作品");
  EXPECT_EQ(browser->url, peer().portalUrl() +
                              "/app/myEntryList.htm?navigation=3&action=userSetup()&docTitle=1"
                              "&userId=" +
                              peer::kWangId);
  nav->popTo(works, false);
  // Coming back runs the return check again: the now-closed 文心兰 is refused and row 0 is cleared.
  works->viewDidAppear(false);
  EXPECT_EQ(lastToastText(), "您已提交过该类型的作品了");
  EXPECT_EQ(shown(0), "");
}

TEST_F(EntryEditViewControllerTest, RefusedSubmissionShowsTheServersErrorOrTheFallback) {
  struct Case {
    Json reply;
    const char* toast;
  };
  // A non-empty server error is shown as it is; an empty or missing error falls back to the
  // network message.
  const std::vector<Case> cases = {
      {{{"success", "0"}, {"error", "作品已截止"}}, "作品已截止"},
      {{{"success", "0"}, {"error", ""}}, "提交失败，请检查网络！"},
      {{{"success", "0"}}, "提交失败，请检查网络！"},
  };
  open();
  choose("文心兰");
  chooseAttribute(0);
  works->setContent("作文");
  for (const auto& c : cases) {
    http().replyOnce("POST", "/act/addEpEntry.htm", peer::Reply::json(c.reply));
    ASSERT_TRUE(ui::driver::tap(works->layout()->submitButton));
    // Waits for the submission to end instead of for a toast, so the checks below see its final
    // state.
    ASSERT_TRUE(runUntil([&] { return !works->isSubmitting(); }));
    EXPECT_EQ(lastToastText(), c.toast);
    // After a refusal no loading overlay is left showing.
    EXPECT_FALSE(LoadingView::current() && !LoadingView::current()->isHidden());
  }
  EXPECT_EQ(nav->topViewController(), works);
}

// A new category removes the pictures, deletes the old work folder, takes a new uuid and clears
// the introduction.
TEST_F(EntryEditViewControllerTest, ChangingTheCategoryDropsTheMediaAndTheText) {
  open("1,2,3");
  choose("风信子");
  addPictures(pictures(2));
  works->setContent("简介");
  const auto oldDir = workDir();
  ASSERT_TRUE(std::filesystem::exists(oldDir / "photos" / "2.jpg"));
  const std::string oldId = works->dataUuid();
  choose("鸢尾花");
  EXPECT_EQ(works->pictureCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(oldDir));
  EXPECT_NE(works->dataUuid(), oldId);
  EXPECT_EQ(cell(4)->editLabel->text, "");
  EXPECT_TRUE(test::shows(cell(3)->addButton));
  // "紫阳花" takes no text.
  choose("紫阳花");
  works->setContent("不要");
  works->viewDidAppear(false);
  EXPECT_EQ(cell(4)->editLabel->text, "");
}

// The screen stays only when userId is the logged-in account or "U1" and the work id is plain;
// otherwise it leaves the top.
TEST_F(EntryEditViewControllerTest, OpensOnlyForTheLoggedInAccountAndAPlainWorkId) {
  struct Case {
    const char* name;
    std::string userId, uuid;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"the account", peer::kWangId, "", true},
      {"the user id", "U1", "", true},
      {"another account", "a2000000000000000000000000000002", "", false},
      {"a work id leading out", peer::kWangId, "../x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = std::make_shared<EntryEditViewController>();
    s->userId = c.userId;
    s->uuid = c.uuid;
    s->type = 1;
    s->group = 1;
    openOnStack(s);
    advance(1);
    EXPECT_EQ(nav->topViewController() == s, c.opens);
    nav->popTo(nav->viewControllers()[1], false);
  }
}

}  // namespace
}  // namespace ql
