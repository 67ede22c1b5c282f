#pragma once
// The outboxes of sent school-home messages ("/message/outbox.htm", receiverType 3 for messages
// to parents, 2 for messages to colleagues): the page request, the reading of a sent row, and the
// row with the recipients, the text, the time and the server's read report as a badge. The members
// below fix the kind, the title, the bar, the pen and the detail screen; the homework outbox also
// shows the attachment marks and a "MM-dd HH:mm" time cut from the raw creation time.
#include <memory>
#include <string>

#include "messages/boxes/PagedMessageList.h"

namespace ql {

class OutboxList : public PagedMessageList {
 public:
  // The time column of the homework outbox: "MM-dd HH:mm" out of "yyyy-MM-dd HH:mm:ss.SSS"; an
  // empty text for a time shorter than 16 units.
  static std::string shortDateTime(const std::string& creationDateTime);

  static constexpr const char* kPath = "/message/outbox.htm";
  static constexpr const char* kReceiverType = "3";

 protected:
  virtual int msgType() const = 0;
  virtual const char* receiverType() const { return kReceiverType; }
  virtual bool homework() const { return false; }
  // The server's read report as a badge on the row.
  virtual bool showsReadReport() const { return true; }

  TavuApiHttpUrlString::QueryPairs queryPairs(const std::string& accountId,
                                              const std::string& cursor) const override;
  Message readRow(const Json& row) const override;
  void configureCell(MessageCell& cell, const Message& message) override;
  double rowHeight(const Message& message) const override;
  // Gives the detail its record, the list as `outbox` and `isOutbox`, and presents it.
  template <class Detail>
  void presentOutboxDetail(const std::shared_ptr<Message>& message) {
    auto detail = std::make_shared<Detail>();
    detail->message = message;
    detail->outbox = self<OutboxList>();
    detail->isOutbox = true;
    presentDetail(detail);
  }

 private:
  double measureWidth() const { return homework() ? 240 : 270; }
};

// "发件箱－班级通知": class notices; the pen opens the notice composer.
class NoticeOutbox : public OutboxList {
 public:
  const Member& member() const override;
  void editBtnClick() override;
  std::string screenName() const override { return "NoticeOutbox"; }

 protected:
  int msgType() const override { return 2; }
  void openDetail(const std::shared_ptr<Message>& message) override;
};

// "发件箱－班级作业": homework; the pen opens the homework composer.
class HomeworkOutbox : public OutboxList {
 public:
  const Member& member() const override;
  void editBtnClick() override;
  std::string screenName() const override { return "HomeworkOutbox"; }

 protected:
  int msgType() const override { return 3; }
  bool homework() const override { return true; }
  void openDetail(const std::shared_ptr<Message>& message) override;
};

// "发件箱－家校成绩": exam scores. Decided: the bar shows no pen, but the pen's action stays and
// pushes the score composer.
class AchievementOutbox : public OutboxList {
 public:
  const Member& member() const override;
  void editBtnClick() override;
  std::string screenName() const override { return "AchievementOutbox"; }

 protected:
  int msgType() const override { return 5; }
  void openDetail(const std::shared_ptr<Message>& message) override;
};

// "发件箱－日常表现": daily-performance remarks; no bar.
class CommentOutbox : public OutboxList {
 public:
  const Member& member() const override;
  std::string screenName() const override { return "CommentOutbox"; }

 protected:
  int msgType() const override { return 1; }
  void openDetail(const std::shared_ptr<Message>& message) override;
};

// "发件箱－同事留言": messages to colleagues (receiverType 2); no bar and no read-report badge (the
// report is kept on the record). A row opens the message's detail in its sent form.
class MessageOutbox : public OutboxList {
 public:
  const Member& member() const override;
  std::string screenName() const override { return "MessageOutbox"; }

 protected:
  int msgType() const override { return 1; }
  const char* receiverType() const override { return "2"; }
  bool showsReadReport() const override { return false; }
  void openDetail(const std::shared_ptr<Message>& message) override;
};

}  // namespace ql
