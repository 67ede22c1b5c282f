/*
 * Tests for the introduction editor and for the works-screen cell's views. The fixture logs in an
 * account, opens the works screen for that account with all six categories open, sets a category
 * and an old introduction, then pushes the editor wired to that screen. The tests replace the text
 * and tap confirm, then check the toast (its text, offset and duration) and whether the text
 * reached the works screen and the editor popped. Other tests set the device size to check the
 * resolution-dependent frames and the fixed cell layout at width 375.
 */
#include "web/EntryIntroViewController.h"

#include <gtest/gtest.h>

#include "foundation/AppColor.h"
#include "foundation/Utf16.h"
#include "platform/device/Device.h"
#include "platform/ui/TestDriver.h"
#include "store/LoginedUser.h"
#include "testing/ScreenFixture.h"
#include "web/EntryEditCell.h"
#include "web/EntryEditViewController.h"

namespace ql {
namespace {

class EntryIntroViewControllerTest : public test::ScreenFixture {
 protected:
  // The scale is fixed at 2, so only width and height choose the resolution class.
  void setScreen(double width, double height) {
    auto& d = platform::Device::current();
    d.screenWidth = width;
    d.screenHeight = height;
    d.scale = 2;
  }
  // The works screen with its category and introduction, and the editor above it.
  std::shared_ptr<EntryIntroViewController> openEditor(int type, const std::string& content) {
    // The works screen acts only for the logged-in account its link names.
    auto user = std::make_shared<LoginedUser>();
    // The works screen compares this id with its userId, which is set from it below.
    user->accountId = "a1000000000000000000000000000001";
    user->autoLogin = "true";
    LoginedUser::setLoginedUserAndSaveToFile(user);
    auto screen = std::make_shared<EntryEditViewController>();
    screen->userId = *user->accountId;
    screen->types = "1,2,3,4,5,6";
    works = openOnStack(screen);
    // Type 0 is the case with no category chosen.
    works->setTypeString(EntryEditViewController::categoryName(type));
    works->content = content;
    auto editor = std::make_shared<EntryIntroViewController>();
    editor->viewController = works;
    editor->content = content;
    nav->push(editor, false);
    return editor;
  }
  std::shared_ptr<EntryEditViewController> works;
};

// Limits seen: 鸢尾花 200, 风信子 500, 萱草花 500, 文心兰 1000, 紫阳花 none, and none when no category is chosen.
// A four-byte emoji counts as two units.
TEST_F(EntryIntroViewControllerTest, ConfirmChecksTheCategoryLimitInUtf16Units) {
  const std::string emoji = "\xF0\x9F\x8C\xB8";  // two units
  auto text = [](size_t n, const std::string& unit = "字") {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += unit;
    return s;
  };
  struct Case {
    const char* name;
    int type;  // 0: none chosen
    std::string text;
    const char* refusal;  // nullptr: handed back
  };
  const std::vector<Case> cases = {
      {"iris at its limit", 2, text(200), nullptr},
      {"iris one over", 2, text(201), "字数不能超过200"},
      {"daylily refuses a thousand", 4, text(1000), "字数不能超过500"},
      {"hyacinth at its limit", 1, text(500), nullptr},
      {"oncidium takes a thousand", 6, text(1000), nullptr},
      {"oncidium one over", 6, text(1001), "字数不能超过1000"},
      {"emoji count twice", 2, text(100, emoji), nullptr},
      {"emoji one over", 2, text(100, emoji) + "a", "字数不能超过200"},
      {"a category without a limit", 3, text(3000), nullptr},
      {"no category", 0, text(3000), nullptr},
      {"leading blanks kept", 2, "  \n作品", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto editor = openEditor(c.type, "旧简介");
    EXPECT_EQ(editor->edit->text(), "旧简介");
    // The range is in UTF-16 units, so the old text is replaced as a whole.
    ASSERT_TRUE(ui::driver::replace(editor->edit, {0, Utf16::length("旧简介")}, c.text));
    const size_t shown = toasts().size();
    ASSERT_TRUE(ui::driver::tap(editor->confirmButton));
    // The short timeout keeps refused cases, where the editor never leaves, from waiting long.
    runUntil([&] { return nav->topViewController() != editor; }, std::chrono::milliseconds(50));
    if (c.refusal) {
      ASSERT_EQ(toasts().size(), shown + 1);
      EXPECT_EQ(lastToastText(), c.refusal);
      // Length refusals toast at the middle offset (-50) for 1.5 seconds.
      EXPECT_EQ(toasts().back().yOffset, -50);
      EXPECT_DOUBLE_EQ(lastToastSeconds(), 1.5);
      EXPECT_EQ(nav->topViewController(), editor);
      EXPECT_EQ(works->content, "旧简介");
    } else {
      EXPECT_EQ(toasts().size(), shown);
      // The text is already handed back before the pop transition has finished.
      EXPECT_EQ(works->content, c.text);
      advance(1);
      EXPECT_EQ(nav->topViewController(), works);
    }
  }
}

// Blank text is refused with a toast at offset 150. Leaving with the back button hands nothing
// back, even after typing.
TEST_F(EntryIntroViewControllerTest, BlankTextAndGoingBackHandNothingBack) {
  auto editor = openEditor(2, "");
  EXPECT_EQ(editor->edit->text(), "");
  EXPECT_EQ(editor->edit->placeholder(), "请输入作品简介...");
  ASSERT_TRUE(ui::driver::type(editor->edit, " \n  \n"));
  ASSERT_TRUE(ui::driver::tap(editor->confirmButton));
  EXPECT_EQ(lastToastText(), "写点什么呗～");
  EXPECT_EQ(toasts().back().yOffset, 150);
  EXPECT_DOUBLE_EQ(lastToastSeconds(), 1.5);
  EXPECT_EQ(nav->topViewController(), editor);

  ASSERT_TRUE(ui::driver::type(editor->edit, "没确认的字"));
  ASSERT_TRUE(ui::driver::tapBack(nav));
  advance(1);
  EXPECT_EQ(nav->topViewController(), works);
  EXPECT_EQ(works->content, "");
}

TEST_F(EntryIntroViewControllerTest, EditorAndButtonFollowTheResolutionClass) {
  struct Case {
    double width, height, editHeight;
  };
  // 320x480 falls in the small class and gets 130; 375x667 gets 190. The button follows 25 below.
  for (const auto& c : {Case{320, 480, 130}, Case{375, 667, 190}}) {
    SCOPED_TRACE(c.height);
    setScreen(c.width, c.height);
    auto editor = openEditor(1, "");
    EXPECT_EQ(editor->view()->backgroundColor(),
              AppColor::sharedAppColor().colorWithString("#ededf3"));
    EXPECT_EQ(editor->title(), "作品简介");
    EXPECT_EQ(editor->edit->frame(), (ui::Rect{0, 10, c.width, c.editHeight}));
    EXPECT_EQ(editor->confirmButton->frame(), (ui::Rect{12, c.editHeight + 25, c.width - 24, 44}));
    EXPECT_EQ(editor->confirmButton->title(ui::ControlState::Normal).value_or(""), "确认");
    // Unwinds the stack between the two sizes.
    nav->popToRoot(false);
  }
}

// At width 375 the right-side views start at 285 (value), 315 (upload and cancel) and 335 (add).
TEST_F(EntryIntroViewControllerTest, CellViewsAndHighlight) {
  setScreen(375, 667);
  EntryEditCell cell(ui::CellStyle::Default, EntryEditCell::kReuseIdentifier);
  EXPECT_EQ(cell.icon->frame(), (ui::Rect{10, 5, 34, 34}));
  EXPECT_EQ(cell.icon->layer().cornerRadius, 17);
  EXPECT_EQ(cell.title->frame(), (ui::Rect{54, 7, 60, 30}));
  EXPECT_EQ(cell.actLabel->frame(), (ui::Rect{285, 7, 60, 30}));
  EXPECT_EQ(cell.actLabel->alignment, ui::TextAlignment::Right);
  EXPECT_EQ(cell.editLabel->frame(), (ui::Rect{126, 7, 211, 30}));
  EXPECT_EQ(cell.addButton->frame(), (ui::Rect{335, 7, 30, 30}));
  EXPECT_FALSE(cell.addButton->isHidden());
  for (const auto& [button, title] :
       {std::pair{cell.uploadButton, "上传"}, std::pair{cell.cancelButton, "取消"}}) {
    EXPECT_EQ(button->frame(), (ui::Rect{315, 7, 50, 24}));
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(button->title(ui::ControlState::Normal).value_or(""), title);
    EXPECT_EQ(button->titleLabel().font.size, 10);
  }
  cell.setHighlighted(true, false);
  EXPECT_EQ(cell.contentView()->backgroundColor(),
            AppColor::sharedAppColor().colorWithString("#d9d9d9"));
  cell.setSelected(true, false);
  EXPECT_EQ(cell.contentView()->backgroundColor(),
            AppColor::sharedAppColor().colorWithString("#d9d9d9"));
  // Turning the highlight off restores white even though the cell is still selected.
  cell.setHighlighted(false, false);
  EXPECT_EQ(cell.contentView()->backgroundColor(), ui::Color::white());
}

}  // namespace
}  // namespace ql
