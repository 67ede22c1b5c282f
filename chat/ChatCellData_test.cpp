/*
 * Checks row layout on a 320 × 568 screen against an open store that caches a single sender,
 * t1001. A table drives make through message kinds, directions, group chats and time gaps,
 * comparing every frame and the height. Two more tests check the face text views built for text
 * and notice rows, and that calcHeight recomputes from nothing when the content or the row above
 * changes.
 */
#include "chat/ChatCellData.h"

#include <gtest/gtest.h>

#include "chat/ChatFaceView.h"
#include "foundation/DateUtils.h"
#include "msgclient/proto/MsgKinds.h"
#include "platform/device/Device.h"
#include "platform/ui/TextMeasurer.h"
#include "store/ObjectStore.h"
#include "store/UserDao.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

using std::chrono::seconds;
using TimePoint = ChatCellData::TimePoint;

// Rows on a 320 x 568 screen, against a real store holding one cached sender.
class ChatCellDataTest : public test::Fixture {
 protected:
  // The screen size is set before any row is made, because calcHeight reads it during the
  // calculation. Only t1001 is stored, so incoming rows find a cached sender and outgoing rows,
  // from "me", do not.
  void SetUp() override {
    Fixture::SetUp();
    platform::Device::current().screenWidth = 320;
    platform::Device::current().screenHeight = 568;
    ASSERT_TRUE(ObjectStore::shared().open());
    UserItem sender;
    sender.accountId = "t1001";
    sender.name = "王老师";
    ASSERT_TRUE(UserDao::addOrModifyUser(sender));
  }
  void TearDown() override {
    ObjectStore::shared().close();
    Fixture::TearDown();
  }

  // Receive times and previous times both come from the fixture loop's clock, so the gaps are
  // exact.
  TimePoint now() { return loop().now(); }

  std::shared_ptr<MsgDetailItem> message(int32_t kind, bool out, int32_t toType,
                                         std::string content = "") {
    auto m = std::make_shared<MsgDetailItem>();
    m->uuid = "u1";
    m->msgType = kind;
    m->isOut = out;
    m->toType = toType;
    m->fromAccountId = out ? "me" : "t1001";
    m->content = content;
    m->receiveTime = now();
    return m;
  }
};

TEST_F(ChatCellDataTest, GeometryTable) {
  // In 17-point text these eleven characters measure over 180, so they wrap to 180 × 40 in a 216 ×
  // 66 bubble.
  const std::string elevenCjk = "一二三四五六七八九十百";  // wraps at 180 in 17 points
  struct Case {
    const char* name;
    int32_t kind;
    bool out;
    int32_t toType;
    std::string content;
    std::optional<int> gap;  // seconds after the row above; none: the first row
    ui::Rect head, name_, bubble, content_;
    double height;
  };
  // A default Rect stands for a frame that stays empty.
  const ui::Rect none;
  // Traces: text in at 180 s gives bubble y 25 and height 25 + 46 + 20 = 91. At 181 s the strip
  // moves it to 61, giving 127. Group text in places the name at 25 and the bubble at 47, giving
  // 113. Picture out has x 320 − 65 − 140 = 115 and height 177. Card out has x 320 − 65 − 227 =
  // 28. A closed notice on a first row gives 61 + 22 + 20 = 103. Kind 5 keeps only its head and a
  // height of 20.
  const std::vector<Case> cases = {
      {"text in, 180 s",
       1,
       false,
       1,
       "你好",
       180,
       {10, 25, 50, 50},
       none,
       {65, 25, 70, 46},
       {19, 12, 34, 20},
       91},
      {"text in, 181 s",
       1,
       false,
       1,
       "你好",
       181,
       {10, 61, 50, 50},
       none,
       {65, 61, 70, 46},
       {19, 12, 34, 20},
       127},
      {"text out, group, first row",
       1,
       true,
       2,
       "你好",
       {},
       {260, 61, 50, 50},
       none,
       {185, 61, 70, 46},
       {12, 12, 34, 20},
       127},
      {"text in, group",
       1,
       false,
       2,
       "你好",
       100,
       {10, 25, 50, 50},
       {80, 25, 230, 12},
       {65, 47, 70, 46},
       {19, 12, 34, 20},
       113},
      {"long text wraps to 216",
       1,
       false,
       1,
       elevenCjk,
       10,
       {10, 25, 50, 50},
       none,
       {65, 25, 216, 66},
       {19, 12, 180, 40},
       111},
      {"picture out, any shape",
       2,
       true,
       1,
       "a/b.jpg",
       10,
       {260, 25, 50, 50},
       none,
       {115, 25, 140, 132},
       {1, 1, 130, 130},
       177},
      {"video in, group",
       4,
       false,
       2,
       "a/b.jpg",
       10,
       {10, 25, 50, 50},
       {80, 25, 230, 12},
       {65, 47, 140, 132},
       {9, 1, 130, 130},
       199},
      {"voice out",
       3,
       true,
       1,
       "",
       10,
       {260, 25, 50, 50},
       none,
       {155, 25, 100, 40},
       {5, 5, 80, 30},
       85},
      {"voice in",
       3,
       false,
       1,
       "",
       10,
       {10, 25, 50, 50},
       none,
       {65, 25, 100, 40},
       {15, 5, 80, 30},
       85},
      {"greeting card out",
       8,
       true,
       1,
       "",
       10,
       {260, 25, 50, 50},
       none,
       {28, 25, 227, 72},
       {19, 12, 227, 72},
       117},
      {"spring card in, group",
       16,
       false,
       2,
       "",
       10,
       {10, 25, 50, 50},
       {80, 25, 230, 12},
       {65, 47, 227, 72},
       {19, 12, 227, 72},
       139},
      {"closed notice, first row",
       14,
       false,
       2,
       "",
       {},
       none,
       none,
       {107, 61, 106, 22},
       {11, 4, 84, 22},
       103},
      {"opened notice, no time line",
       15,
       true,
       2,
       "",
       10,
       none,
       none,
       {107, 25, 106, 22},
       {11, 4, 84, 22},
       67},
      {"a kind without a step", 5, false, 1, "x", 10, {10, 25, 50, 50}, none, none, none, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = message(c.kind, c.out, c.toType, c.content);
    std::optional<TimePoint> previous;
    // No gap leaves previousTime empty, as for the first row of a list.
    if (c.gap) previous = *m->receiveTime - seconds(*c.gap);
    auto row = ChatCellData::make(m, previous);
    EXPECT_EQ(row->headFrame, c.head);
    EXPECT_EQ(row->nameFrame, c.name_);
    EXPECT_EQ(row->bubbleFrame, c.bubble);
    EXPECT_EQ(row->contentFrame, c.content_);
    EXPECT_EQ(row->cellHeight, c.height);
    // The marks are checked only where a bubble exists; otherwise they stay empty.
    if (c.bubble != none) {
      const ui::Rect& b = c.bubble;
      EXPECT_EQ(row->resendFrame, ui::Rect(b.x() - 35, b.y() + (b.height() - 35) / 2, 35, 35));
      EXPECT_EQ(row->forbidFrame, ui::Rect(b.x() - 40, b.y() + (b.height() - 40) / 2, 40, 40));
    }
    // The time strip: 76 wider than its text, centred, 11 high; only for a first row or a gap
    // of more than 180 s.
    if (!c.gap || *c.gap > 180) {
      // Measures the same time string in the 11-point system font and expects the strip to be
      // centred on 320.
      const double w = ui::TextMeasurer::width(DateUtils::getTimeSimpleStr(*m->receiveTime),
                                               ui::Font::system(11));
      EXPECT_EQ(row->timeFrame, ui::Rect((320 - (w + 76)) / 2, 30, w + 76, 11));
    } else {
      EXPECT_EQ(row->timeFrame, none);
    }
    // Only incoming rows come from the cached sender t1001.
    EXPECT_EQ(row->userItem.has_value(), !c.out);  // the sender when cached
  }
}

TEST_F(ChatCellDataTest, FaceTextViewsOfTextAndNoticeRows) {
  // The image tag becomes its own range, followed by a trailing empty one. The view measures 37 ×
  // 20, and its maximum size is 180 × (568 − 64) × 10.
  auto in = ChatCellData::make(message(MsgType::kText, false, 1, "你<img src='12'>"), {});
  ASSERT_TRUE(in->messageView);
  EXPECT_EQ(in->messageView->frame(), ui::Rect(0, 0, 37, 20));
  EXPECT_EQ(in->messageView->fontSize, 17);
  EXPECT_EQ(in->messageView->fontColor, "#000000");
  EXPECT_EQ(in->messageView->maxSize, ui::Size(180, 5040));
  EXPECT_EQ(in->messageView->messageRanges(),
            (std::vector<std::string>{"你", "<img src='12'>", ""}));
  EXPECT_EQ(in->userItem->name, "王老师");

  auto out = ChatCellData::make(message(MsgType::kText, true, 1, "a"), {});
  EXPECT_EQ(out->messageView->fontColor, "#ffffff");

  auto notice = ChatCellData::make(message(MsgType::kOpenClassDiscussion, false, 2), {});
  EXPECT_EQ(notice->messageView->fontSize, 12);
  EXPECT_EQ(notice->messageView->fontColor, "#ffffff");
  EXPECT_EQ(notice->messageView->messageRanges(), std::vector<std::string>{"班级讨论已开启"});

  // Voice rows build no view.
  EXPECT_FALSE(ChatCellData::make(message(MsgType::kVoice, false, 1), {})->messageView);
}

TEST_F(ChatCellDataTest, RecalculationStartsFromScratch) {
  // A kind without a step stays 20 high however often it is computed.
  auto bare = ChatCellData::make(message(9, false, 1), {});
  for (int i = 0; i < 3; ++i) bare->calcHeight();
  EXPECT_EQ(bare->cellHeight, 20);

  // The acknowledgement brings a longer text: the bubble and the view follow.
  auto m = message(MsgType::kText, true, 1, "你好");
  auto row = ChatCellData::make(m, *m->receiveTime - seconds(5));
  const auto firstView = row->messageView;
  // The row shares the message, so recalculation sees the new text. A 5 s gap means no strip, so
  // the bubble is at x 320 − 65 − 216 = 39 and the height is 25 + 66 + 20 = 111, with a new view.
  m->content = "一二三四五六七八九十百";
  row->calcHeight();
  EXPECT_EQ(row->bubbleFrame, ui::Rect(320 - 65 - 216, 25, 216, 66));
  EXPECT_EQ(row->cellHeight, 111);
  EXPECT_NE(row->messageView, firstView);
  EXPECT_EQ(row->messageView->frame(), ui::Rect(0, 0, 180, 40));

  // An older page put on top: the former first row loses its time line.
  auto first = ChatCellData::make(message(MsgType::kVoice, false, 1), {});
  EXPECT_EQ(first->bubbleFrame.y(), 61);
  // Moving the row above to 60 s earlier removes the strip on recalculation. The bubble rises from
  // 61 to 25, and the height becomes 25 + 40 + 20 = 85.
  first->previousTime = *first->msgDetailItem->receiveTime - seconds(60);
  first->calcHeight();
  EXPECT_EQ(first->timeFrame, ui::Rect());
  EXPECT_EQ(first->bubbleFrame.y(), 25);
  EXPECT_EQ(first->cellHeight, 85);
}

}  // namespace
}  // namespace ql
