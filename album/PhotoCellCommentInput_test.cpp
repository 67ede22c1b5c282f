/*
 * Exercises the comment input through the album day fixture. Each test opens a page, taps the
 * comment icon of row 0, then types, presses return and lets the fake server answer. The screen is
 * 320×568 and the keyboard 216 high. The first test checks where the bar sits, how the field
 * height is clamped with the keyboard and with the emotion panel, and the two ways the bar closes.
 * The second checks the send path: blocked emoji edits, blank input, the 50-unit limit, storage
 * and display, and the rollback when the server answers success "0".
 */
#include <gtest/gtest.h>

#include "album/AlbumDayFixture.h"
#include "foundation/MUITextView.h"
#include "foundation/StringUtils.h"
#include "platform/ui/Keyboard.h"

namespace ql {
namespace {

using test::kParentId;
using test::kTeacherId;

using test::kE02;

class CommentInputTest : public test::AlbumDayFixture {
 protected:
  // The tap only works while the cell's gestureEnable is true. It returns the cell so later steps
  // can reach its bar and field.
  std::shared_ptr<PhotoCell> openInput() {
    auto cell = rowCell(0);
    EXPECT_TRUE(ui::driver::tap(cell->commentImage));
    return cell;
  }
  // Counts the stored comment rows of the kE02 entry, to check the optimistic insert and the
  // rollback.
  int storedComments() {
    return rows("SELECT count(*) FROM \"Comment\" WHERE \"top_id\" = ?", kE02);
  }
};

TEST_F(CommentInputTest, BarFollowsKeyboardAndGrowsWithTheText) {
  openPage({entry(kE02, "30003", 1, std::nullopt)});
  // Set before the input opens, so the show notice that focusing sends carries this height.
  ui::Keyboard::shared().setHeight(216);
  auto cell = openInput();
  ASSERT_TRUE(cell->inputBarView);
  EXPECT_EQ(cell->inputBarView->superview(), page_);
  // 304 is the 320-point screen width less 8 on each side.
  EXPECT_EQ(cell->msgTextView->frame(), (ui::Rect{8, 6, 304, 35}));
  EXPECT_TRUE(cell->msgTextView->isFirstResponder());
  EXPECT_EQ(cell->msgTextView->returnKeyType, ui::ReturnKeyType::Done);
  EXPECT_FALSE(cell->msgTextView->autocorrection);
  ASSERT_EQ(cell->inputBarView->layer().sublayers.size(), 1u);
  EXPECT_EQ(cell->inputBarView->layer().sublayers[0].frame, (ui::Rect{0, 0, 320, 0.5}));
  // Directly above the keyboard.
  advance(1);
  EXPECT_EQ(cell->inputBarView->frame(), (ui::Rect{0, 568 - 216 - 47, 320, 47}));
  EXPECT_EQ(cell->keyboardRect.height(), 216);

  // Field heights: the measured height + 16, at least 35, and 70 once past 73.
  const auto measured = [](const std::string& text) {
    return StringUtils::getTextSize(text, ui::Font::system(15), {320 - 31, 1000}).height + 16;
  };
  std::string two = "第二行的文字比较长第二行的文字比较长第二行的文字比较长";
  std::string many = two + two + two + two + two + two;
  const std::pair<std::string, double> sizes[] = {
      {"", 35}, {"好", 35}, {two, measured(two)}, {many, 70}};
  // These guards check that the sample texts really fall below, inside and above the 35–73 band.
  ASSERT_GT(measured(two), 35);
  ASSERT_LE(measured(two), 73);
  ASSERT_GT(measured(many), 73);
  // With the emotion panel up, the bar sits on the 160-point panel instead of the keyboard. For
  // example, h = 35 gives a 47 bar at y = 568 − 47 − 160 = 361.
  for (bool emotion : {false, true}) {
    cell->isShowEmotion = emotion;
    for (const auto& [text, h] : sizes) {
      SCOPED_TRACE(text);
      cell->changeTextViewStyle(text);
      EXPECT_EQ(cell->msgTextView->height(), h);
      EXPECT_EQ(cell->inputBarView->frame(),
                (ui::Rect{0, 568 - (h + 12) - (emotion ? 160 : 216), 320, h + 12}));
    }
  }
  // Switched back so that the closing steps below go through the keyboard path.
  cell->isShowEmotion = false;

  // A touch on the cell closes the bar, so does leaving the album screen.
  cell->touchesBegan({1, 1});
  EXPECT_FALSE(cell->inputBarView->superview());
  ASSERT_TRUE(ui::driver::tap(cell->commentImage));
  ASSERT_TRUE(cell->inputBarView->superview());
  // The notice is handled like a keyboard hide: the bar is removed and editing ends.
  platform::postNotification(PhotoCell::kKeyboardNotification);
  EXPECT_FALSE(cell->inputBarView->superview());
  EXPECT_FALSE(cell->msgTextView->isFirstResponder());
}

TEST_F(CommentInputTest, ReturnSendsStoresAndShowsTheCommentTakenBackWhenRefused) {
  auto item = entry(kE02, "30003", 1, std::nullopt);
  // One earlier comment is already on the entry, so after a send the count shows 2.
  item->commentArray = {comment("30003", "陈静", "早", "2026-08-31 09:00:00.000")};
  // Registered so the button's image names can be read back after setCommentedLook.
  ui::Image::registerNamed("icon_xc_pl.png");
  ui::Image::registerNamed("icon_xc_pl_sel.png");
  openPage({item});
  auto cell = openInput();
  auto field = cell->msgTextView;

  // The emoji keyboard changes nothing, deletions included.
  ASSERT_TRUE(ui::driver::type(field, "ab"));
  // In the emoji keyboard textViewShouldChange refuses both the typed "c" and the deletion.
  platform::Device::current().keyboardLanguage = "emoji";
  ui::driver::type(field, "c");
  ui::driver::deleteBackward(field);
  EXPECT_EQ(field->text(), "ab");
  platform::Device::current().keyboardLanguage = "zh-Hans";

  // Blank: closes, sends nothing.
  ui::driver::deleteBackward(field);
  ui::driver::deleteBackward(field);
  // Two spaces trim to nothing, so return only closes the input.
  ASSERT_TRUE(ui::driver::type(field, "  "));
  ui::driver::pressReturn(field);
  EXPECT_FALSE(cell->inputBarView->superview());

  // 51 units are refused (an emoji counts two), 50 are sent as typed.
  cell = openInput();
  field = cell->msgTextView;
  // This is 50 UTF-16 units. The leading space is kept in what is sent, because the trim only
  // serves the blank check.
  const std::string fifty = " " + std::string(47, 'x') + "😀";  // 1 + 47 + 2 units
  ASSERT_TRUE(ui::driver::type(field, fifty + "y"));
  ui::driver::pressReturn(field);
  EXPECT_EQ(lastToastText(), "评论请不要超过50个文字");
  EXPECT_EQ(field->text(), fifty + "y");
  EXPECT_TRUE(cell->inputBarView->superview());
  // Dropping "y" leaves exactly 50 units, which are sent.
  ui::driver::deleteBackward(field);
  ui::driver::pressReturn(field);
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(cell->inputBarView->superview());
  EXPECT_TRUE(settle());
  EXPECT_EQ(http().requestCount(ClassAlbumTask::kCommentPath), 1u);
  EXPECT_EQ(http().lastRequest(ClassAlbumTask::kCommentPath)->param("words"), fifty);
  EXPECT_EQ(storedComments(), 1);
  {
    SQLite::Statement q(peek(), "SELECT \"words\" FROM \"Comment\" WHERE \"top_id\" = ?");
    q.bind(1, kE02);
    ASSERT_TRUE(q.executeStep());
    EXPECT_EQ(q.getColumn(0).getString(), fifty);
  }
  EXPECT_TRUE(item->commented);
  cell = rowCell(0);
  EXPECT_EQ(cell->commentLabel->text, "2");
  // Comments are listed oldest first, although the new one was inserted at the front of the array.
  EXPECT_EQ(cell->commentListView->plainText(), "陈静：早\n王芳：" + fifty);
  ASSERT_TRUE(cell->commentImage->image(ui::ControlState::Normal));
  EXPECT_EQ(cell->commentImage->image(ui::ControlState::Normal)->name(), "icon_xc_pl_sel.png");
  EXPECT_EQ(cell->commentImage->image(ui::ControlState::Highlighted)->name(), "icon_xc_pl.png");

  // Refused: taken back from the store and the list, with a toast.
  http().replyOnce("POST", ClassAlbumTask::kCommentPath, peer::Reply::json({{"success", "0"}}));
  cell = openInput();
  ASSERT_TRUE(ui::driver::type(cell->msgTextView, "再来"));
  ui::driver::pressReturn(cell->msgTextView);
  // The comment is already shown before the answer comes: the two earlier ones plus this one.
  EXPECT_EQ(item->commentArray->size(), 3u);
  settleAfter(ClassAlbumTask::kCommentPath, 2);
  EXPECT_EQ(lastToastText(), "评论失败，请重试");
  EXPECT_EQ(item->commentArray->size(), 2u);
  EXPECT_EQ(storedComments(), 1);
  EXPECT_TRUE(item->commented);  // the earlier comment stays
  EXPECT_EQ(rowCell(0)->commentLabel->text, "2");
}

}  // namespace
}  // namespace ql
