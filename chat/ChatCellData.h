#pragma once
// The row record of a conversation: the message, its sender's cached user record and the receive
// time of the row above, and every frame of the row computed once by calcHeight (time line, head,
// name, bubble, content, resend and forbid marks, height) with the face text view of a text or
// notice row. The chat screen builds one per row; the message cell only reads it.
#include <chrono>
#include <memory>
#include <optional>

#include "platform/ui/Geometry.h"
#include "store/MsgDetailItem.h"
#include "store/UserItem.h"

namespace ql {

class ChatMessageView;

class ChatCellData {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  // A record for a message with the sender's cached user, its height computed.
  static std::shared_ptr<ChatCellData> make(std::shared_ptr<MsgDetailItem> item,
                                            std::optional<TimePoint> previousTime);

  std::shared_ptr<MsgDetailItem> msgDetailItem;  // shared with the chat screen's list
  std::optional<UserItem> userItem;              // the sender, when cached
  std::optional<TimePoint> previousTime;         // the receive time of the row above

  // The cell's content view coordinates, except contentFrame (the bubble's).
  ui::Rect timeFrame, headFrame, nameFrame, bubbleFrame, contentFrame, resendFrame, forbidFrame;
  double cellHeight = 0;
  // Built once per calculation and reused by every display of the row.
  std::shared_ptr<ChatMessageView> messageView;

  // Reads the sender's cached record (none when not cached).
  void loadUserItem();
  // Computes every frame and the height from scratch; again after the content or the row above
  // changed. The screen size is read now.
  void calcHeight();

  // The maximum size of face text: 180 wide, never cut in height.
  static ui::Size messageMaxSize();
  static constexpr double kTimeGap = 180;  // seconds between rows before a time line shows
  static constexpr const char* kClosedNotice = "班级讨论已关闭";
  static constexpr const char* kOpenedNotice = "班级讨论已开启";

 private:
  void calcTextFrame(double y);
  void calcImageFrame(double y);
  void calcAudioFrame(double y);
  void calcCardFrame(double y);
  void calcNoticeFrame(double y, bool isOpen);
  // The bubble at y with a size, right-aligned for an outgoing message, and its content frame.
  void placeBubble(double y, ui::Size bubble, ui::Rect contentOut, ui::Rect contentIn);
};

}  // namespace ql
