/*
 * Builds time-line row data: measured moves the record in and measures title and remark once, and
 * modifiedAt parses the record's modify time for the cell and the detail page.
 */
#include "portal/ColumnCellData.h"

#include <utility>

#include "foundation/DateUtils.h"
#include "foundation/StyleUtil.h"

namespace ql {
namespace {

// The bubble sits 10 in from each screen edge and the labels 10 inside it: on a 375-point screen
// the text is 335 wide.
constexpr double kTextInset = 40;  // the bubble's margins and the text's own

}  // namespace

ColumnCellData ColumnCellData::measured(ColumnItem item) {
  ColumnCellData data;
  data.result = std::move(item);
  // Measured after the move, from data.result, since `item` is empty by then.
  data.titleHeight = data.calcTitleHeight();
  data.contentHeight = data.calcContentHeight();
  return data;
}

double ColumnCellData::calcTitleHeight() const {
  const ui::Rect screen = ui::Screen::bounds();
  return StyleUtil::getTextSize(result.title.value_or(""), ui::Font::boldSystem(17),
                                {screen.width() - kTextInset, screen.height()})
      .height;
}

double ColumnCellData::calcContentHeight() {
  const ui::Rect screen = ui::Screen::bounds();
  // The three-screen limit caps the summary's height; the size is kept in wordsSize as well as
  // returned.
  wordsSize = StyleUtil::getTextSize(result.remark.value_or(""), ui::Font::system(14),
                                     {screen.width() - kTextInset, 3 * screen.height()});
  return wordsSize.height;
}

std::optional<platform::TimePoint> ColumnCellData::modifiedAt() const {
  if (!result.modifyTime) return std::nullopt;
  return DateUtils::string2Date(*result.modifyTime, "yyyy-MM-dd HH:mm:ss");
}

}  // namespace ql
