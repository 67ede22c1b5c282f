/*
 * Tags the deletion confirmation with kAlertTag and carries the shown message's id as its
 * accessibility value.
 */
#include "messages/boxes/AchievementViewController.h"

#include "messages/compose/Message.h"

namespace ql {

void AchievementViewController::willConfirmDeletion(ui::AlertView& alert) {
  alert.tag = kAlertTag;
  alert.accessibilityValue = message->messageId;
}

}  // namespace ql
