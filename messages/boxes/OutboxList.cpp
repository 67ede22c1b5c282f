/*
 * Backs the five outbox lists of sent messages. `PagedMessageList` drives paging through the
 * overrides here: `queryPairs` builds each page request, `readRow` turns a JSON row into a
 * `Message`, and `rowHeight` and `configureCell` lay out each row. The five subclasses differ only
 * in their fixed `Member` record, their pen action and the detail screen that
 * `presentOutboxDetail` opens for a row. `rowHeight` and `configureCell` must choose the same
 * one-line or two-line form, so both measure the text at `measureWidth()`.
 */
#include "messages/boxes/OutboxList.h"

#include "foundation/StringUtils.h"
#include "foundation/Utf16.h"
#include "messages/boxes/AchievementViewController.h"
#include "messages/boxes/CommentViewController.h"
#include "messages/boxes/HomeworkViewController.h"
#include "messages/boxes/MessageCell.h"
#include "messages/boxes/MessageViewController.h"
#include "messages/boxes/NoticeViewController.h"
#include "messages/compose/AchievementMsgViewController.h"
#include "messages/compose/Message.h"
#include "messages/compose/MessageEditViewController.h"
#include "messages/compose/SendHomeworkController.h"
#include "platform/Json.h"
#include "platform/ui/NavigationController.h"

namespace ql {
namespace {

// Every outbox shares the path, a separator inset of 20 and `creationDateTime` as the cursor
// field, so the next page asks from the last row's creation time. Only the title, the analytics
// page name and the bar and pen flags vary.
PagedMessageList::Member outboxMember(const char* title, const char* pageName, bool bar, bool pen) {
  return {.title = title,
          .pageName = pageName,
          .path = OutboxList::kPath,
          .cursorKey = "creationDateTime",
          .bar = bar,
          .pen = pen,
          .separatorInset = 20};
}

template <class Composer>
void pushComposer(ui::ViewController& list, std::shared_ptr<Composer> composer) {
  // Without a navigation controller the composer is dropped and nothing is shown.
  if (auto nav = list.navigationController()) nav->push(composer, true);
}

}  // namespace

// Cuts in UTF-16 units so that the offsets stay positional. For example, "2026-12-11 08:30:00.000"
// gives units 5 to 15, "12-11 08:30", while the 15-unit "2026-12-11 08:3" gives an empty text.
std::string OutboxList::shortDateTime(const std::string& creationDateTime) {
  const auto units = Utf16::fromUtf8(creationDateTime);
  if (units.size() < 16) return {};
  return Utf16::toUtf8(std::u16string_view(units).substr(5, 11));
}

TavuApiHttpUrlString::QueryPairs OutboxList::queryPairs(const std::string& accountId,
                                                        const std::string& cursor) const {
  // The key order is fixed. On the first page and on a refresh the cursor is empty.
  return {{"accountId", accountId},
          {"receiverType", receiverType()},
          {"msgType", std::to_string(msgType())},
          {"endDateStr", cursor}};
}

Message OutboxList::readRow(const Json& row) const { return messageFromOutbox(row, homework()); }

double OutboxList::rowHeight(const Message& message) const {
  // A row is 80 high when the text would need more than one line at the measure width (240 for
  // homework, 270 otherwise), and 62 otherwise.
  return textHeight(message.content, measureWidth()) > kOneLineLimit ? 80 : 62;
}

// Cells are reused, so every frame, text and hidden flag that can differ between rows is set on
// each call. The icon and the unread point are always hidden in an outbox.
void OutboxList::configureCell(MessageCell& cell, const Message& message) {
  const double W = ui::Screen::bounds().width();
  const bool twoLines = textHeight(message.content, measureWidth()) > kOneLineLimit;
  cell.icon->setHidden(true);
  cell.unreadPoint->setHidden(true);

  auto place = [](ui::View& v, double x, double y, double w, double h) {
    v.setFrame({x, y, w, h});
  };
  place(*cell.title1, 20, cell.title1->frame().y(), cell.title1->frame().width(),
        cell.title1->frame().height());
  cell.title1->setText(message.receiverName);

  double contentWidth = 250;
  const bool voice = homework() && !message.homeWorkVoiceUrl.empty();
  const bool picture = homework() && !message.picUrl.empty();
  // Each attachment mark takes 28 from the homework text width. Both marks give 240 - 56 = 184,
  // voice alone gives 212, and none gives 240.
  if (homework()) contentWidth = 240 - (voice ? 28 : 0) - (picture ? 28 : 0);
  cell.title2->setText(message.content);
  cell.title2->numberOfLines = twoLines ? 2 : 1;
  place(*cell.title2, 20, cell.title2->frame().y(), contentWidth, twoLines ? 34 : 14);

  place(*cell.time, MessageCell::kListTimeLeft, cell.time->frame().y(), MessageCell::kListTimeWidth,
        cell.time->frame().height());
  cell.time->setText(homework() ? shortDateTime(message.creationDateTime) : message.creationTime);

  // A report that is only whitespace counts as none. The width still uses the untrimmed report, at
  // 6 per UTF-16 unit plus 8: "1/2人已签收" is 7 units, which gives 50, placed to end at W - 12.
  const std::string report =
      showsReadReport() ? StringUtils::trim(message.readReport).value_or("") : std::string();
  double badge = 0;
  if (!report.empty()) {
    badge = 6.0 * static_cast<double>(Utf16::length(message.readReport)) + 8;
    cell.readReportBtn->setTitle(message.readReport);
    const auto f = cell.readReportBtn->frame();
    place(*cell.readReportBtn, W - 12 - badge, f.y(), badge, f.height());
  }
  cell.readReportBtn->setHidden(report.empty());

  cell.voiceWorkIcon->setHidden(!voice);
  cell.imgWorkIcon->setHidden(!picture);
  if (homework()) {
    // With a badge, both marks move left by its width plus 15, which keeps the voice mark 28 left
    // of the picture mark. Outside homework the marks are hidden and their frames are left as they
    // were.
    const double top = twoLines ? 35 : 30;
    // Reused cells: every position is set anew.
    const auto vf = cell.voiceWorkIcon->frame();
    const auto pf = cell.imgWorkIcon->frame();
    place(*cell.voiceWorkIcon, badge > 0 ? W - 73 - badge : W - 58, top, vf.width(), vf.height());
    place(*cell.imgWorkIcon, badge > 0 ? W - 45 - badge : W - 30, top, pf.width(), pf.height());
  }
}

const PagedMessageList::Member& NoticeOutbox::member() const {
  // Built once on first use and returned by reference for the life of the program.
  static const Member m = outboxMember("发件箱－班级通知", "班级通知－发件箱", true, true);
  return m;
}

void NoticeOutbox::editBtnClick() {
  auto composer = std::make_shared<MessageEditViewController>();
  // The notice composer is told to compose kind 2, the same kind this outbox lists.
  composer->type = 2;
  pushComposer(*this, composer);
}

void NoticeOutbox::openDetail(const std::shared_ptr<Message>& message) {
  presentOutboxDetail<NoticeViewController>(message);
}

const PagedMessageList::Member& HomeworkOutbox::member() const {
  static const Member m = outboxMember("发件箱－班级作业", "家庭作业－发件箱", true, true);
  return m;
}

void HomeworkOutbox::editBtnClick() {
  pushComposer(*this, std::make_shared<SendHomeworkController>());
}

void HomeworkOutbox::openDetail(const std::shared_ptr<Message>& message) {
  presentOutboxDetail<HomeworkViewController>(message);
}

const PagedMessageList::Member& AchievementOutbox::member() const {
  // The pen flag is false, but `editBtnClick` above still pushes the score composer when it is
  // called.
  static const Member m = outboxMember("发件箱－家校成绩", "家校成绩－发件箱", true, false);
  return m;
}

void AchievementOutbox::editBtnClick() {
  pushComposer(*this, std::make_shared<AchievementMsgViewController>());
}

void AchievementOutbox::openDetail(const std::shared_ptr<Message>& message) {
  presentOutboxDetail<AchievementViewController>(message);
}

const PagedMessageList::Member& CommentOutbox::member() const {
  static const Member m = outboxMember("发件箱－日常表现", "日常表现－发件箱", false, false);
  return m;
}

void CommentOutbox::openDetail(const std::shared_ptr<Message>& message) {
  presentOutboxDetail<CommentViewController>(message);
}

const PagedMessageList::Member& MessageOutbox::member() const {
  static const Member m = outboxMember("发件箱－同事留言", "同事留言－发件箱", false, false);
  return m;
}

void MessageOutbox::openDetail(const std::shared_ptr<Message>& message) {
  presentOutboxDetail<MessageViewController>(message);
}

}  // namespace ql
