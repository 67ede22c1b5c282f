// The message record: kind tests and the readers of every reply source, on a fixed manual clock
// in Asia/Shanghai.
#include "messages/compose/Message.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/device/Device.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

using namespace std::chrono;
using TimePoint = system_clock::time_point;

// Turns a wall-clock time in Beijing into a UTC time point by taking 8 hours off. For example,
// bj(2026, 9, 1, 11) is 03:00 UTC that day, and midnight goes back to 16:00 UTC the day before.
TimePoint bj(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return TimePoint(sys_days(year(y) / month(mo) / day(d))) + hours(h - 8) + minutes(mi) +
         seconds(s) + milliseconds(ms);
}

class MessageTest : public test::Fixture {
 protected:
  // Fixes the zone and a manual clock at 11:00 on 2026-09-01, so "today", "yesterday" and "this
  // year" are the same in every run.
  void SetUp() override {
    Fixture::SetUp();
    platform::Device::current().timeZone = "Asia/Shanghai";
    loop().useManualClock(bj(2026, 9, 1, 11, 0, 0));
  }
};

TEST_F(MessageTest, KindTestsAnswerOnlyTheComposersCodes) {
  Message fresh;
  EXPECT_FALSE(fresh.isMessage() || fresh.isNotice() || fresh.isHomework() ||
               fresh.isDailyPerformance() || fresh.isExamScore());
  // A default message has no parsed creation date and no receivers.
  EXPECT_FALSE(fresh.creationTimeDate);
  EXPECT_TRUE(fresh.reveiverIdArray.empty());
  // Kinds 1 to 5 are checked one by one.
  for (int32_t kind = 1; kind <= 5; ++kind) {
    Message m;
    m.type = kind;
    const bool answers[] = {m.isMessage(), m.isNotice(), m.isHomework(), m.isDailyPerformance(),
                            m.isExamScore()};
    // Exactly one test answers for each kind: kind 3, for example, answers only isHomework.
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(answers[i], i + 1 == kind) << kind;
  }
  // Read back from the server, a remark keeps its code 12 and is no composer's remark.
  Message remark = messageFromTeacherHub(Json{{"type", "12"}});
  EXPECT_EQ(remark.type, 12);
  EXPECT_FALSE(remark.isDailyPerformance());
  EXPECT_TRUE(messageFromTeacherHub(Json{{"type", 2}}).isNotice());
}

TEST_F(MessageTest, ListTimesShowByDayAndYear) {
  struct Case {
    const char* raw;
    const char* shown;  // "" for a text that does not parse
  } cases[] = {
      {"2026-09-01 08:05:00.000", "08:05"},
      {"2026-09-01 23:59:59.999", "23:59"},  // later today
      {"2026-08-31 21:30:00.000", "昨天 21:30"},
      {"2026-03-03 09:00:00.000", "03-03 09:00"},
      {"2026-12-24 18:00:00.000", "12-24 18:00"},  // later this year
      {"2025-03-03 09:00:00.000", "2025-03-03 09:00"},
      {"2026-09-01 08:05:00", ""},  // no milliseconds
      {"2026-02-30 08:05:00.000", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    // The three readers take the time from different keys, yet format it the same way.
    Message out = messageFromOutbox(Json{{"creationDateTime", c.raw}}, false);
    Message in = messageFromInbox(Json{{"creationTimeStr", c.raw}});
    Message greeting = messageFromGreeting(Json{{"creationTime", c.raw}});
    for (const Message* m : {&out, &in, &greeting}) {
      EXPECT_EQ(m->creationTime, c.shown);
      // A date is kept exactly when the text parses, which is when the shown string is not empty.
      EXPECT_EQ(m->creationTimeDate.has_value(), *c.shown != '\0');
    }
  }
  // Milliseconds survive the parse: .250 becomes 250 ms past 08:05:07.
  EXPECT_EQ(
      *messageFromInbox(Json{{"creationTimeStr", "2026-09-01 08:05:07.250"}}).creationTimeDate,
      bj(2026, 9, 1, 8, 5, 7, 250));
  // 31 December seen on 1 January is another year, not "yesterday".
  loop().useManualClock(bj(2027, 1, 1, 8, 0));
  // The other year shows the full date.
  EXPECT_EQ(messageFromInbox(Json{{"creationTimeStr", "2026-12-31 23:59:00.000"}}).creationTime,
            "2026-12-31 23:59");
}

TEST_F(MessageTest, OutboxAndInboxRows) {
  const Json row = {{"id", "M1"},
                    {"title", "通知"},
                    {"content", "明天开会"},
                    {"senderNameDesc", "王芳"},
                    {"receiverNameDesc", "三年级(1)班"},
                    {"creationDateTime", "2026-08-31 21:30:00.000"},
                    {"creationTimeStr", "2026-09-01 08:05:00.000"},
                    {"readReport", "3/5"},
                    {"messageType", "3"},
                    {"homeWorkType", 2},
                    {"homeWorkVoiceUrl", "/v.amr"},
                    {"homeWorkVoiceLength", "7"},
                    {"picUrl", "/p.jpg"},
                    {"picTip", "640,480"}};
  // The notice outbox reads creationDateTime and formats it: 21:30 the day before shows as "昨天
  // 21:30".
  Message notice = messageFromOutbox(row, false);
  EXPECT_EQ(notice.messageId, "M1");
  EXPECT_EQ(notice.title, "通知");
  EXPECT_EQ(notice.content, "明天开会");
  EXPECT_EQ(notice.fromUserName, "王芳");
  EXPECT_EQ(notice.receiverName, "三年级(1)班");
  EXPECT_EQ(notice.creationTime, "昨天 21:30");
  EXPECT_EQ(notice.readReport, "3/5");
  // Only the homework outbox reads its type, homework fields and raw time.
  EXPECT_EQ(notice.type, 0);
  EXPECT_EQ(notice.picUrl, "");
  EXPECT_EQ(notice.creationDateTime, "");

  Message homework = messageFromOutbox(row, true);
  EXPECT_EQ(homework.type, 3);
  EXPECT_EQ(homework.homeWorkType, 2);
  EXPECT_EQ(homework.homeWorkVoiceUrl, "/v.amr");
  EXPECT_EQ(homework.homeWorkVoiceLength, 7);
  EXPECT_EQ(homework.picUrl, "/p.jpg");
  EXPECT_EQ(homework.picTip, "640,480");
  EXPECT_EQ(homework.creationDateTime, "2026-08-31 21:30:00.000");

  // The inbox reads creationTimeStr instead, which falls today and shows as "08:05". It also
  // ignores readReport and messageType.
  Message in = messageFromInbox(row);
  EXPECT_EQ(in.messageId, "M1");
  EXPECT_EQ(in.receiverName, "三年级(1)班");
  EXPECT_EQ(in.creationTime, "08:05");
  EXPECT_EQ(in.readReport, "");
  EXPECT_EQ(in.type, 0);

  // An empty object leaves every field at its default.
  Message empty = messageFromOutbox(Json::object(), true);
  EXPECT_EQ(empty.messageId, "");
  EXPECT_EQ(empty.type, 0);
  EXPECT_FALSE(empty.creationTimeDate);
  EXPECT_EQ(messageFromInbox(Json::array()).content, "");  // not an object: nothing read
}

TEST_F(MessageTest, HubsTakeTheirTimesAsSentAndNumbersInEitherForm) {
  struct Case {
    Json read;
    bool readed;
  } reads[] = {{"1", true}, {1, true}, {"0", false}, {"true", false}, {nullptr, false}};
  for (const auto& c : reads) {
    Json row = {{"messageId", "M2"},    {"title", "作业"},          {"content", "背诵"},
                {"senderName", "李强"}, {"time", "09-01 08:00"},    {"messageType", 3},
                {"homeWorkType", "1"},  {"homeWorkVoiceLength", 12}};
    row["read"] = c.read;
    Message m = messageFromParentHub(row);
    EXPECT_EQ(m.readed, c.readed) << c.read.dump();
    EXPECT_EQ(m.messageId, "M2");
    EXPECT_EQ(m.fromUserName, "李强");
    // The hub's time is taken verbatim and never parsed, so no date is kept.
    EXPECT_EQ(m.creationTime, "09-01 08:00");
    EXPECT_FALSE(m.creationTimeDate);
    EXPECT_EQ(m.type, 3);
    // Numbers arrive either as strings ("1") or as numbers (12), and both are read.
    EXPECT_EQ(m.homeWorkType, 1);
    EXPECT_EQ(m.homeWorkVoiceLength, 12);
  }

  Message teacher = messageFromTeacherHub({{"content", "家长会"},
                                           {"senderNameDesc", "王芳"},
                                           {"receiverNameDesc", "全体家长"},
                                           {"sendTime", "刚刚"},
                                           {"type", 2},
                                           {"unReadMsgCount", "4"},
                                           {"picTip", "1,2"}});
  // The teacher hub row has no messageId key, so the id stays empty.
  EXPECT_EQ(teacher.messageId, "");
  EXPECT_EQ(teacher.content, "家长会");
  EXPECT_EQ(teacher.fromUserName, "王芳");
  EXPECT_EQ(teacher.receiverName, "全体家长");
  EXPECT_EQ(teacher.creationTime, "刚刚");
  // "4" is read as the count 4.
  EXPECT_EQ(teacher.unReadMsgCount, 4);
  EXPECT_EQ(teacher.picTip, "1,2");
}

TEST_F(MessageTest, HomeworkCardAndGreetingList) {
  Message card = messageFromHomeworkCard({{"title", "语文作业"},
                                          {"sendTime", "2026-09-01 08:00"},
                                          {"voiceLenght", "9"},
                                          {"voiceLength", "99"},
                                          {"voiceUrl", "/h.amr"},
                                          {"picTip", "10,20"},
                                          {"picUrl", "/h.jpg"},
                                          {"sender", "王芳"},
                                          {"content", "抄写"}},
                                         "c0ffee");
  // The card's id comes from the second argument, not from the row.
  EXPECT_EQ(card.messageId, "c0ffee");
  EXPECT_EQ(card.title, "语文作业");
  EXPECT_EQ(card.creationTime, "2026-09-01 08:00");
  EXPECT_EQ(card.homeWorkVoiceLength, 9);  // "voiceLenght", spelt so on the wire
  // "voiceLength" (99) is not read; only the length spelt above counts.
  EXPECT_EQ(card.homeWorkVoiceUrl, "/h.amr");
  EXPECT_EQ(card.picUrl, "/h.jpg");
  EXPECT_EQ(card.picTip, "10,20");
  EXPECT_EQ(card.fromUserName, "王芳");
  EXPECT_EQ(card.content, "抄写");

  Message greeting = messageFromGreeting({{"id", 77},
                                          {"content", "节日快乐"},
                                          {"fromUserName", "张伟"},
                                          {"headIcon", "/res/head/1.png"},
                                          {"creationTime", "2026-09-01 10:30:05.000"}});
  // A numeric id 77 is stored as the text "77".
  EXPECT_EQ(greeting.messageId, "77");
  EXPECT_EQ(greeting.content, "节日快乐");
  EXPECT_EQ(greeting.fromUserName, "张伟");
  EXPECT_EQ(greeting.fromUserHeadIcon, "/res/head/1.png");
  // The greeting falls today on the manual clock, so only its time is shown.
  EXPECT_EQ(greeting.creationTime, "10:30");
  EXPECT_EQ(*greeting.creationTimeDate, bj(2026, 9, 1, 10, 30, 5));
}

}  // namespace
}  // namespace ql
