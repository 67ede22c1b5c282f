/*
 * Lays out one chat row. make stores the message and the time of the row above, loads the sender,
 * then runs calcHeight. calcHeight clears every frame and walks down the row: an optional time
 * strip, then the head and, in group chats, the name, then one step for the message kind. That
 * step sizes the bubble and sets cellHeight, through placeBubble or, for notices, directly. Mark
 * frames beside the bubble and a fixed gap come last. Horizontal positions use the screen width
 * read during the calculation.
 */
#include "chat/ChatCellData.h"

#include "chat/ChatFaceView.h"
#include "foundation/DateUtils.h"
#include "foundation/FileUtil.h"
#include "foundation/StringUtils.h"
#include "msgclient/proto/MsgKinds.h"
#include "store/UserDao.h"

namespace ql {
namespace {

constexpr double kHeadSize = 50;
constexpr double kBubbleInset = 65;  // from the screen's edge to an incoming bubble
constexpr double kRowGap = 20;
constexpr int32_t kTextFontSize = 17;
constexpr int32_t kNoticeFontSize = 12;

double screenWidth() { return ui::Screen::bounds().width(); }

}  // namespace

std::shared_ptr<ChatCellData> ChatCellData::make(std::shared_ptr<MsgDetailItem> item,
                                                 std::optional<TimePoint> previousTime) {
  auto data = std::make_shared<ChatCellData>();
  data->msgDetailItem = std::move(item);
  data->previousTime = previousTime;
  data->loadUserItem();
  data->calcHeight();
  return data;
}

void ChatCellData::loadUserItem() {
  userItem.reset();
  if (msgDetailItem && msgDetailItem->fromAccountId)
    userItem = UserDao::getUserByAccountId(msgDetailItem->fromAccountId);
}

// Height is (screen height − 64) × 10, for example 5,040 on a 568-point screen.
ui::Size ChatCellData::messageMaxSize() { return {180, (ui::Screen::bounds().height() - 64) * 10}; }

void ChatCellData::calcHeight() {
  // Every calculation starts from nothing, so repeating it never adds up.
  timeFrame = headFrame = nameFrame = bubbleFrame = contentFrame = resendFrame = forbidFrame = {};
  cellHeight = 0;
  messageView.reset();
  if (!msgDetailItem) return;
  const MsgDetailItem& m = *msgDetailItem;
  const double W = screenWidth();

  // The top of the head and bubble: 25 without a time strip, 61 with one.
  double y = 25;
  // The strip shows on a first row or after a gap strictly over kTimeGap: a 180 s gap gives none,
  // 181 s gives one. A message without a receive time never shows it.
  const bool showsTime =
      m.receiveTime &&
      (!previousTime || *m.receiveTime - *previousTime > std::chrono::seconds(int(kTimeGap)));
  if (showsTime) {
    const double w =
        StringUtils::getTextSize(DateUtils::getTimeSimpleStr(*m.receiveTime), ui::Font::system(11))
            .width;
    // The strip is 76 wider than its text and centred, 11 high at y 30.
    timeFrame = {(W - (w + 76)) / 2, 30, w + 76, 11};
    y = 61;
  }

  // Notice rows get no head and no name.
  const bool notice =
      m.msgType == MsgType::kCloseClassDiscussion || m.msgType == MsgType::kOpenClassDiscussion;
  if (!notice) {
    if (m.isOut) {
      headFrame = {W - 60, y, kHeadSize, kHeadSize};
    } else {
      headFrame = {10, y, kHeadSize, kHeadSize};
      // An incoming group message puts the name line at y and moves the bubble 22 lower, for
      // example from 25 to 47.
      if (m.toType == 2) {
        nameFrame = {80, y, W - 90, 12};
        y += 22;
      }
    }
  }

  switch (m.msgType) {
    case MsgType::kText:
      calcTextFrame(y);
      break;
    case MsgType::kImage:
    case MsgType::kVideo:
      calcImageFrame(y);
      break;
    case MsgType::kVoice:
      calcAudioFrame(y);
      break;
    case MsgType::kTeachersDayGreeting:
    case MsgType::kHomeworkCard:
    case MsgType::kSpringGreeting:
      calcCardFrame(y);
      break;
    case MsgType::kCloseClassDiscussion:
      calcNoticeFrame(y, false);
      break;
    case MsgType::kOpenClassDiscussion:
      calcNoticeFrame(y, true);
      break;
    default:
      break;  // no bubble: the row is only the gap
  }
  // Only a kind step sets cellHeight. Other kinds keep empty bubble and mark frames and end with a
  // height of just the row gap, 20.
  if (cellHeight > 0) {
    const ui::Rect& b = bubbleFrame;
    // The marks are centred on the bubble's left edge. For example, bubble {65, 25, 70, 46} gives
    // resend {30, 30.5, 35, 35}.
    resendFrame = {b.x() - 35, b.y() + (b.height() - 35) / 2, 35, 35};
    forbidFrame = {b.x() - 40, b.y() + (b.height() - 40) / 2, 40, 40};
  }
  cellHeight += kRowGap;
}

void ChatCellData::placeBubble(double y, ui::Size bubble, ui::Rect contentOut, ui::Rect contentIn) {
  const bool out = msgDetailItem->isOut;
  // An outgoing bubble ends 65 from the right edge: 70 wide on 320 gives x 185.
  const double x = out ? screenWidth() - kBubbleInset - bubble.width : kBubbleInset;
  bubbleFrame = {x, y, bubble.width, bubble.height};
  contentFrame = out ? contentOut : contentIn;
  // The height is the bubble's bottom; the head frame does not enter into it.
  cellHeight = y + bubble.height;
}

void ChatCellData::calcTextFrame(double y) {
  std::vector<std::string> ranges;
  ChatFaceView::getMessageRanges(msgDetailItem->content.value_or(""), ranges);
  const ui::Size maxSize = messageMaxSize();
  const ui::Size s = ChatFaceView::getMessageSize(ranges, kTextFontSize, maxSize);
  messageView = ChatFaceView::getMessageView(ranges, {0, 0, s.width, s.height}, kTextFontSize,
                                             msgDetailItem->isOut ? "#ffffff" : "#000000", maxSize);
  // The text is padded 36 across and 26 down. Text measured at 34 × 20 gives a 70 × 46 bubble,
  // with content at x 12 when outgoing and 19 when incoming.
  placeBubble(y, {s.width + 13 + 23, s.height + 26}, {12, 12, s.width, s.height},
              {19, 12, s.width, s.height});
}

void ChatCellData::calcImageFrame(double y) {
  // No size text: every picture and video gets the same square, whatever its proportions.
  const FileUtil::Size area = FileUtil::getImageViewSize(std::nullopt, 130);
  placeBubble(y, {1 + area.width + 9, area.height + 2}, {1, 1, area.width, area.height},
              {9, 1, area.width, area.height});
}

void ChatCellData::calcAudioFrame(double y) {
  placeBubble(y, {100, 40}, {5, 5, 80, 30}, {15, 5, 80, 30});
}

void ChatCellData::calcCardFrame(double y) {
  placeBubble(y, {227, 72}, {19, 12, 227, 72}, {19, 12, 227, 72});
}

void ChatCellData::calcNoticeFrame(double y, bool isOpen) {
  std::vector<std::string> ranges;
  ChatFaceView::getMessageRanges(std::string(isOpen ? kOpenedNotice : kClosedNotice), ranges);
  const ui::Size maxSize = messageMaxSize();
  const ui::Size s = ChatFaceView::getMessageSize(ranges, kNoticeFontSize, maxSize);
  messageView = ChatFaceView::getMessageView(ranges, {0, 0, s.width, s.height}, kNoticeFontSize,
                                             "#ffffff", maxSize);
  // The notice is centred, 22 wider than its text and 22 high. Text 84 wide gives 106 at x (320 −
  // 106) / 2 = 107.
  bubbleFrame = {(screenWidth() - (s.width + 22)) / 2, y, s.width + 22, 22};
  contentFrame = {11, 4, s.width, 22};
  cellHeight = y + 22;
}

}  // namespace ql
