/*
 * Builds the two-column tile grid and acts as its data source and delegate. The subclass's tiles()
 * feeds both the count and the cells. A button tap or a cell selection resolves the displayed
 * title through screenFor and pushes that screen. On appearing, the deck is given this view to pan
 * on.
 */
#include "shell/HelperGridController.h"

#include "foundation/AppColor.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/DeckContainer.h"
#include "shell/HelperCell.h"

namespace ql {

ui::View::Ptr HelperGridLayout::m_InitView(
    const std::shared_ptr<HelperGridController>& controller) {
  const double W = ui::Screen::bounds().width();
  const double H = ui::Screen::bounds().height();
  // The grid sits 12 points down with height H - 125, so its bottom meets the container's at H -
  // 113.
  containerView = std::make_shared<ui::View>(ui::Rect{0, 0, W, H - 113});
  auto flow = std::make_shared<ui::CollectionViewFlowLayout>();
  // Half-width items with zero spacing give exactly two columns of 80-point rows.
  flow->itemSize = {W / 2, HelperCell::kHeight};
  flow->minimumInteritemSpacing = 0;
  flow->minimumLineSpacing = 0;
  collectionView = std::make_shared<ui::CollectionView>(ui::Rect{0, 12, W, H - 125}, flow);
  collectionView->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  collectionView->scrollEnabled = false;
  collectionView->registerClass<HelperCell>(HelperCell::kReuseIdentifier);
  collectionView->setDataSource(controller);
  collectionView->setCollectionDelegate(controller);
  containerView->addSubview(collectionView);
  return containerView;
}

void HelperGridController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  extendedLayout = false;  // the grid starts under the navigation bar
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  layout_ = std::make_shared<HelperGridLayout>();
  view()->addSubview(layout_->m_InitView(self<HelperGridController>()));
}

void HelperGridController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Without a deck nothing changes. Otherwise gestures are switched on each time the grid is
  // shown, undoing any screen that turned them off.
  if (auto deck = AppDelegate::getDeckController()) {
    deck->setEnabled(true);
    deck->setPanningView(view());
  }
}

std::shared_ptr<ui::CollectionViewCell> HelperGridController::cellForItem(ui::CollectionView& grid,
                                                                          ui::ItemPath ip) {
  auto cell = std::dynamic_pointer_cast<HelperCell>(
      grid.dequeueReusableCell(HelperCell::kReuseIdentifier, ip));
  // A fresh cell is made when dequeuing yields none or a cell of another type.
  if (!cell) cell = std::make_shared<HelperCell>();
  // tiles() builds a new vector on each call, so the row is checked against this copy; an
  // out-of-range row returns an unfilled cell.
  const auto list = tiles();
  if (ip.row >= 0 && ip.row < static_cast<int>(list.size())) {
    cell->setTile(ip.row, list[ip.row].icon, list[ip.row].title);
    // The tile's button takes the touches: its tap is the tile's selection.
    std::weak_ptr<HelperCell> weakCell = cell;
    cell->onTap = [weak = std::weak_ptr<HelperGridController>(self<HelperGridController>()),
                   weakCell] {
      auto s = weak.lock();
      auto c = weakCell.lock();
      // Weak captures keep the closure from holding the cell or the controller; if either is gone,
      // the tap does nothing.
      if (s && c) s->openTile(c->title->text);
    };
  }
  return cell;
}

void HelperGridController::didSelectItem(ui::CollectionView& grid, ui::ItemPath ip) {
  if (auto cell = std::dynamic_pointer_cast<HelperCell>(grid.cellForItem(ip))) {
    openTile(cell->title->text);
  }
}

void HelperGridController::openTile(const std::string& title) {
  // The tile's own title decides, as the user reads it.
  if (auto screen = screenFor(title)) {
    if (auto nav = navigationController()) nav->push(screen, true);
  }
}

}  // namespace ql
