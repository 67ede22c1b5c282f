/*
 * Holds the shared behaviour of the teacher's inbox lists. It adds the "发件箱" bar button, records
 * one page view when the first page is requested, and pushes the composer or an outbox onto the
 * navigation controller. It also builds the inbox query, reads rows, and lays each cell out in a
 * one-line or two-line form chosen by the measured content height. Subclass hooks supply the
 * sender type, icon, module, composer kind and outbox.
 */
#include "messages/boxes/InboxList.h"

#include "foundation/StatisticsTask.h"
#include "messages/boxes/MessageCell.h"
#include "messages/compose/Message.h"
#include "messages/compose/MessageEditViewController.h"
#include "platform/Json.h"
#include "platform/ui/Bars.h"
#include "platform/ui/NavigationController.h"

namespace ql {

void InboxList::didBuild() {
  auto box = ui::BarButtonItem::withTitle("发件箱");
  box->titleAttributes[ui::ControlState::Normal].font = ui::Font::system(16);
  box->setAction<InboxList>(self<InboxList>(), [](InboxList& s) { s.sendBox(); });
  navigationItem().setRightBarButtonItem(box);
}

void InboxList::didRequestFirstPage() {
  StatisticsTask::defaultStatTask()->pageviewStat(moduleId());
}

void InboxList::editBtnClick() {
  auto composer = std::make_shared<MessageEditViewController>();
  composer->type = 1;
  composer->messageType = composerMessageType();
  // Without a navigation controller the tap does nothing; the same holds for sendBox.
  if (auto nav = navigationController()) nav->push(composer, true);
}

void InboxList::sendBox() {
  if (auto nav = navigationController()) nav->push(makeOutbox(), true);
}

TavuApiHttpUrlString::QueryPairs InboxList::queryPairs(const std::string& accountId,
                                                       const std::string& cursor) const {
  // The paging cursor goes out as endDateStr, and msgType is always "1".
  return {{"accountId", accountId},
          {"endDateStr", cursor},
          {"msgType", "1"},
          {"fromUserType", fromUserType()}};
}

Message InboxList::readRow(const Json& row) const { return messageFromInbox(row); }

double InboxList::rowHeight(const Message& message) const {
  // Uses the same measurement as configureCell so the height matches the layout: text taller than
  // kOneLineLimit gets 80, anything else 62.
  return textHeight(message.content, kMeasureWidth) > kOneLineLimit ? 80 : 62;
}

void InboxList::configureCell(MessageCell& cell, const Message& message) {
  const bool twoLines = textHeight(message.content, kMeasureWidth) > kOneLineLimit;
  // The homework icons and the unread badge are hidden on every configure, so an inbox row never
  // shows them.
  cell.imgWorkIcon->setHidden(true);
  cell.voiceWorkIcon->setHidden(true);
  cell.unreadPoint->setHidden(true);
  cell.icon->setImageNamed(iconName());
  const auto iconFrame = cell.icon->frame();
  // Two-line rows move the icon down to y 15, one-line rows keep it at 6; x and size stay.
  cell.icon->setFrame(
      {iconFrame.x(), twoLines ? 15.0 : 6.0, iconFrame.width(), iconFrame.height()});
  cell.title1->setText(message.fromUserName);
  cell.title2->setText(message.content);
  cell.title2->numberOfLines = twoLines ? 2 : 1;
  // The preview is 34 tall for two lines and 14 for one, always at x 74 and the measuring width.
  cell.title2->setFrame({74, cell.title2->frame().y(), kMeasureWidth, twoLines ? 34.0 : 14.0});
  const auto timeFrame = cell.time->frame();
  cell.time->setFrame(
      {MessageCell::kListTimeLeft, timeFrame.y(), MessageCell::kListTimeWidth, timeFrame.height()});
  cell.time->setText(message.creationTime);
}

}  // namespace ql
