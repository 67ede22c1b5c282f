#include "messages/boxes/ExamScoreViewController.h"

namespace ql {

void ExamScoreViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("成绩查询");
}

}  // namespace ql
