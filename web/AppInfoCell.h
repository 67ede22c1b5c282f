#pragma once
// The partner row of the study pages: the partner's logo, name and lines, and a try button that
// hands itself to the page holding the row. Placeholder until the study tab lands: it keeps what
// the pages set and records the arguments of `initCell`, and shows the name, logo and button.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

namespace ql {

// The page a row's try button reports to.
class AppInfoCellOwner {
 public:
  virtual ~AppInfoCellOwner() = default;
  virtual void tyBtnClick(ui::Button& sender) = 0;
};

class AppInfoCell : public ui::TableViewCell {
 public:
  using Text = std::optional<std::string>;
  AppInfoCell();

  // What `initCell` was given, in order (name, logo, subtitle, grades, count, description, extra).
  struct Arguments {
    Text name, logo, text1, text2, text3, detailText, text5;
  };
  void initCell(const Text& name, const Text& logo, const Text& text1, const Text& text2,
                const Text& text3, const Text& detailText, const Text& text5);
  const std::optional<Arguments>& arguments() const { return arguments_; }

  Text tyUrl, downloadUrl, columnId;
  std::weak_ptr<AppInfoCellOwner> preController;
  std::shared_ptr<ui::ImageView> imageView;  // the logo
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Button> tyButton;

  // The row cell that holds `view`, found by walking up the view tree; none outside a row.
  static std::shared_ptr<AppInfoCell> holding(const ui::View& view);

 private:
  std::optional<Arguments> arguments_;
};

}  // namespace ql
