/*
 * Static helpers that change view frames and scroll content sizes one field at a time, measure
 * text, add line views and separator layers, style cells, tables, text fields, search bars and
 * buttons, put buttons on the navigation bar, drive the navigation progress line and classify the
 * screen. Every frame setter goes through the four-value setViewFrame, and every content-size
 * setter goes through setContentSizeFrame. In both, an argument equal to kKeep keeps that field's
 * current value, by way of keep. Bar buttons all pass through place, which sets the bordered style
 * and replaces the left or right item. Hex colour texts are resolved by the shared AppColor
 * instance, and the helpers hold no state between calls.
 */
#include "foundation/StyleUtil.h"

#include "foundation/AppColor.h"
#include "foundation/CompatibilityUtil.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Control.h"
#include "platform/ui/Idiom.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemScreens.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextMeasurer.h"

namespace ql {
namespace {

// Only an exact match with kKeep keeps the current value, so -1 can never be written through these
// setters, while other negatives pass through. For example, keep(-1, 20) gives 20 and keep(0, 20)
// gives 0.
double keep(double value, double current) { return value == StyleUtil::kKeep ? current : value; }

// The returned reference comes from the shared AppColor instance, so callers copy it into their
// views and do not own it.
const ui::Color& color(const char* text) {
  return AppColor::sharedAppColor().colorWithString(text);
}

// Dereferences the controller unchecked, so callers must reject null first, as iconButton and
// addBarButton do. Only position 0 selects the left item. Any other value, such as 1 or 7,
// replaces the right item.
ui::BarButtonItem::Ptr place(const std::shared_ptr<ui::ViewController>& controller,
                             ui::BarButtonItem::Ptr item, int32_t position) {
  item->style = ui::BarButtonItem::Style::Bordered;
  if (position == BarButtonPositionLeft)
    controller->navigationItem().setLeftBarButtonItem(item);
  else
    controller->navigationItem().setRightBarButtonItem(item);
  return item;
}

// A null controller returns nullptr before any item is built. The icon item gets no action.
ui::BarButtonItem::Ptr iconButton(const std::shared_ptr<ui::ViewController>& controller,
                                  const char* icon, int32_t position) {
  if (!controller) return nullptr;
  return place(controller, ui::BarButtonItem::withImage(icon), position);
}

}  // namespace

// The frame is read once and all four fields are written together, so each kKeep field keeps its
// value from before the call. A null view is ignored.
void StyleUtil::setViewFrame(const ui::View::Ptr& view, double left, double top, double width,
                             double height) {
  if (!view) return;
  ui::Rect f = view->frame();
  view->setFrame(
      {keep(left, f.x()), keep(top, f.y()), keep(width, f.width()), keep(height, f.height())});
}
void StyleUtil::setViewLeft(const ui::View::Ptr& view, double left) {
  setViewFrame(view, left, kKeep, kKeep, kKeep);
}
void StyleUtil::setViewTop(const ui::View::Ptr& view, double top) {
  setViewFrame(view, kKeep, top, kKeep, kKeep);
}
void StyleUtil::setViewWidth(const ui::View::Ptr& view, double width) {
  setViewFrame(view, kKeep, kKeep, width, kKeep);
}
void StyleUtil::setViewHeight(const ui::View::Ptr& view, double height) {
  setViewFrame(view, kKeep, kKeep, kKeep, height);
}
void StyleUtil::setViewOrigin(const ui::View::Ptr& view, double left, double top) {
  setViewFrame(view, left, top, kKeep, kKeep);
}
void StyleUtil::setViewSize(const ui::View::Ptr& view, double width, double height) {
  setViewFrame(view, kKeep, kKeep, width, height);
}
// The argument order is height and then top, the reverse of the four-value overload. For example,
// (v, 11.5, 12) gives y 12 and height 11.5.
void StyleUtil::setViewFrame(const ui::View::Ptr& view, double height, double top) {
  setViewFrame(view, kKeep, top, kKeep, height);
}

// Works like setViewFrame on the content size: kKeep keeps a dimension, and a null scroll view is
// ignored.
void StyleUtil::setContentSizeFrame(const std::shared_ptr<ui::ScrollView>& view, double width,
                                    double height) {
  if (!view) return;
  ui::Size s = view->contentSize();
  view->setContentSize({keep(width, s.width), keep(height, s.height)});
}
void StyleUtil::setContentSizeWidth(const std::shared_ptr<ui::ScrollView>& view, double width) {
  setContentSizeFrame(view, width, kKeep);
}
void StyleUtil::setContentSizeHeight(const std::shared_ptr<ui::ScrollView>& view, double height) {
  setContentSizeFrame(view, kKeep, height);
}

ui::Size StyleUtil::getTextSize(const std::string& text, const std::optional<ui::Font>& font,
                                ui::Size maxSize) {
  // A zero maximum is replaced by the screen width and the screen height minus 64. Any non-zero
  // size is used as given.
  if (maxSize.isZero()) {
    ui::Rect screen = ui::Screen::bounds();
    maxSize = {screen.width(), screen.height() - 64};
  }
  return ui::TextMeasurer::measure(text, font.value_or(ui::Font::system(17)), maxSize,
                                   ui::LineBreakMode::CharWrap);
}

ui::View::Ptr StyleUtil::drawLine(const ui::View::Ptr& parent, ui::Rect frame,
                                  const std::optional<ui::Color>& c) {
  // Only a height of exactly 0.5 on a tablet is raised to 1. A height of 0.6, or any phone height,
  // is left as it is.
  if (ui::currentIdiom() == ui::UserInterfaceIdiom::Pad && frame.height() == 0.5)
    frame.size.height = 1;
  auto line = ui::View::make(frame);
  line->setBackgroundColor(c ? *c : ui::Color::pattern("bg_list_line"));
  // With no parent, the line is still made and returned but is not attached.
  if (parent) parent->addSubview(line);
  return line;
}

ui::Sublayer StyleUtil::addSeparatorLine(const ui::View::Ptr& view, ui::Rect frame,
                                         const std::optional<ui::Color>& c) {
  ui::Sublayer layer;
  layer.name = "separator";
  layer.frame = frame;
  layer.borderColor = c ? *c : color("#c8c7cc");
  // The border is as wide as the frame is high, so it fills the layer and draws a solid line.
  layer.borderWidth = frame.height();
  // With a null view, the layer is returned without being added anywhere.
  if (view) view->layer().sublayers.push_back(layer);
  return layer;
}

void StyleUtil::setTableViewCellStyle(const std::shared_ptr<ui::TableViewCell>& cell) {
  if (!cell) return;
  // The selected background is sized to the cell's bounds at call time.
  auto background = ui::View::make(cell->bounds());
  background->setBackgroundColor(color("#D9D9D9"));
  cell->selectedBackgroundView = background;
}

void StyleUtil::setTableViewCellLineSelectedStyle(const std::vector<ui::View::Ptr>& views) {
  for (const auto& v : views) {
    // This stops at the first null entry, so views after it stay unstyled.
    if (!v) break;
    v->setBackgroundColor(color("#c8c7cc"));
  }
}

void StyleUtil::setTableViewStyle(const std::shared_ptr<ui::TableView>& table) {
  if (!table) return;
  table->setTableFooterView(ui::View::make(ui::Rect{}));
  CompatibilityUtil::setTableViewStyle(*table);
}

std::shared_ptr<ui::TableViewCell> StyleUtil::getEmptyTableCell(const std::string& text,
                                                                const std::optional<ui::Color>& c) {
  auto cell = std::make_shared<ui::TableViewCell>();
  // The width follows the screen at call time. The label below takes the same frame, so it covers
  // the whole cell.
  cell->setFrame({0, 0, ui::Screen::bounds().width(), 103});
  cell->selectionStyle = ui::SelectionStyle::None;
  if (c) cell->setBackgroundColor(*c);
  auto label = std::make_shared<ui::Label>(cell->frame());
  label->text = text;
  label->font = ui::Font::boldSystem(15);
  label->textColor = color("#999999");
  label->alignment = ui::TextAlignment::Center;
  label->setBackgroundColor(ui::Color::clear());
  cell->addSubview(label);
  return cell;
}

ui::BarButtonItem::Ptr StyleUtil::addBarButton(
    const std::shared_ptr<ui::ViewController>& controller, const std::string& title,
    std::function<void(ui::ViewController&)> action, int32_t position) {
  if (!controller) return nullptr;
  auto item = ui::BarButtonItem::withTitle(title);
  item->titleAttributes[ui::ControlState::Normal].font = ui::Font::boldSystem(18);
  // An empty action leaves the button without a handler.
  if (action) item->setAction<ui::ViewController>(controller, std::move(action));
  return place(controller, item, position);
}

ui::BarButtonItem::Ptr StyleUtil::addShareButton(
    const std::shared_ptr<ui::ViewController>& controller, int32_t position) {
  return iconButton(controller, "icon_menu_yyfx", position);
}
ui::BarButtonItem::Ptr StyleUtil::addRefreshButton(
    const std::shared_ptr<ui::ViewController>& controller, int32_t position) {
  return iconButton(controller, "btn_nav_refresh_normal", position);
}
ui::BarButtonItem::Ptr StyleUtil::addSettingButton(
    const std::shared_ptr<ui::ViewController>& controller, int32_t position) {
  return iconButton(controller, "btn_nav_set_normal", position);
}

void StyleUtil::setTextFieldNormalStyle(const std::vector<std::shared_ptr<ui::TextField>>& fields) {
  if (fields.empty() || !fields.front()) return;
  // The first field's height sizes every field. With heights 40 and 30, both fields get corner
  // radius 20 and a 12 by 40 left padding view.
  double height = fields.front()->height();
  for (const auto& f : fields) {
    // The loop ends at the first null field. An empty list, or a null first field, does nothing.
    if (!f) break;
    f->layer().cornerRadius = height / 2;
    f->layer().borderWidth = 1;
    f->layer().borderColor = color("#dcdcdc");
    f->font = ui::Font::system(15);
    f->borderStyle = ui::BorderStyle::None;
    f->autocapitalization = false;
    f->autocorrection = false;
    f->clearButtonMode = ui::ViewMode::WhileEditing;
    f->leftView = ui::View::make(ui::Rect{0, 0, 12, height});
    f->leftViewMode = ui::ViewMode::Always;
  }
}

void StyleUtil::setTextFieldHighlightedStyle(const std::shared_ptr<ui::TextField>& field) {
  if (!field) return;
  field->layer().borderColor = color("#53b53e");
  field->layer().borderWidth = 1;
}

std::shared_ptr<ui::Button> StyleUtil::setSearchBarButtonStyle(
    const std::shared_ptr<ui::SearchBar>& searchBar) {
  if (!searchBar) return nullptr;
  searchBar->tintColor = color("#8e8e8e");
  searchBar->setBackgroundColor(color("#ededf3"));
  searchBar->autocorrection = false;
  // Both the bar's cancel title and its current cancel button are set, so the button already shows
  // the new title before the bar rebuilds it.
  searchBar->cancelTitle = "取消";
  auto cancel = searchBar->cancelButton();
  cancel->setTitle("取消");
  return cancel;
}

void StyleUtil::centerButtonContent(const std::shared_ptr<ui::Button>& button, int32_t spacing) {
  if (!button) return;
  ui::Size image;
  // Without an image, the image size stays zero and only the spacing moves the title.
  if (auto img = button->currentImage()) image = img->size();
  const auto& label = button->titleLabel();
  // The title is measured with no size limit.
  ui::Size title = ui::TextMeasurer::measure(button->currentTitle(), label.font, {});
  // Title insets take minus the image width and minus (image height + spacing). Image insets take
  // minus (title height + spacing) and minus the title width. An image of 24 by 20 with spacing 6
  // gives title insets {0, -24, -26, 0}.
  button->titleEdgeInsets = {0, -image.width, -(image.height + spacing), 0};
  button->imageEdgeInsets = {-(title.height + spacing), 0, 0, -title.width};
}

// A null navigation controller is ignored by all three progress calls.
void StyleUtil::showLoadingBar(const std::shared_ptr<ui::NavigationController>& nav) {
  if (nav) nav->showProgress();
}
void StyleUtil::showLoadingBar(const std::shared_ptr<ui::NavigationController>& nav,
                               const std::string& title) {
  if (nav) nav->showProgress(title);
}
void StyleUtil::hideLoadingBar(const std::shared_ptr<ui::NavigationController>& nav) {
  if (nav) nav->finishProgress();
}

Resolution UIDeviceResolutions::currentResolution() {
  double scale = ui::Screen::scale();
  bool scaled = scale > 0;
  // Tablets are classified by idiom alone, and any scale above 0 counts as scaled.
  if (ui::currentIdiom() == ui::UserInterfaceIdiom::Pad)
    return scaled ? ResolutionPadScaled : ResolutionPad;
  // On a phone with scale 0, the 480 class is reported without measuring.
  if (!scaled) return ResolutionPhone480;
  // The pixel height is points times scale. For example, 667 × 2 = 1334 gives Phone1334, 480 × 2 =
  // 960 gives Phone960, and 736 × 3 = 2208 falls through to PhoneLarge.
  double pixels = ui::Screen::bounds().height() * scale;
  if (pixels <= 480) return ResolutionPhone480;
  if (pixels <= 960) return ResolutionPhone960;
  if (pixels <= 1136) return ResolutionPhone1136;
  if (pixels <= 1334) return ResolutionPhone1334;
  return ResolutionPhoneLarge;
}

bool UIDeviceResolutions::isRunningOniPhone() {
  // Any idiom other than Pad counts as a phone.
  return ui::currentIdiom() != ui::UserInterfaceIdiom::Pad;
}

void StyleUtil::pressRow(ui::View& content, bool highlighted, const char* key) {
  // Highlighting animates the scale to 0.95, and releasing animates it back to 1.0, each over 0.1
  // s under the caller's key.
  const double scale = highlighted ? 0.95 : 1.0;
  ui::BasicAnimation press;
  press.keyPath = "transform.scale";
  press.to = {scale, scale};
  press.duration = 0.1;
  ui::Animator::shared().addBasic(content, press, key);
}

}  // namespace ql
