#include "messages/boxes/CommentInbox.h"

#include "foundation/StatisticsTask.h"
#include "messages/boxes/CommentViewController.h"
#include "messages/boxes/MessageCell.h"
#include "messages/boxes/OutboxList.h"
#include "messages/compose/Message.h"
#include "messages/compose/MessageEditViewController.h"
#include "platform/Json.h"
#include "platform/ui/Bars.h"
#include "platform/ui/NavigationController.h"

namespace ql {
namespace {

constexpr double kMeasureWidth = 220;

}  // namespace

const PagedMessageList::Member& CommentInbox::member() const {
  static const Member m{.title = "收件箱－日常表现",
                        .pageName = "日常表现－收件箱",
                        .path = kPath,
                        .cursorKey = "creationTimeStr",
                        .bar = true,
                        .pen = true,
                        .separatorInset = 74,
                        .pageOnWillAppear = true};
  return m;
}

void CommentInbox::didBuild() {
  auto box = ui::BarButtonItem::withTitle("发件箱");
  box->titleAttributes[ui::ControlState::Normal].font = ui::Font::system(16);
  box->setAction<CommentInbox>(self<CommentInbox>(), [](CommentInbox& s) { s.sendBox(); });
  navigationItem().setRightBarButtonItem(box);
}

void CommentInbox::didRequestFirstPage() {
  StatisticsTask::defaultStatTask()->pageviewStat(kModuleId);
}

void CommentInbox::editBtnClick() {
  auto composer = std::make_shared<MessageEditViewController>();
  composer->type = 1;
  composer->messageType = 12;
  if (auto nav = navigationController()) nav->push(composer, true);
}

void CommentInbox::sendBox() {
  if (auto nav = navigationController()) nav->push(std::make_shared<CommentOutbox>(), true);
}

TavuApiHttpUrlString::QueryPairs CommentInbox::queryPairs(const std::string& accountId,
                                                          const std::string& cursor) const {
  return {
      {"accountId", accountId}, {"endDateStr", cursor}, {"msgType", "1"}, {"fromUserType", "3"}};
}

Message CommentInbox::readRow(const Json& row) const { return messageFromInbox(row); }

double CommentInbox::rowHeight(const Message& message) const {
  return textHeight(message.content, kMeasureWidth) > kOneLineLimit ? 80 : 62;
}

void CommentInbox::configureCell(MessageCell& cell, const Message& message) {
  const bool twoLines = textHeight(message.content, kMeasureWidth) > kOneLineLimit;
  cell.imgWorkIcon->setHidden(true);
  cell.voiceWorkIcon->setHidden(true);
  cell.unreadPoint->setHidden(true);
  cell.icon->setImageNamed("icon_lss_rcbx");
  const auto iconFrame = cell.icon->frame();
  cell.icon->setFrame(
      {iconFrame.x(), twoLines ? 15.0 : 6.0, iconFrame.width(), iconFrame.height()});
  cell.title1->setText(message.fromUserName);
  cell.title2->setText(message.content);
  cell.title2->numberOfLines = twoLines ? 2 : 1;
  cell.title2->setFrame({74, cell.title2->frame().y(), kMeasureWidth, twoLines ? 34.0 : 14.0});
  const auto timeFrame = cell.time->frame();
  cell.time->setFrame(
      {MessageCell::kListTimeLeft, timeFrame.y(), MessageCell::kListTimeWidth, timeFrame.height()});
  cell.time->setText(message.creationTime);
}

void CommentInbox::openDetail(const std::shared_ptr<Message>& message) {
  auto detail = std::make_shared<CommentViewController>();
  detail->message = message;
  detail->inbox = self<CommentInbox>();
  detail->page = page;
  presentDetail(detail);
}

}  // namespace ql
