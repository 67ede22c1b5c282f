/*
 * Lays out sectioned grids of cells and reuses cells that scroll out of sight. The flow layout
 * turns per-section counts and a view size into item frames and a content size. computeLayout
 * feeds it the data source's counts and stores frames_, which then answers counts, validity and
 * frames. layoutVisibleCells keeps cells still in view, pools the rest and asks the data source
 * for newly visible ones, which dequeueReusableCell serves from the pool or a factory. Selection
 * is kept by item path, so it outlives recycled cells.
 */
#include "platform/ui/CollectionView.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/ui/Animation.h"

namespace ql::ui {

// ---- flow layout

CollectionViewFlowLayout::Result CollectionViewFlowLayout::compute(
    const std::vector<int>& itemsPerSection, Size viewSize) const {
  bool vertical = scrollDirection == ScrollDirection::Vertical;
  // "Along" is the scroll axis, "across" the axis a line fills.
  double itemAlong = vertical ? itemSize.height : itemSize.width;
  double itemAcross = vertical ? itemSize.width : itemSize.height;
  double leadAlong = vertical ? sectionInset.top : sectionInset.left;
  double trailAlong = vertical ? sectionInset.bottom : sectionInset.right;
  double leadAcross = vertical ? sectionInset.left : sectionInset.top;
  // The room across is the view's cross size less both cross insets.
  double room = (vertical ? viewSize.width : viewSize.height) - leadAcross -
                (vertical ? sectionInset.right : sectionInset.bottom);
  int perLine = 1;
  // Items per line fit with their spacing: room 300, item 90 and spacing 10 give floor(310 / 100)
  // = 3. The guard avoids a zero or negative divisor, and at least one item always fits.
  if (itemAcross + minimumInteritemSpacing > 0)
    perLine = std::max(1, static_cast<int>(std::floor((room + minimumInteritemSpacing) /
                                                      (itemAcross + minimumInteritemSpacing))));
  // Leftover room is spread between columns: (300 - 270) / 2 = 15; one item per line gets no
  // spacing.
  double spacing = perLine > 1 ? (room - perLine * itemAcross) / (perLine - 1) : 0;

  Result out;
  double pos = 0;
  for (int n : itemsPerSection) {
    std::vector<Rect> frames;
    // An empty section adds neither insets nor height, and keeps an empty frame list so section
    // indexes stay aligned.
    if (n > 0) {
      pos += leadAlong;
      // Ceiling division: 7 items at 3 per line make 3 lines.
      int lines = (n + perLine - 1) / perLine;
      for (int i = 0; i < n; ++i) {
        // i / perLine is the line and i % perLine the column.
        double along = pos + (i / perLine) * (itemAlong + minimumLineSpacing);
        double across = leadAcross + (i % perLine) * (itemAcross + spacing);
        frames.push_back(vertical ? Rect{across, along, itemSize.width, itemSize.height}
                                  : Rect{along, across, itemSize.width, itemSize.height});
      }
      // The next section starts after the lines, line gaps and trailing inset: 3 lines of 90 with
      // gaps of 10 advance 290 plus the insets.
      pos += lines * itemAlong + (lines - 1) * minimumLineSpacing + trailAlong;
    }
    out.frames.push_back(std::move(frames));
  }
  out.contentSize = vertical ? Size{viewSize.width, pos} : Size{pos, viewSize.height};
  return out;
}

// ---- cell

CollectionViewCell::CollectionViewCell(Rect frame)
    : View(frame), contentView_(View::make(Rect{0, 0, frame.width(), frame.height()})) {
  addSubview(contentView_);
}

void CollectionViewCell::setFrame(Rect f) {
  View::setFrame(f);
  if (contentView_) contentView_->setFrame({0, 0, f.width(), f.height()});
}

void CollectionViewCell::setSelected(bool s) {
  selected_ = s;
  setNeedsDisplay();
}

void CollectionViewCell::setHighlighted(bool h) {
  highlighted_ = h;
  setNeedsDisplay();
}

void CollectionViewCell::describeProperties(std::vector<std::string>& out) const {
  if (!reuseIdentifier_.empty()) out.push_back("id=" + reuseIdentifier_);
  if (selected_) out.push_back("selected");
  View::describeProperties(out);
}

// ---- collection view

CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame),
      layout_(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>()) {}

void CollectionView::registerCell(const std::string& identifier, CellFactory factory) {
  factories_[identifier] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(
    const std::string& identifier, ItemPath ip) {
  std::shared_ptr<CollectionViewCell> cell;
  // A pooled cell is cleared of selection and highlight before prepareForReuse.
  if (auto it = reusePool_.find(identifier); it != reusePool_.end() && !it->second.empty()) {
    cell = it->second.back();
    it->second.pop_back();
    cell->setSelected(false);
    cell->setHighlighted(false);
    cell->prepareForReuse();
  } else {
    auto f = factories_.find(identifier);
    // An unregistered identifier logs an error and yields null.
    if (f == factories_.end() || !f->second) {
      QL_LOGE("no cell class registered for \"{}\"", identifier);
      return nullptr;
    }
    cell = f->second();
    if (!cell) return nullptr;
    // Only new cells get the identifier; pooled ones keep theirs, which equals it because the pool
    // is keyed by it.
    cell->reuseIdentifier_ = identifier;
  }
  // Paths out of range leave the frame as it was.
  if (validItem(ip)) cell->setFrame(frameForItem(ip));
  return cell;
}

void CollectionView::enqueue(const std::shared_ptr<CollectionViewCell>& cell) {
  cell->removeFromSuperview();
  // A cell without an identifier is removed but not pooled.
  if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(cell);
}

void CollectionView::computeLayout() {
  auto ds = dataSource_.lock();
  std::vector<int> counts;
  // Negative section or item counts count as 0.
  int sections = ds ? std::max(0, ds->numberOfSections(*this)) : 0;
  for (int s = 0; s < sections; ++s) counts.push_back(std::max(0, ds->numberOfItems(*this, s)));
  // Frames come from the view's own frame size, so a resize needs a recompute, which setFrame
  // does.
  auto result = layout_->compute(counts, frame().size);
  frames_ = std::move(result.frames);
  setContentSize(result.contentSize);
}

void CollectionView::layoutVisibleCells() {
  if (!loaded_) return;
  auto ds = dataSource_.lock();
  auto dl = delegate_.lock();
  Rect visibleRect{contentOffset().x, contentOffset().y, width(), height()};
  std::map<ItemPath, std::shared_ptr<CollectionViewCell>> keep;
  // Cells still intersecting the visible rect stay; the rest go to the reuse pool.
  for (auto& [ip, cell] : visible_) {
    if (validItem(ip) && frameForItem(ip).intersects(visibleRect))
      keep[ip] = cell;
    else
      enqueue(cell);
  }
  visible_ = std::move(keep);
  // Every item's frame is tested, not only those near the offset.
  for (int s = 0; s < numberOfSections(); ++s)
    for (int i = 0; i < numberOfItems(s); ++i) {
      ItemPath ip{s, i};
      Rect r = frameForItem(ip);
      if (!r.intersects(visibleRect)) continue;
      auto it = visible_.find(ip);
      if (it == visible_.end()) {
        auto cell = ds ? ds->cellForItem(*this, ip) : nullptr;
        // An item the data source gives no cell for stays empty until the next pass.
        if (!cell) {
          QL_LOGE("the data source gave no cell for item {} of section {}", i, s);
          continue;
        }
        it = visible_.emplace(ip, cell).first;
        // Inserted at index 0, beneath the other subviews.
        insertSubview(cell, 0);
        // Selection comes from selected_, so it survives recycling.
        cell->setSelected(std::find(selected_.begin(), selected_.end(), ip) != selected_.end());
        cell->setFrame(r);
        if (dl) dl->willDisplayCell(*this, *cell, ip);
      }
      // Kept cells move to their current frames.
      it->second->setFrame(r);
    }
}

void CollectionView::reloadData() {
  loaded_ = true;
  // Holds the view alive while data source callbacks run.
  auto keepAlive = shared_from_this();
  for (auto& [ip, cell] : visible_) enqueue(cell);
  visible_.clear();
  computeLayout();
  // Drops selections past the new counts.
  selected_.erase(std::remove_if(selected_.begin(), selected_.end(),
                                 [&](const ItemPath& ip) { return !validItem(ip); }),
                  selected_.end());
  Point o = contentOffset();
  // Only pulled back to maxOffset, so shorter content doesn't leave the view scrolled past its
  // end.
  Point clamped{std::min(o.x, maxOffset().x), std::min(o.y, maxOffset().y)};
  if (clamped != o) setContentOffset(clamped);
  layoutVisibleCells();
}

void CollectionView::reloadItems(const std::vector<ItemPath>& items) {
  // Before the first load, this is a full reload.
  if (!loaded_) return reloadData();
  computeLayout();
  // Only listed items that are visible are recycled, so the next pass asks the data source for
  // them again.
  for (const auto& ip : items)
    if (auto it = visible_.find(ip); it != visible_.end()) {
      enqueue(it->second);
      visible_.erase(it);
    }
  layoutVisibleCells();
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout,
                                             bool animated, std::function<void(bool)> completion) {
  // A null layout changes nothing, and the completion isn't called.
  if (!layout) return;
  layout_ = std::move(layout);
  if (loaded_) {
    computeLayout();
    Point o = contentOffset();
    // Clamped both ways into the new offset range.
    Point clamped{std::clamp(o.x, minOffset().x, maxOffset().x),
                  std::clamp(o.y, minOffset().y, maxOffset().y)};
    if (clamped != o) setContentOffset(clamped);
    layoutVisibleCells();
  }
  // Frames are already final. The recorded transition calls the completion after
  // kLayoutChangeSeconds, or at once with animations off.
  if (animated) {
    Animator::shared().record(this, "transition", "layout", kLayoutChangeSeconds, {},
                              std::move(completion));
  } else if (completion) {
    completion(true);
  }
}

// Counts come from the last computeLayout, not from the data source.
int CollectionView::numberOfItems(int section) const {
  if (section < 0 || section >= numberOfSections()) return 0;
  return static_cast<int>(frames_[static_cast<size_t>(section)].size());
}

// A bad section gives 0 items, so every row in it is invalid.
bool CollectionView::validItem(ItemPath ip) const {
  return ip.row >= 0 && ip.row < numberOfItems(ip.section);
}

Rect CollectionView::frameForItem(ItemPath ip) const {
  if (!validItem(ip)) return {};
  return frames_[static_cast<size_t>(ip.section)][static_cast<size_t>(ip.row)];
}

// Returns only visible cells; an off-screen item gives null.
std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(ItemPath ip) const {
  auto it = visible_.find(ip);
  return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const {
  std::vector<std::shared_ptr<CollectionViewCell>> out;
  for (auto& [ip, cell] : visible_) out.push_back(cell);
  return out;
}

std::vector<ItemPath> CollectionView::indexPathsForVisibleItems() const {
  std::vector<ItemPath> out;
  for (auto& [ip, cell] : visible_) out.push_back(ip);
  return out;
}

std::optional<ItemPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
  for (auto& [ip, c] : visible_)
    if (c.get() == &cell) return ip;
  return std::nullopt;
}

// Returns the first hit in section-then-row order, tested against the layout frames.
std::optional<ItemPath> CollectionView::indexPathForItemAtPoint(Point p) const {
  for (int s = 0; s < numberOfSections(); ++s)
    for (int i = 0; i < numberOfItems(s); ++i)
      if (frameForItem({s, i}).contains(p)) return ItemPath{s, i};
  return std::nullopt;
}

std::vector<ItemPath> CollectionView::indexPathsForSelectedItems() const { return selected_; }

// Changes the state and the visible cell only; no delegate is called.
void CollectionView::selectItem(ItemPath ip, bool) {
  if (!validItem(ip)) return;
  // Single selection drops the others first; the copy keeps the loop intact while deselectItem
  // changes selected_.
  if (!allowsMultipleSelection)
    for (auto old : std::vector<ItemPath>(selected_))
      if (old != ip) deselectItem(old, false);
  if (std::find(selected_.begin(), selected_.end(), ip) == selected_.end()) selected_.push_back(ip);
  if (auto cell = cellForItem(ip)) cell->setSelected(true);
}

void CollectionView::deselectItem(ItemPath ip, bool) {
  selected_.erase(std::remove(selected_.begin(), selected_.end(), ip), selected_.end());
  if (auto cell = cellForItem(ip)) cell->setSelected(false);
}

bool CollectionView::userSelectItem(ItemPath ip) {
  if (!allowsSelection || !validItem(ip)) return false;
  auto keepAlive = shared_from_this();
  auto dl = delegate_.lock();
  // The delegate may veto before anything changes.
  if (dl && !dl->shouldSelectItem(*this, ip)) return false;
  if (auto cell = cellForItem(ip)) {
    // The highlight pulses on and off, each step redrawing the cell.
    cell->setHighlighted(true);
    cell->setHighlighted(false);
  }
  bool wasSelected = std::find(selected_.begin(), selected_.end(), ip) != selected_.end();
  if (allowsMultipleSelection && wasSelected) {
    // A second tap on a selected item of a multiple selection deselects it.
    deselectItem(ip, false);
    if (dl) dl->didDeselectItem(*this, ip);
    return true;
  }
  // Unlike selectItem, the user path tells the delegate of each item it deselects.
  if (!allowsMultipleSelection)
    for (auto old : std::vector<ItemPath>(selected_))
      if (old != ip) {
        deselectItem(old, false);
        if (dl) dl->didDeselectItem(*this, old);
      }
  selectItem(ip, false);
  if (dl) dl->didSelectItem(*this, ip);
  return true;
}

// The layout's proposal is clamped to the scrollable range.
Point CollectionView::targetContentOffsetForDrag(Point proposed, Point velocity) {
  Point p = layout_->targetContentOffset(*this, proposed, velocity);
  return {std::clamp(p.x, minOffset().x, maxOffset().x),
          std::clamp(p.y, minOffset().y, maxOffset().y)};
}

void CollectionView::setFrame(Rect f) {
  Rect old = frame();
  ScrollView::setFrame(f);
  // Only a size change recomputes; a move keeps the frames.
  if (loaded_ && old.size != f.size) {
    computeLayout();
    layoutVisibleCells();
  }
}

void CollectionView::layoutSubviews() {
  if (!loaded_ && dataSource_.lock()) reloadData();
  ScrollView::layoutSubviews();
}

void CollectionView::describeProperties(std::vector<std::string>& out) const {
  // Item counts per section, such as items=[3,0,5].
  std::string items = "items=[";
  for (int s = 0; s < numberOfSections(); ++s)
    items += (s ? "," : "") + std::to_string(numberOfItems(s));
  out.push_back(items + "]");
  if (layout_->scrollDirection == ScrollDirection::Horizontal) out.push_back("horizontal");
  for (const auto& ip : selected_)
    out.push_back("selected=" + std::to_string(ip.section) + "." + std::to_string(ip.row));
  if (!scrollEnabled) out.push_back("noScroll");
  ScrollView::describeProperties(out);
}

// ---- collection screen

CollectionViewController::CollectionViewController(std::shared_ptr<CollectionViewFlowLayout> layout)
    : layout_(std::move(layout)) {}

void CollectionViewController::loadView() {
  auto cv = std::make_shared<CollectionView>(Screen::bounds(), layout_);
  cv->setBackgroundColor(Color::black());
  // Wired only when the controller subclass implements that interface; otherwise left unset.
  if (auto ds = std::dynamic_pointer_cast<CollectionViewDataSource>(shared_from_this()))
    cv->setDataSource(ds);
  if (auto dl = std::dynamic_pointer_cast<CollectionViewDelegate>(shared_from_this()))
    cv->setCollectionDelegate(dl);
  setView(cv);
}

// Null if the view is not a CollectionView.
std::shared_ptr<CollectionView> CollectionViewController::collectionView() {
  return std::dynamic_pointer_cast<CollectionView>(view());
}

}  // namespace ql::ui
