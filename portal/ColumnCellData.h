#pragma once
// One row of the "精彩活动" time line: the column record with its text heights measured once, when
// the reply is read, so row heights and the bubble's layout agree without measuring again.
#include <optional>

#include "platform/loop/MainLoop.h"
#include "platform/ui/Geometry.h"
#include "store/ColumnItem.h"

namespace ql {

struct ColumnCellData {
  ColumnItem result;
  double titleHeight = 0;
  double contentHeight = 0;
  ui::Size wordsSize;  // the summary's measured size

  // The record with both heights measured.
  static ColumnCellData measured(ColumnItem item);
  // `title` in bold system 17 within the screen width - 40 and the screen height, wrapped at any
  // character.
  double calcTitleHeight() const;
  // `remark` in system 14 within the screen width - 40 and three screen heights; keeps the size
  // as `wordsSize`.
  double calcContentHeight();
  // `modifyTime` read as "yyyy-MM-dd HH:mm:ss" in the device's zone; none when absent or
  // unreadable.
  std::optional<platform::TimePoint> modifiedAt() const;
};

}  // namespace ql
