/*
 * Tests the tariff list by pushing it into the fixture's navigation stack and driving taps and
 * picker turns through ui::driver. open configures a screen with a list and, optionally, a student
 * and a fake order form, pushes it and lays it out. shownNames reads back the package table row by
 * row, and openPicker goes through the category row as a user would. The cases cover how
 * categories are cut and ordered, confirm versus cancel, an empty list, row heights and cell
 * frames at two widths, and a tap in each use.
 */
#include "subscription/FeeServiceInfoViewController.h"

#include "foundation/StringUtils.h"
#include "platform/device/Device.h"
#include "subscription/FeeServiceInfoViewControllerLayout.h"
#include "subscription/ServiceCell.h"
#include "subscription/ServiceTableViewLayout.h"
#include "subscription/SubscriptionScreenFixture.h"

namespace ql {
namespace {

// The order form as the tariff list sees it: a screen that takes the record back.
class FakeOrderForm : public BaseViewController, public StudentReceiver {
 public:
  // Each record handed back is kept, so a test can check how many arrived and which object it was.
  void setStudent(std::shared_ptr<Student> s) override { received.push_back(std::move(s)); }
  std::vector<std::shared_ptr<Student>> received;
};

// Order code defaults to "R" and price to "30元/月". serviceCode is "C-" plus the name, so a test
// can tell which package was written into the record.
Service service(const std::string& name, std::optional<std::string> code = "R",
                std::optional<std::string> price = "30元/月") {
  Service s;
  s.serviceName = name;
  s.serviceCode = "C-" + name;
  s.registerCode = std::move(code);
  s.price = std::move(price);
  return s;
}

class FeeServiceInfoViewControllerTest : public test::SubscriptionScreenFixture {
 protected:
  std::shared_ptr<FeeServiceInfoViewController> open(
      std::vector<Service> list, std::shared_ptr<Student> student = nullptr,
      const std::shared_ptr<FakeOrderForm>& form = nullptr) {
    auto screen = std::make_shared<FeeServiceInfoViewController>();
    screen->serviceList = std::move(list);
    screen->student = std::move(student);
    screen->preViewController = form;
    // The screen is pushed and laid out before it is returned, so layout() and its views exist
    // when a test reads them.
    nav->push(screen, false);
    screen->view()->layoutIfNeeded();
    return screen;
  }
  static FeeServiceInfoViewControllerLayout& L(
      const std::shared_ptr<FeeServiceInfoViewController>& s) {
    return *s->layout();
  }
  // The package names the table shows, in order.
  static std::vector<std::string> shownNames(
      const std::shared_ptr<FeeServiceInfoViewController>& s) {
    std::vector<std::string> out;
    auto& table = L(s).serviceTable;
    for (int r = 0; r < table->numberOfRows(0); ++r) {
      // A cell that is not a ServiceCell reads as "?", so a wrong cell type fails a comparison
      // instead of dereferencing null.
      auto cell = std::dynamic_pointer_cast<ServiceCell>(table->cellForRow({0, r}));
      out.push_back(cell ? cell->detailLabel->text : "?");
    }
    return out;
  }
  static void openPicker(const std::shared_ptr<FeeServiceInfoViewController>& s) {
    // The picker is opened through the category row, and the helper checks that both the picker
    // and its bar became visible.
    ASSERT_TRUE(ui::driver::selectRow(L(s).serviceTypeTable, {0, 0}));
    ASSERT_TRUE(L(s).typePicker.isShown());
    ASSERT_FALSE(L(s).typePicker.bar->isHidden());
  }
  const std::vector<Service> three = {service("青萝学基础包"), service("青萝学亲情包"),
                                      service("家校通套餐")};
};

// Categories follow the UTF-16 cut. "套餐" is shorter than three, so it is its own category. In
// "AB😀C" the emoji would take units three and four, so only "AB" is kept. In "A😀B" the first three
// units are whole, giving "A😀".
TEST_F(FeeServiceInfoViewControllerTest, CategoriesArePrefixesInOrderOfFirstAppearance) {
  // Short names are their own category; a pair straddling the cut is left out whole.
  auto screen = open({service("青萝学基础包"), service("青萝学亲情包"), service("家校通套餐"),
                      service("套餐"), service("AB😀C"), service("A😀B")});
  EXPECT_EQ(screen->categories(),
            (std::vector<std::string>{"全部", "青萝学", "家校通", "套餐", "AB", "A😀"}));
  EXPECT_EQ(screen->title(), "套餐资费查询");
  EXPECT_TRUE(L(screen).typePicker.picker->isHidden());
  EXPECT_TRUE(L(screen).typePicker.bar->isHidden());
  EXPECT_EQ(L(screen).serviceTypeText->placeholder, "选择业务");
  EXPECT_EQ(L(screen).tipLabel->text, FeeServiceInfoViewControllerLayout::kTip);
  // Before any filter, all six packages are listed.
  EXPECT_EQ(shownNames(screen).size(), 6u);

  // Each short or cut name lists exactly its own package.
  openPicker(screen);
  // Rows 3, 4 and 5 are "套餐", "AB" and "A😀", and each matches one package. The picker is reopened
  // at the end of each pass so the next turn has a visible picker.
  for (int row : {3, 4, 5}) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(ui::driver::turnPicker(L(screen).typePicker.picker, row));
    ASSERT_TRUE(ui::driver::tap(L(screen).typePicker.okBtn));
    EXPECT_EQ(shownNames(screen).size(), 1u);
    openPicker(screen);
  }
}

TEST_F(FeeServiceInfoViewControllerTest, ConfirmFiltersCancelKeepsAndThePickerKeepsItsPlace) {
  auto screen = open(three);
  auto& l = L(screen);
  // "确定" before any turn: the placeholder stays and every package shows.
  openPicker(screen);
  // No turn has recorded a category, so confirming leaves the field empty and shows the whole
  // list.
  ASSERT_TRUE(ui::driver::tap(l.typePicker.okBtn));
  EXPECT_TRUE(l.typePicker.picker->isHidden());
  EXPECT_EQ(l.serviceTypeText->text(), "");
  EXPECT_EQ(shownNames(screen).size(), 3u);

  openPicker(screen);
  ASSERT_TRUE(ui::driver::turnPicker(l.typePicker.picker, 1));
  ASSERT_TRUE(ui::driver::tap(l.typePicker.okBtn));
  EXPECT_EQ(l.serviceTypeText->text(), "青萝学");
  EXPECT_EQ(shownNames(screen), (std::vector<std::string>{"青萝学基础包", "青萝学亲情包"}));

  // "取消" after a turn changes neither the field nor the rows; the picker stays where it was.
  openPicker(screen);
  // Reopening reloads the picker without resetting it, so it still stands on the confirmed row.
  EXPECT_EQ(l.typePicker.picker->selectedRow(0), 1);
  ASSERT_TRUE(ui::driver::turnPicker(l.typePicker.picker, 2));
  ASSERT_TRUE(ui::driver::tap(l.typePicker.cancelBtn));
  EXPECT_TRUE(l.typePicker.bar->isHidden());
  EXPECT_EQ(l.serviceTypeText->text(), "青萝学");
  EXPECT_EQ(shownNames(screen).size(), 2u);
  openPicker(screen);
  // The position reached before "取消" is kept, even though the field and the rows were not changed.
  EXPECT_EQ(l.typePicker.picker->selectedRow(0), 2);

  ASSERT_TRUE(ui::driver::turnPicker(l.typePicker.picker, 0));
  ASSERT_TRUE(ui::driver::tap(l.typePicker.okBtn));
  // Choosing "全部" explicitly writes it into the field, unlike confirming with no turn.
  EXPECT_EQ(l.serviceTypeText->text(), "全部");
  EXPECT_EQ(shownNames(screen),
            (std::vector<std::string>{"青萝学基础包", "青萝学亲情包", "家校通套餐"}));
}

TEST_F(FeeServiceInfoViewControllerTest, AnEmptyListShowsTheAllCategoryAlone) {
  auto screen = open({});
  EXPECT_EQ(screen->categories(), std::vector<std::string>{"全部"});
  EXPECT_EQ(L(screen).serviceTable->numberOfRows(0), 0);
  // The screen shows only what it was given and sends no request.
  EXPECT_EQ(http().requestCount(), 0u);
}

TEST_F(FeeServiceInfoViewControllerTest, RowsGrowWithTheWrappedNameAndCellsFollowTheWidth) {
  const std::string shortName = "基础包";
  const std::string longName =
      "青萝学家校互动平安签到亲情通话综合服务套餐青萝学家校互动平安签到亲情通话综合服务套餐"
      "青萝学家校互动平安签到亲情通话";
  for (double width : {320.0, 414.0}) {
    SCOPED_TRACE(width);
    platform::Device::current().screenWidth = width;
    const ui::Font f = ui::Font::system(15);
    // Text is measured at the width less 30, which matches the detail label's width.
    const double oneLine = StringUtils::getTextSize(shortName, f, {width - 30, 1e9}).height;
    const double threeLines = StringUtils::getTextSize(longName, f, {width - 30, 1e9}).height;
    ASSERT_EQ(threeLines, 3 * oneLine);  // the long name wraps to three lines at both widths

    auto screen = open({service(shortName, std::nullopt, std::nullopt), service(longName)});
    auto& table = L(screen).serviceTable;
    // A row is its text height plus a fixed 42. So the long row is exactly two text lines taller
    // than the short one.
    EXPECT_EQ(table->rectForRow({0, 0}).height(), oneLine + 42);
    EXPECT_EQ(table->rectForRow({0, 1}).height() - table->rectForRow({0, 0}).height(),
              threeLines - oneLine);

    auto cell = std::dynamic_pointer_cast<ServiceCell>(table->cellForRow({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "ServiceCell");
    // At width 320 the detail label is {15, 12, 290, 3 lines}. The code label is 320/2 − 27 = 133
    // wide, and the price label starts at 148.
    EXPECT_EQ(cell->detailLabel->frame(), (ui::Rect{15, 12, width - 30, threeLines}));
    EXPECT_EQ(cell->codeLabel->frame(), (ui::Rect{15, threeLines + 23, width / 2 - 27, 14}));
    EXPECT_EQ(cell->priceLabel->frame(),
              (ui::Rect{width / 2 - 12, threeLines + 23, width / 2 - 27, 14}));
    EXPECT_EQ(cell->codeLabel->text, "订购编号：R");
    EXPECT_EQ(cell->priceLabel->text, "资费：30元/月");
    EXPECT_EQ(cell->contentView()->layer().borderWidth, 0.25);

    // Unset order code and price show their labels alone.
    auto first = std::dynamic_pointer_cast<ServiceCell>(table->cellForRow({0, 0}));
    // Unset code and price leave their captions with nothing after the colon.
    EXPECT_EQ(first->codeLabel->text, "订购编号：");
    EXPECT_EQ(first->priceLabel->text, "资费：");
    // The screen is popped so the next width opens a fresh one under the new screen width.
    nav->pop(false);
  }
}

TEST_F(FeeServiceInfoViewControllerTest, ATapChangesNothingInTheQueryUse) {
  auto screen = open(three);
  ASSERT_TRUE(ui::driver::selectRow(L(screen).serviceTable, {0, 1}));
  EXPECT_EQ(nav->topViewController(), screen);
  // Without a student, the tap leaves the screen on top, deselects the row and shows no toast.
  EXPECT_FALSE(L(screen).serviceTable->indexPathForSelectedRow());
  EXPECT_TRUE(toastTexts().empty());
}

TEST_F(FeeServiceInfoViewControllerTest, ATapInThePickerUseFillsTheRecordAndReturnsToTheForm) {
  auto form = std::make_shared<FakeOrderForm>();
  nav->push(form, false);
  auto student = std::make_shared<Student>();
  student->name = "小明";
  auto screen = open(three, student, form);
  ASSERT_TRUE(ui::driver::selectRow(L(screen).serviceTable, {0, 2}));
  EXPECT_EQ(student->serviceCode, "C-家校通套餐");
  EXPECT_EQ(student->serviceName, "家校通套餐");
  EXPECT_EQ(student->name, "小明");
  ASSERT_EQ(form->received.size(), 1u);
  // Pointer equality shows that the form got the caller's own record.
  EXPECT_EQ(form->received[0], student);  // the same record, by reference
  // Time is advanced so the animated pop finishes before the top controller is read.
  advance(1);
  EXPECT_EQ(nav->topViewController(), form);
}

}  // namespace
}  // namespace ql
