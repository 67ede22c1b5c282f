// The composer form row: its controls and frames on two screen widths, the placeholder of the
// text area through editing, the 500-unit cut and the return key of both inputs.
#include "messages/compose/TavuMsgCell.h"

#include <gtest/gtest.h>

#include "foundation/Utf16.h"
#include "platform/device/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

// Hosts each row in a visible window so that focus, the keyboard and endEditing behave as they do
// on screen.
class TavuMsgCellTest : public test::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    window = ui::Window::make();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    // Registers the icon the rows load by name as a 20×20 image, so the button gets a real image
    // and a highlighted copy of it.
    ui::Image::registerNamed("icon_lss_xiala", {20, 20});
  }
  // Builds a row the way the composer does, at full screen width and 200 high. Text areas get a
  // 150-high frame because initTavuMsgCell gives them zero height.
  std::shared_ptr<TavuMsgCell> row(bool field, bool toggle, bool area, bool button) {
    auto cell = std::make_shared<TavuMsgCell>();
    cell->setFrame({0, 0, ui::Screen::bounds().width(), 200});
    cell->initTavuMsgCell(field, toggle, area, button, "icon_lss_xiala");
    if (area) {
      cell->textView->setFrame({75, 5, 230, 150});
      cell->textViewPlaceHolder->setFrame({75, 5, 230, 150});
    }
    screen->view()->addSubview(cell);
    return cell;
  }
  std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::Window> window;
};

TEST_F(TavuMsgCellTest, ControlsAndFramesOnTwoWidths) {
  // The switch and button frames depend on the screen width, so both widths are checked; at 320
  // the switch sits at x 255 and the button at x 290.
  for (double width : {375.0, 320.0}) {
    SCOPED_TRACE(width);
    // Set before the row is built, because initTavuMsgCell reads the width only once.
    platform::Device::current().screenWidth = width;
    auto cell = row(true, true, true, true);
    EXPECT_EQ(cell->textField->frame(), (ui::Rect{85, 0, 200, 44}));
    EXPECT_EQ(cell->textField->font.size, 15);
    EXPECT_EQ(cell->textField->clearButtonMode, ui::ViewMode::WhileEditing);
    EXPECT_EQ(cell->textField->returnKeyType, ui::ReturnKeyType::Done);
    EXPECT_FALSE(cell->textField->autocapitalization);
    EXPECT_FALSE(cell->textField->autocorrection);
    EXPECT_EQ(cell->switchBtn->frame().x(), width - 65);
    EXPECT_EQ(cell->switchBtn->frame().y(), 5);
    EXPECT_TRUE(cell->switchBtn->isOn());
    EXPECT_EQ(cell->button->frame(), (ui::Rect{width - 30, 10, 20, 20}));
    ASSERT_TRUE(cell->button->image(ui::ControlState::Normal));
    ASSERT_TRUE(cell->button->image(ui::ControlState::Highlighted));
    // The highlighted image is a transparent copy of the normal one, so the two must differ.
    EXPECT_NE(cell->button->image(ui::ControlState::Highlighted),
              cell->button->image(ui::ControlState::Normal));
    EXPECT_EQ(cell->textViewPlaceHolder->text(), TavuMsgCell::kPlaceholder);
    EXPECT_EQ(cell->textView->returnKeyType, ui::ReturnKeyType::Done);
    EXPECT_TRUE(cell->label->isHidden());
    EXPECT_EQ(cell->label->frame(), (ui::Rect{15, 0, 270, 0}));
    // Added in order: field, switch, button, placeholder, text area, label.
    const auto& views = cell->contentView()->subviews();
    const std::vector<ui::View::Ptr> order = {cell->textField, cell->switchBtn,
                                              cell->button,    cell->textViewPlaceHolder,
                                              cell->textView,  cell->label};
    // Only the last six subviews are compared, since the content view may already hold views of
    // its own before the row's controls.
    ASSERT_GE(views.size(), order.size());
    EXPECT_TRUE(std::equal(order.begin(), order.end(), views.end() - order.size()));
  }
  // A row asks only for what it shows; the label is always there.
  auto plain = row(false, false, false, true);
  EXPECT_FALSE(plain->textField || plain->switchBtn || plain->textView);
  EXPECT_TRUE(plain->button && plain->label);
}

TEST_F(TavuMsgCellTest, PlaceholderFollowsTheText) {
  auto cell = row(false, false, true, false);
  auto& area = cell->textView;
  auto& holder = cell->textViewPlaceHolder;
  ASSERT_TRUE(ui::driver::focus(area));
  // Beginning to edit blanks the placeholder's text but leaves the placeholder shown until the
  // first change.
  EXPECT_EQ(holder->text(), "");  // editing began
  EXPECT_FALSE(holder->isHidden());
  ASSERT_TRUE(ui::driver::type(area, "好"));
  EXPECT_TRUE(holder->isHidden());
  // Deleting the only character is the {0, 1} range, which shows the placeholder again with its
  // text.
  ASSERT_TRUE(ui::driver::deleteBackward(area));
  EXPECT_EQ(area->text(), "");
  EXPECT_FALSE(holder->isHidden());
  EXPECT_EQ(holder->text(), TavuMsgCell::kPlaceholder);
  ASSERT_TRUE(ui::driver::type(area, "a"));
  EXPECT_TRUE(holder->isHidden());
  // The change callback clears the placeholder's text as well as hiding it.
  EXPECT_EQ(holder->text(), "");

  // The return key closes the keyboard and adds nothing.
  ui::driver::pressReturn(area);
  EXPECT_EQ(area->text(), "a");
  EXPECT_FALSE(area->isFirstResponder());
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());

  // Ending with an empty text brings the placeholder back.
  ASSERT_TRUE(ui::driver::focus(area));
  ui::driver::deleteBackward(area);
  // endEditing(true) makes the text area resign, which runs textViewDidEndEditing on the empty
  // text.
  EXPECT_TRUE(window->endEditing(true));
  EXPECT_EQ(holder->text(), TavuMsgCell::kPlaceholder);
  EXPECT_FALSE(holder->isHidden());
}

TEST_F(TavuMsgCellTest, LongTextsAreCutAtAWholeCharacter) {
  auto cell = row(false, false, true, false);
  auto& area = cell->textView;
  ASSERT_TRUE(ui::driver::focus(area));
  // All 600 units arrive in one change, and textViewDidChange cuts them to 500.
  ui::driver::paste(area, std::string(600, 'x'));
  EXPECT_EQ(area->text(), std::string(500, 'x'));
  EXPECT_TRUE(cell->textViewPlaceHolder->isHidden());

  // An emoji straddling the 500th unit is left out whole.
  area->setText("");
  // 499 ASCII units plus two emoji of two UTF-16 units each make 503 units. The first emoji would
  // span units 500 and 501, so the cut drops it whole and keeps only the 499.
  std::string text(499, 'a');
  text += "😀😀";
  ui::driver::paste(area, text);
  EXPECT_EQ(area->text(), std::string(499, 'a'));
  EXPECT_EQ(Utf16::length(area->text()), 499u);
  EXPECT_TRUE(Utf16::isValidUtf8(area->text()));
}

TEST_F(TavuMsgCellTest, FieldReturnEndsEditingAndInsertsNothing) {
  auto cell = row(true, false, false, false);
  ASSERT_TRUE(ui::driver::type(cell->textField, "王老师"));
  // The field's delegate resigns it and returns false, so the text stays the same and editing
  // ends.
  ui::driver::pressReturn(cell->textField);
  EXPECT_EQ(cell->textField->text(), "王老师");
  EXPECT_FALSE(cell->textField->isEditing());
}

}  // namespace
}  // namespace ql
