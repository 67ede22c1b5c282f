#include "messages/boxes/AchievementViewController.h"

namespace ql {

void AchievementViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setTitle("详细信息");
}

}  // namespace ql
