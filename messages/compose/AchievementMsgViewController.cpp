#include "messages/compose/AchievementMsgViewController.h"

namespace ql {

void AchievementMsgViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("发成绩");
}

}  // namespace ql
