#pragma once
// The views of the parent's hub: the day-grouped table, the empty text, the thin progress line
// under the navigation bar, the date picker with its bar ("取消", "查询") and the "日期" button.
// Also the row and header builders, which only read the record they are given.
#include <memory>
#include <string>

#include "platform/ui/Bars.h"
#include "platform/ui/Control.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picker.h"
#include "platform/ui/TableView.h"

namespace ql {

class MessageCell;
class TeacherSay4Parent;
struct Message;

class TeacherSay4ParentLayout {
 public:
  // Builds and wires every view; returns the container the screen adds to its view.
  ui::View::Ptr m_InitView(const std::shared_ptr<TeacherSay4Parent>& screen);

  // A new row for the record: kind icon, sender, content or voice button, time, markers and the
  // sign state; `last` draws the day's closing line.
  static std::shared_ptr<MessageCell> makeCell(const Message& m, bool last);
  // The white 40-point header; with a text, the band and the dated picture.
  static ui::View::Ptr makeHeader(const std::string& text, bool withRows);
  // The voice button of a homework of variant 1, added to the row.
  static std::shared_ptr<ui::Button> addVoiceButton(MessageCell& cell, int seconds);
  // Shows the signed mark (true) or the sign button (false) of a row.
  static void showSigned(MessageCell& cell, bool isSigned);
  static std::string iconFor(int type);

  std::shared_ptr<ui::TableView> tableView;
  std::shared_ptr<ui::Label> emptyLabel;
  std::shared_ptr<ui::ProgressBar> progressBar;
  std::shared_ptr<ui::DatePicker> datePicker;
  ui::View::Ptr pickerBar;
  std::shared_ptr<ui::Button> cancelBtn, queryBtn;
  ui::BarButtonItem::Ptr dateItem;

  static constexpr double kHeaderHeight = 40;
  static constexpr double kRowHeight = 62;
  static constexpr double kTallRowHeight = 80;
  static constexpr double kPickerHeight = 216;
  static constexpr double kBarHeight = 30;
};

}  // namespace ql
