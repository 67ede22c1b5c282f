#pragma once
// The row of the voice composer's form: the composer row with only the text field, the switch and
// the icon button it may ask for. Each call adds new controls; the screen builds a new cell for
// every row.
#include <string>

#include "messages/compose/TavuMsgCell.h"

namespace ql {

class TavuVoiceCell : public TavuMsgCell {
 public:
  using TavuMsgCell::TavuMsgCell;
  void initTavuMsgCell(bool hasTextField, bool hasSwitchBtn, bool hasButton,
                       const std::string& buttonImg) {
    TavuMsgCell::initTavuMsgCell(hasTextField, hasSwitchBtn, false, hasButton, buttonImg);
  }
  std::string className() const override { return "TavuVoiceCell"; }
};

}  // namespace ql
