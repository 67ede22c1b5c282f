#pragma once
// The one in-memory record of a school-home message: filled by the composers for sending, by the
// list, hub and detail screens from the server's replies, and by the chat's homework card. It is
// never stored; a composer keeps its last sent record in the in-memory cache to prefill the form.
// Beside it, one reader per reply source.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Json.h"

namespace ql {

struct Message {
  // A composer's kinds. Records read back from the server keep the server's own codes (2 notice,
  // 3 homework, 5 exam score, 11 colleague message, 12 remark), so a remark read from a hub is
  // not `isDailyPerformance`.
  static constexpr int32_t kMessage = 1;
  static constexpr int32_t kNotice = 2;
  static constexpr int32_t kHomework = 3;
  static constexpr int32_t kDailyPerformance = 4;
  static constexpr int32_t kExamScore = 5;

  std::string messageId;
  std::string title;
  std::string content;
  std::string creationTime;  // display text of the sending time
  std::string fromUserName;
  std::string fromUserId;
  int32_t type = 0;
  int32_t unReadMsgCount = 0;
  std::string receiverName;
  bool readed = false;
  // Absent when the reply's time did not parse; decides whether a deletion counts as recent.
  std::optional<std::chrono::system_clock::time_point> creationTimeDate;
  std::string creationDateTime;  // as the server wrote it (homework outbox)
  std::string smsSign;
  std::vector<std::string> reveiverIdArray;
  std::string classId;
  std::string subjectId;
  std::string gradeId;
  std::string gradeName;
  std::string className;
  std::string subjectName;
  int32_t homeWorkType = 0;
  std::string homeWorkVoiceUrl;
  int32_t homeWorkVoiceLength = 0;
  std::string picUrl;
  std::string picTip;  // "width,height" of the homework's picture
  bool saveTemplate = false;
  bool sendSelf = false;
  std::string examId;
  bool sendZeroScore = false;
  bool sendAverageScore = false;
  bool sendRemark = false;
  std::vector<std::string> subjectIdArray;
  std::vector<std::string> classIdArray;
  std::vector<std::string> gradeIdArray;
  std::string fromUserHeadIcon;
  std::string readReport;

  bool isMessage() const { return type == kMessage; }
  bool isNotice() const { return type == kNotice; }
  bool isHomework() const { return type == kHomework; }
  bool isDailyPerformance() const { return type == kDailyPerformance; }
  bool isExamScore() const { return type == kExamScore; }
};

// Readers of one element of a reply's list. Numbers are read through their text form ("12" and
// 12 alike), missing members stay empty. Times that do not parse leave `creationTime` empty and
// no `creationTimeDate`.
// "/message/outbox.htm": only the homework outbox carries the type, homework fields and raw time.
Message messageFromOutbox(const Json& row, bool homeworkOutbox);
// "/message/inbox.htm".
Message messageFromInbox(const Json& row);
// The parent's hub (week and day lists).
Message messageFromParentHub(const Json& row);
// The teacher's hub (newest message of each kind).
Message messageFromTeacherHub(const Json& row);
// The "homework" object of the chat's homework card, with the card's message id.
Message messageFromHomeworkCard(const Json& homework, const std::string& messageId);
// The greeting board's list.
Message messageFromGreeting(const Json& row);

}  // namespace ql
