/*
 * Builds the picker's views in one call: a 43-point search strip, the template table below it, and
 * a hidden empty label over the table, all in a container the screen adds to its view. The
 * controller becomes the search field's delegate and the table's data source and delegate, so rows
 * and filtering are driven from it.
 */
#include "messages/compose/TemplateViewControllerLayout.h"

#include "foundation/AppColor.h"
#include "foundation/StyleUtil.h"
#include "messages/compose/TemplateViewController.h"
#include "platform/ui/ImageView.h"

namespace ql {
namespace {

// A touch outside the search field puts the keyboard away without filtering.
class PickerContainer : public ui::View {
 public:
  using ui::View::View;
  void touchesBegan(ui::Point) override { endEditing(true); }
};

}  // namespace

ui::View::Ptr TemplateViewControllerLayout::m_InitView(
    const std::shared_ptr<TemplateViewController>& controller) {
  auto& colors = AppColor::sharedAppColor();
  const double W = ui::Screen::bounds().width();
  const double H = ui::Screen::bounds().height();
  // 64 points are taken off the screen height; on a 667-point screen the container is 603 tall.
  containerView = std::make_shared<PickerContainer>(ui::Rect{0, 0, W, H - 64});

  auto strip = std::make_shared<ui::View>(ui::Rect{0, 0, W, 43});
  strip->setBackgroundColor(colors.colorWithString("#ededf3"));
  containerView->addSubview(strip);

  topSearchTextView = std::make_shared<ui::TextField>(ui::Rect{8, 8, W - 16, 27});
  topSearchTextView->borderStyle = ui::BorderStyle::RoundedRect;
  topSearchTextView->placeholder = "搜索";
  topSearchTextView->autocorrection = false;
  topSearchTextView->autocapitalization = false;
  // Return and the clear button reach the controller's textFieldShouldReturn and
  // textFieldShouldClear, the only two places a search runs.
  topSearchTextView->returnKeyType = ui::ReturnKeyType::Done;
  topSearchTextView->clearButtonMode = ui::ViewMode::WhileEditing;
  topSearchTextView->background = "bg_icon_sousuo";
  topSearchTextView->font = ui::Font::system(15);
  auto icon = std::make_shared<ui::ImageView>(ui::Image::named("icon_sousuo"));
  icon->setFrame({0, 0, 35, 13});
  icon->setContentMode(ui::ContentMode::Center);
  topSearchTextView->leftView = icon;
  topSearchTextView->leftViewMode = ui::ViewMode::Always;
  topSearchTextView->contentVerticallyCentered = true;
  topSearchTextView->setDelegate(controller);
  strip->addSubview(topSearchTextView);

  // Starts under the strip; for example, a height of 667 gives 667 - 64 - 43 - 43 = 517 points.
  templateTable = std::make_shared<ui::TableView>(ui::Rect{0, 43, W, H - 64 - 43 - 43});
  // 44 matches the height heightForRow gives one-line and out-of-range rows.
  templateTable->rowHeight = 44;
  templateTable->setTableFooterView(std::make_shared<ui::View>());
  StyleUtil::setTableViewStyle(templateTable);
  templateTable->setDataSource(controller);
  templateTable->setTableDelegate(controller);
  containerView->addSubview(templateTable);

  // Centred on the area below the strip: for a height of 667, (667 - 64 - 43) / 2 - 100 = 180, so
  // the 200-point label spans 180 to 380.
  templateLabel = std::make_shared<ui::Label>(ui::Rect{0, (H - 64 - 43) / 2 - 100, W, 200});
  templateLabel->setText("没有模版");
  templateLabel->font = ui::Font::system(24);
  templateLabel->textColor = colors.colorWithString("#797979");
  templateLabel->alignment = ui::TextAlignment::Center;
  // Hidden until showEmptyLabel finds no results.
  templateLabel->setHidden(true);
  containerView->addSubview(templateLabel);
  return containerView;
}

}  // namespace ql
