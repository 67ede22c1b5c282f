/*
 * Turns the server's JSON rows from each message list into Message records. Each reader takes
 * members as text, with missing text read as empty, or as integers. The outbox and inbox readers
 * share the id, title, content and names. Only the readers whose rows carry a homework part fill
 * its type, voice, length and picture fields.
 */
#include "messages/compose/Message.h"

#include "foundation/DateUtils.h"
#include "foundation/StringUtils.h"

namespace ql {
namespace {

// The server's list times; strict, so a text without the milliseconds does not parse. The
// greeting board's own pattern writes "sss" for the seconds, which strict parsing refuses on real
// times; its texts carry two-digit seconds, so they are read with this same pattern.
constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss.SSS";

std::string text(const Json& row, const char* key) {
  return StringUtils::memberText(row, key).value_or("");
}

void readTime(Message& m, const std::string& raw, const char* format) {
  auto date = DateUtils::string2Date(raw, format);
  // A time that fails to parse, such as "2015-03-02 08:00:00" without milliseconds, leaves both
  // time fields as the record had them.
  if (!date) return;
  m.creationTimeDate = *date;
  // creationTime holds the display form derived from the parsed date, not the raw text.
  m.creationTime = DateUtils::getTimeSimpleStr(*date);
}

void readHomework(Message& m, const Json& row) {
  m.homeWorkType = StringUtils::memberInteger(row, "homeWorkType");
  m.homeWorkVoiceUrl = text(row, "homeWorkVoiceUrl");
  m.homeWorkVoiceLength = StringUtils::memberInteger(row, "homeWorkVoiceLength");
  m.picUrl = text(row, "picUrl");
  m.picTip = text(row, "picTip");
}

// What the outbox and inbox rows share.
Message boxRow(const Json& row) {
  Message m;
  m.messageId = text(row, "id");
  m.title = text(row, "title");
  m.content = text(row, "content");
  m.fromUserName = text(row, "senderNameDesc");
  m.receiverName = text(row, "receiverNameDesc");
  return m;
}

}  // namespace

Message messageFromOutbox(const Json& row, bool homeworkOutbox) {
  Message m = boxRow(row);
  readTime(m, text(row, "creationDateTime"), kTimeFormat);
  m.readReport = text(row, "readReport");
  // Only the homework outbox fills the type, the homework fields and the raw creationDateTime;
  // other outboxes leave these at their defaults.
  if (homeworkOutbox) {
    m.type = StringUtils::memberInteger(row, "messageType");
    readHomework(m, row);
    m.creationDateTime = text(row, "creationDateTime");
  }
  return m;
}

Message messageFromInbox(const Json& row) {
  Message m = boxRow(row);
  readTime(m, text(row, "creationTimeStr"), kTimeFormat);
  return m;
}

Message messageFromParentHub(const Json& row) {
  Message m;
  m.messageId = text(row, "messageId");
  m.title = text(row, "title");
  m.content = text(row, "content");
  m.fromUserName = text(row, "senderName");
  // Hub rows supply a ready display time, which is stored as it comes, without parsing.
  m.creationTime = text(row, "time");
  m.type = StringUtils::memberInteger(row, "messageType");
  // Only the text "1" marks a row as read; any other value, or none, leaves it unread.
  m.readed = text(row, "read") == "1";
  readHomework(m, row);
  return m;
}

Message messageFromTeacherHub(const Json& row) {
  Message m;
  m.content = text(row, "content");
  m.fromUserName = text(row, "senderNameDesc");
  m.receiverName = text(row, "receiverNameDesc");
  m.creationTime = text(row, "sendTime");
  m.type = StringUtils::memberInteger(row, "type");
  m.unReadMsgCount = StringUtils::memberInteger(row, "unReadMsgCount");
  readHomework(m, row);
  return m;
}

Message messageFromHomeworkCard(const Json& homework, const std::string& messageId) {
  Message m;
  // The id comes from the caller rather than from the card.
  m.messageId = messageId;
  m.title = text(homework, "title");
  m.content = text(homework, "content");
  m.fromUserName = text(homework, "sender");
  m.creationTime = text(homework, "sendTime");
  m.homeWorkVoiceUrl = text(homework, "voiceUrl");
  m.homeWorkVoiceLength = StringUtils::memberInteger(homework, "voiceLenght");  // spelt so on the wire
  m.picUrl = text(homework, "picUrl");
  m.picTip = text(homework, "picTip");
  return m;
}

Message messageFromGreeting(const Json& row) {
  Message m;
  m.messageId = text(row, "id");
  m.content = text(row, "content");
  m.fromUserName = text(row, "fromUserName");
  m.fromUserHeadIcon = text(row, "headIcon");
  readTime(m, text(row, "creationTime"), kTimeFormat);
  return m;
}

}  // namespace ql
