/*
 * Exercises the package choice with the fixture's hall orders for a phone, presented in a flow of
 * its own. It checks that "下一步" refuses until an order is confirmed and that OK takes the selected
 * row even when untouched. It also checks that cancel chooses nothing, that the pushed fill-in
 * screen gets the phone and the chosen order, and that an empty list confirms nothing.
 */
#include "subscription/HallsOrderStep2ViewController.h"

#include "subscription/HallsOrderFormLayout.h"
#include "subscription/HallsOrderStep3ViewController.h"
#include "subscription/SubscriptionScreenFixture.h"

namespace ql {
namespace {

class HallsOrderStep2ViewControllerTest : public test::SubscriptionScreenFixture {
 protected:
  std::shared_ptr<HallsOrderStep2ViewController> open(const Json& orders) {
    screen = std::make_shared<HallsOrderStep2ViewController>();
    screen->phone = "13700000002";
    screen->orderList = orders;
    // The screen gets a flow of its own, so nextStep has a navigation stack to push onto.
    presentFlow(screen);
    return screen;
  }
  HallsOrderFormLayout& L() { return *screen->layout(); }
  void openPicker() {
    ASSERT_TRUE(ui::driver::selectRow(L().tableView, {0, 0}));
    ASSERT_TRUE(L().picker.isShown());
  }
  std::shared_ptr<HallsOrderStep2ViewController> screen;
};

TEST_F(HallsOrderStep2ViewControllerTest, NextNeedsAConfirmedOrderAndTheFirstIsTakenWithoutATurn) {
  open(hallOrders("13700000002"));
  EXPECT_EQ(screen->title(), "选择套餐");
  EXPECT_EQ(screen->noticeLabel()->text,
            "尊敬的13700000002用户您好！您已开通了多个套餐，请先选择一个进行激活。");
  EXPECT_EQ(L().cells[0]->field->placeholder, "请选择套餐");
  EXPECT_TRUE(L().picker.picker->isHidden());

  ASSERT_TRUE(ui::driver::tap(L().confirmBtn));
  EXPECT_EQ(lastToast(), "请选择套餐");
  EXPECT_EQ(flow->topViewController(), screen);

  openPicker();
  EXPECT_EQ(L().picker.picker->titleForRow(1, 0), "青萝学成长包");
  ASSERT_TRUE(ui::driver::tap(L().picker.okBtn));
  EXPECT_TRUE(L().picker.bar->isHidden());
  EXPECT_EQ(L().cells[0]->field->text(), "青萝学亲情包");
  EXPECT_EQ((*screen->selectedOrder())["serviceId"], "S200");
}

TEST_F(HallsOrderStep2ViewControllerTest, NextPushesTheFillInWithTheChosenOrderAndPhone) {
  const Json orders = hallOrders("13700000002");
  open(orders);
  openPicker();
  ASSERT_TRUE(ui::driver::turnPicker(L().picker.picker, 1));
  // "取消" only hides: nothing was chosen yet.
  ASSERT_TRUE(ui::driver::tap(L().picker.cancelBtn));
  EXPECT_FALSE(screen->selectedOrder());
  // The picker keeps the row turned before the cancel, so OK now takes orders[1].
  openPicker();
  ASSERT_TRUE(ui::driver::tap(L().picker.okBtn));
  ASSERT_TRUE(ui::driver::tap(L().confirmBtn));
  // The push is animated, so time is advanced before the top controller is read.
  advance(1);
  auto next = std::dynamic_pointer_cast<HallsOrderStep3ViewController>(flow->topViewController());
  ASSERT_TRUE(next);
  EXPECT_EQ(next->phone, "13700000002");
  EXPECT_EQ(next->order, orders[1]);
}

TEST_F(HallsOrderStep2ViewControllerTest, ConfirmingAnEmptyPickerDoesNothing) {
  // This phone's list yields an empty picker, so OK leaves the order unset and the field blank.
  open(hallOrders("13700000003"));
  openPicker();
  ASSERT_TRUE(ui::driver::tap(L().picker.okBtn));
  EXPECT_FALSE(screen->selectedOrder());
  EXPECT_EQ(L().cells[0]->field->text(), "");
  ASSERT_TRUE(ui::driver::tap(L().picker.cancelBtn));
  ASSERT_TRUE(ui::driver::tap(L().confirmBtn));
  EXPECT_EQ(lastToast(), "请选择套餐");
}

}  // namespace
}  // namespace ql
