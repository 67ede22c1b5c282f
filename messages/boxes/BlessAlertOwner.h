#pragma once
// What the greeting pop-up needs of the screen that shows it.

namespace ql {

// Who answers the pop-up's three buttons.
class BlessAlertOwner {
 public:
  virtual ~BlessAlertOwner() = default;
  virtual void choujiang() = 0;   // "去抽奖"
  virtual void chankan() = 0;     // "已抽奖 查看明细"
  virtual void removeMask() = 0;  // the close button
};

}  // namespace ql
