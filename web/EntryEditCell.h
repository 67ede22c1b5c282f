#pragma once
// One row of the works upload screen (category, attribute, video, pictures, introduction): an
// icon, a name, a value, a text, an add button, and the upload and cancel buttons in one place,
// hidden until the screen shows one of them. The screen decides what each row shows.
#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace ql {

class EntryEditCell : public ui::TableViewCell {
 public:
  EntryEditCell(ui::CellStyle style, const std::string& reuseIdentifier);
  void initCell();
  void setHighlighted(bool highlighted, bool animated) override;
  std::string className() const override { return "EntryEditCell"; }

  std::shared_ptr<ui::ImageView> icon;
  std::shared_ptr<ui::Label> title, actLabel, editLabel;
  std::shared_ptr<ui::Button> addButton, uploadButton, cancelButton;

  static constexpr const char* kReuseIdentifier = "EntryEditCell";
  static constexpr const char* kHighlightColor = "#d9d9d9";
};

}  // namespace ql
