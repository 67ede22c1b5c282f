#pragma once
// The row of every composer form: the cell's own title plus, as the owner asks, a one-line text
// field, a switch, a small icon button and a multi-line text area over its grey placeholder, and
// a hidden label. The row is the delegate of its text inputs: the placeholder shows whenever the
// text area is empty (except between the start of editing and the first change), the return key
// ends editing in both inputs, and the text area never holds more than 500 UTF-16 units.
#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace ql {

class TavuMsgCell : public ui::TableViewCell,
                    public ui::TextFieldDelegate,
                    public ui::TextViewDelegate {
 public:
  explicit TavuMsgCell(ui::CellStyle style = ui::CellStyle::Default,
                       const std::string& reuseIdentifier = {});

  // Once per row: adds the asked-for controls in this order (text field, switch, button,
  // placeholder, text area) and the hidden label. Only adds.
  void initTavuMsgCell(bool hasTextField, bool hasSwitchBtn, bool hasTextView, bool hasButton,
                       const std::string& buttonImg);

  std::shared_ptr<ui::TextField> textField;
  std::shared_ptr<ui::Switch> switchBtn;
  std::shared_ptr<ui::Button> button;
  std::shared_ptr<ui::TextView> textView;
  std::shared_ptr<ui::TextView> textViewPlaceHolder;
  std::shared_ptr<ui::Label> label;

  // Text field.
  bool textFieldShouldReturn(ui::TextField& field) override;
  // Text area and its placeholder.
  void textViewDidBeginEditing(ui::TextView& view) override;
  bool textViewShouldChange(ui::TextView& view, ui::TextRange range,
                            const std::string& text) override;
  void textViewDidChange(ui::TextView& view) override;
  void textViewDidEndEditing(ui::TextView& view) override;

  std::string className() const override { return "TavuMsgCell"; }

  static constexpr double kHeight = 44;
  static constexpr size_t kMaxUnits = 500;
  static constexpr const char* kPlaceholder = "请填写发送内容...";

 private:
  void showPlaceholder();
};

}  // namespace ql
