/*
 * Opens ClassListView on a navigation stack with a given class list. The test checks every row's
 * label, value and height, then taps one row and checks the QR-code page it opens.
 */
#include "contacts/ClassListView.h"

#include "media/ClassQRCodeView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "testing/ScreenFixture.h"

namespace ql {
namespace {

class ClassListViewTest : public test::PeerScreenFixture {
 protected:
  std::shared_ptr<ClassListView> open(std::vector<Clazz> classes) {
    auto screen = std::make_shared<ClassListView>();
    screen->classArray = std::move(classes);
    return openOnStack(screen);
  }
  static Clazz clazz(const std::string& id, const std::string& name) {
    Clazz c;
    c.classId = id;
    c.className = name;
    return c;
  }
};

// The cases are two classes, a class with an empty name, which still takes a row, and an empty
// list.
TEST_F(ClassListViewTest, RowsFollowTheListAndATapOpensThatClassesCode) {
  struct Case {
    std::vector<Clazz> classes;
    int tapped;
  };
  for (const auto& c : std::vector<Case>{
           {{clazz("30101", "三年级(1)班"), clazz("30102", "三年级(2)班")}, 1},
           {{clazz("30101", "三年级(1)班"), clazz("30103", "")}, 1},  // an empty name still a row
           {{}, -1}}) {
    auto screen = open(c.classes);
    EXPECT_EQ(screen->title(), "选择班级");
    auto table = screen->classTableView();
    ASSERT_EQ(table->numberOfRows(0), static_cast<int>(c.classes.size()));
    for (size_t i = 0; i < c.classes.size(); ++i) {
      auto cell = table->cellForRow({0, static_cast<int>(i)});
      EXPECT_EQ(cell->textLabel()->text, c.classes[i].className.value_or(""));
      EXPECT_EQ(cell->textLabel()->alignment, ui::TextAlignment::Center);
      EXPECT_EQ(cell->accessibilityValue, c.classes[i].classId.value_or(""));
      EXPECT_EQ(table->rectForRow({0, static_cast<int>(i)}).height(), ClassListView::kRowHeight);
    }
    // The empty list has no row to tap.
    if (c.tapped < 0) continue;
    ASSERT_TRUE(ui::driver::selectRow(table, {0, c.tapped}));
    // The push is animated, so the test waits for the transition to finish before reading the top
    // controller.
    advance(ui::kTransitionSeconds);
    auto qr = std::dynamic_pointer_cast<ClassQRCodeView>(nav->topViewController());
    ASSERT_TRUE(qr);
    EXPECT_EQ(qr->classId, c.classes[c.tapped].classId.value_or(""));
    EXPECT_EQ(qr->className, c.classes[c.tapped].className.value_or(""));
    EXPECT_FALSE(table->indexPathForSelectedRow());
    // The stack is popped back to the chooser so the next case starts clean.
    nav->popTo(screen, false);
  }
}

}  // namespace
}  // namespace ql
