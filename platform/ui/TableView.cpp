/*
 * Implements table cells and the table itself. A cell creates its labels and image view lazily
 * inside its content view and lays them out by style. The table's computeGeometry asks the data
 * source and delegate for counts, heights and titles, and records the y position of each section,
 * row, header and footer. layoutVisibleCells uses that geometry to keep cells only for rows that
 * cross the visible rectangle; it asks the data source for missing cells and recycles the others
 * into a pool keyed by reuse identifier, and header and footer views are handled the same way.
 * Nothing is built until reloadData sets loaded_, which layoutSubviews does once a data source is
 * set. Row edits re-key the visible cells before recomputing, and the user* methods simulate taps,
 * swipes and index touches together with their delegate calls.
 */
#include "platform/ui/TableView.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/ui/Animation.h"

namespace ql::ui {

// ---- cell

TableViewCell::TableViewCell(CellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, Screen::bounds().width(), 44}),
      reuseIdentifier_(std::move(reuseIdentifier)),
      style_(style),
      contentView_(View::make(bounds())) {
  // The cell starts screen-wide and 44 tall; the content view matches those bounds until
  // layoutSubviews narrows it for an accessory.
  addSubview(contentView_);
}

std::shared_ptr<Label> TableViewCell::textLabel() {
  // Created on first access and added to the content view, with a layout requested so it gets a
  // frame.
  if (!text_) {
    text_ = std::make_shared<Label>();
    contentView_->addSubview(text_);
    setNeedsLayout();
  }
  return text_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
  // Default-style cells have no detail label and get null. Subtitle uses a 12-point font; the
  // other styles use 17.
  if (style_ == CellStyle::Default) return nullptr;
  if (!detail_) {
    detail_ = std::make_shared<Label>();
    detail_->font = Font::system(style_ == CellStyle::Subtitle ? 12 : 17);
    detail_->textColor = Color::hex("#8e8e93");
    contentView_->addSubview(detail_);
    setNeedsLayout();
  }
  return detail_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
  if (!image_) {
    image_ = std::make_shared<ImageView>();
    contentView_->addSubview(image_);
    setNeedsLayout();
  }
  return image_;
}

void TableViewCell::setSelected(bool s, bool) {
  // Stores the flag and requests a redraw; the animated flag is not used.
  selected_ = s;
  setNeedsDisplay();
}

void TableViewCell::setHighlighted(bool h, bool) {
  highlighted_ = h;
  setNeedsDisplay();
}

void TableViewCell::layoutSubviews() {
  // Any accessory type or view reserves 33 points on the right. For width 320 with a disclosure,
  // the content view is 287 wide and an accessory view starts at x 292.
  double accessory = accessoryType != AccessoryType::None || accessoryView ? 33 : 0;
  contentView_->setFrame({0, 0, width() - accessory, height()});
  if (accessoryView)
    accessoryView->setFrame({width() - accessory + 5, (height() - accessoryView->height()) / 2,
                             accessoryView->width(), accessoryView->height()});
  double x = 15;
  if (image_ && image_->image()) {
    Size s = image_->image()->size();
    image_->setFrame({15, (height() - s.height) / 2, s.width, s.height});
    // Text starts at 15, or after the image plus a 15 margin; a 29-wide image gives x 59 and, at
    // content width 287, a text width of 213.
    x = 15 + s.width + 15;
  }
  double w = contentView_->width() - x - 15;
  // Subtitle with both labels stacks the title (20 tall, ending at the middle) over the detail (16
  // tall); at height 44 they sit at y 2 and y 22. Other styles give both labels the full height,
  // with the detail right-aligned.
  if (style_ == CellStyle::Subtitle && text_ && detail_) {
    text_->setFrame({x, height() / 2 - 20, w, 20});
    detail_->setFrame({x, height() / 2, w, 16});
  } else {
    if (text_) text_->setFrame({x, 0, w, height()});
    if (detail_) {
      detail_->alignment = TextAlignment::Right;
      detail_->setFrame({x, 0, w, height()});
    }
  }
  View::layoutSubviews();
}

void TableViewCell::describeProperties(std::vector<std::string>& out) const {
  // Cell-specific entries come before the base view's properties.
  if (!reuseIdentifier_.empty()) out.push_back("id=" + reuseIdentifier_);
  if (accessoryType == AccessoryType::DisclosureIndicator) out.push_back("disclosure");
  if (accessoryType == AccessoryType::Checkmark) out.push_back("checkmark");
  if (selected_) out.push_back("selected");
  View::describeProperties(out);
}

// ---- table

TableView::TableView(Rect frame, Style style) : ScrollView(frame), style_(style) {}

void TableView::setTableHeaderView(View::Ptr v) {
  // The old header is detached. Once loaded, the geometry is recomputed because the rows start
  // below the header's height.
  if (header_) header_->removeFromSuperview();
  header_ = std::move(v);
  if (header_) addSubview(header_);
  if (loaded_) {
    computeGeometry();
    layoutVisibleCells();
  }
}

void TableView::setTableFooterView(View::Ptr v) {
  if (footer_) footer_->removeFromSuperview();
  footer_ = std::move(v);
  if (footer_) addSubview(footer_);
  if (loaded_) {
    computeGeometry();
    layoutVisibleCells();
  }
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
  // Pops the most recently pooled cell, or null for an unknown or empty identifier. Selection and
  // highlight are reset before prepareForReuse, so a reused cell starts plain.
  auto it = reusePool_.find(identifier);
  if (it == reusePool_.end() || it->second.empty()) return nullptr;
  auto cell = it->second.back();
  it->second.pop_back();
  cell->setSelected(false, false);
  cell->setHighlighted(false, false);
  cell->prepareForReuse();
  return cell;
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
  cell->removeFromSuperview();
  // Cells without an identifier are detached and dropped, not pooled.
  if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::computeGeometry() {
  auto ds = dataSource_.lock();
  auto dl = delegate_.lock();
  sections_.clear();
  double y = header_ ? header_->height() : 0;
  // Negative counts are treated as 0, and a missing data source gives no sections.
  int count = ds ? std::max(0, ds->numberOfSections(*this)) : 0;
  for (int s = 0; s < count; ++s) {
    SectionGeometry g;
    g.headerTitle = ds->titleForHeader(*this, s);
    g.footerTitle = ds->titleForFooter(*this, s);
    // Height order: the delegate, then the table property, then automatic. A negative value at
    // each step falls through to the next.
    double hh = dl ? dl->heightForHeader(*this, s) : -1;
    if (hh < 0) hh = sectionHeaderHeight;
    // Automatic is 22 when there is a title or, with a delegate, a header view shown from the
    // previous pass; otherwise 0. For example, a 100-tall header view and one titled section with
    // two 44 rows give a header at 100 (22 tall), rows at 122 and 166, and a footer at 210 (0
    // tall).
    if (hh < 0) hh = g.headerTitle || (dl && headerViews_.count(s)) ? 22 : 0;
    g.headerY = y;
    g.headerH = hh;
    y += hh;
    int rows = std::max(0, ds->numberOfRows(*this, s));
    for (int r = 0; r < rows; ++r) {
      double h = dl ? dl->heightForRow(*this, {s, r}) : -1;
      if (h < 0) h = rowHeight;
      g.rowY.push_back(y);
      g.rowH.push_back(h);
      y += h;
    }
    double fh = dl ? dl->heightForFooter(*this, s) : -1;
    if (fh < 0) fh = sectionFooterHeight;
    if (fh < 0) fh = g.footerTitle ? 22 : 0;
    g.footerY = y;
    g.footerH = fh;
    y += fh;
    sections_.push_back(std::move(g));
  }
  // The table footer goes after the last section and the table header stays at 0; the content is
  // as wide as the table.
  if (footer_) {
    footer_->setFrame({0, y, width(), footer_->height()});
    y += footer_->height();
  }
  if (header_) header_->setFrame({0, 0, width(), header_->height()});
  setContentSize({width(), y});
}

void TableView::layoutVisibleCells() {
  // Does nothing before reloadData. Cells whose row still exists and crosses the visible rectangle
  // are kept; all others go to the pool.
  if (!loaded_) return;
  auto ds = dataSource_.lock();
  auto dl = delegate_.lock();
  Rect visibleRect{contentOffset().x, contentOffset().y, width(), height()};
  std::map<IndexPath, std::shared_ptr<TableViewCell>> keep;
  for (auto& [ip, cell] : visible_) {
    if (validRow(ip) && rectForRow(ip).intersects(visibleRect))
      keep[ip] = cell;
    else
      enqueue(cell);
  }
  visible_ = std::move(keep);
  for (int s = 0; s < numberOfSections(); ++s) {
    const auto& g = sections_[s];
    // Section headers and footers that show.
    auto place = [&](std::map<int, View::Ptr>& views, bool header, double y, double h,
                     const std::optional<std::string>& title) {
      // A zero-height or off-screen header or footer view is removed. When shown, the delegate's
      // view is preferred, else a box is built holding a title label; with neither, nothing is
      // placed.
      bool shows = h > 0 && Rect{0, y, width(), h}.intersects(visibleRect);
      auto it = views.find(s);
      if (!shows) {
        if (it != views.end()) {
          it->second->removeFromSuperview();
          views.erase(it);
        }
        return;
      }
      if (it == views.end()) {
        View::Ptr v =
            dl ? (header ? dl->viewForHeader(*this, s) : dl->viewForFooter(*this, s)) : nullptr;
        if (!v && title) {
          auto label = std::make_shared<Label>();
          label->text = *title;
          label->font = Font::boldSystem(14);
          auto box = View::make();
          box->setBackgroundColor(Color::hex("#f7f7f7"));
          box->addSubview(label);
          label->setFrame({15, 0, width() - 30, h});
          v = box;
        }
        if (!v) return;
        it = views.emplace(s, v).first;
        addSubview(v);
      }
      it->second->setFrame({0, y, width(), h});
    };
    place(headerViews_, true, g.headerY, g.headerH, g.headerTitle);
    place(footerViews_, false, g.footerY, g.footerH, g.footerTitle);
    for (size_t r = 0; r < g.rowY.size(); ++r) {
      IndexPath ip{s, static_cast<int>(r)};
      Rect rr = rectForRow(ip);
      if (!rr.intersects(visibleRect)) continue;
      auto it = visible_.find(ip);
      if (it == visible_.end()) {
        // A null cell is logged and skipped; the row stays empty until a later pass asks again.
        auto cell = ds ? ds->cellForRow(*this, ip) : nullptr;
        if (!cell) {
          QL_LOGE("the data source gave no cell for row {} of section {}", ip.row, ip.section);
          continue;
        }
        it = visible_.emplace(ip, cell).first;
        // Index 0 puts cells beneath the header and footer views, which are added on top.
        insertSubview(cell, 0);
        // The selection is restored from selected_, because pooled cells were reset on dequeue.
        cell->setSelected(selected_ && *selected_ == ip, false);
        cell->setFrame(rr);
        if (dl) dl->willDisplayCell(*this, *cell, ip);
      }
      // Existing cells are reframed on every pass, since edits can shift row positions.
      it->second->setFrame(rr);
    }
  }
}

void TableView::reloadData() {
  // Recycles every cell, drops the header and footer views, clears the selection and any pending
  // delete, then recomputes. An offset past the new maximum is pulled back; for example, 500 with
  // a maximum of 300 becomes 300.
  loaded_ = true;
  for (auto& [ip, cell] : visible_) enqueue(cell);
  visible_.clear();
  for (auto& [s, v] : headerViews_) v->removeFromSuperview();
  for (auto& [s, v] : footerViews_) v->removeFromSuperview();
  headerViews_.clear();
  footerViews_.clear();
  selected_.reset();
  deleting_.reset();
  computeGeometry();
  Point o = contentOffset();
  Point clamped{o.x, std::min(o.y, maxOffset().y)};
  if (clamped != o) setContentOffset(clamped);
  layoutVisibleCells();
}

void TableView::reloadRows(const std::vector<IndexPath>& rows, RowAnimation a) {
  // Only records the animation. The listed rows that are visible are recycled so the next pass
  // asks the data source for fresh cells; off-screen rows need nothing.
  lastRowAnimation = a;
  computeGeometry();
  for (const auto& ip : rows) {
    auto it = visible_.find(ip);
    if (it == visible_.end()) continue;
    enqueue(it->second);
    visible_.erase(it);
  }
  layoutVisibleCells();
}

void TableView::reloadSections(const std::vector<int>& sections, RowAnimation a) {
  lastRowAnimation = a;
  computeGeometry();
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (std::find(sections.begin(), sections.end(), it->first.section) != sections.end()) {
      enqueue(it->second);
      it = visible_.erase(it);
    } else {
      ++it;
    }
  }
  for (int s : sections) {
    // Cached header views of the reloaded sections are dropped so they are rebuilt.
    if (auto h = headerViews_.find(s); h != headerViews_.end()) {
      h->second->removeFromSuperview();
      headerViews_.erase(h);
    }
  }
  layoutVisibleCells();
}

void TableView::deleteRows(const std::vector<IndexPath>& rows, RowAnimation a) {
  lastRowAnimation = a;
  auto ds = dataSource_.lock();
  // The data source must already have dropped exactly these rows.
  std::map<int, int> removed;
  // For each section, the data source's new count must equal the old count minus the rows deleted
  // there; for example, 5 rows with {0,1} and {0,3} deleted must now report 3. Any mismatch, a
  // missing data source or an unknown section triggers a full reload instead.
  for (const auto& ip : rows) ++removed[ip.section];
  for (auto [s, n] : removed) {
    if (!ds || s >= numberOfSections() || ds->numberOfRows(*this, s) != numberOfRows(s) - n) {
      QL_LOGE("inconsistent delete in section {}: reloading the table", s);
      reloadData();
      return;
    }
  }
  std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
  for (auto& [ip, cell] : visible_) {
    if (std::find(rows.begin(), rows.end(), ip) != rows.end()) {
      enqueue(cell);
      continue;
    }
    // Surviving cells move up by the number of deleted rows above them in the same section:
    // deleting rows 1 and 3 moves row 4 to row 2.
    int shift = static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const IndexPath& d) {
      return d.section == ip.section && d.row < ip.row;
    }));
    moved[{ip.section, ip.row - shift}] = cell;
  }
  visible_ = std::move(moved);
  if (selected_ && std::find(rows.begin(), rows.end(), *selected_) != rows.end()) selected_.reset();
  deleting_.reset();
  computeGeometry();
  layoutVisibleCells();
}

void TableView::insertRows(const std::vector<IndexPath>& rows, RowAnimation a) {
  lastRowAnimation = a;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
  for (auto& [ip, cell] : visible_) {
    // Each visible row moves down by the inserted rows at or above its index in the same section:
    // inserting row 2 moves row 2 to 3 and leaves row 1 in place.
    int shift = static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const IndexPath& d) {
      return d.section == ip.section && d.row <= ip.row;
    }));
    moved[{ip.section, ip.row + shift}] = cell;
  }
  visible_ = std::move(moved);
  computeGeometry();
  layoutVisibleCells();
}

int TableView::numberOfRows(int section) const {
  // Reads the cached geometry, not the data source; an out-of-range section gives 0.
  if (section < 0 || section >= numberOfSections()) return 0;
  return static_cast<int>(sections_[section].rowY.size());
}

bool TableView::validRow(IndexPath ip) const {
  return ip.section >= 0 && ip.section < numberOfSections() && ip.row >= 0 &&
         ip.row < numberOfRows(ip.section);
}

Rect TableView::rectForRow(IndexPath ip) const {
  // An invalid row gives an empty rectangle.
  if (!validRow(ip)) return {};
  const auto& g = sections_[ip.section];
  return {0, g.rowY[ip.row], width(), g.rowH[ip.row]};
}

Rect TableView::rectForHeader(int section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  return {0, sections_[section].headerY, width(), sections_[section].headerH};
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
  std::vector<std::shared_ptr<TableViewCell>> out;
  // Ordered by index path, section first, because visible_ is a map.
  for (auto& [ip, cell] : visible_) out.push_back(cell);
  return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
  std::vector<IndexPath> out;
  for (auto& [ip, cell] : visible_) out.push_back(ip);
  return out;
}

std::shared_ptr<TableViewCell> TableView::cellForRow(IndexPath ip) const {
  auto it = visible_.find(ip);
  return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
  // Matches by object identity; a cell that is not on screen gives nothing.
  for (auto& [ip, c] : visible_)
    if (c.get() == &cell) return ip;
  return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
  // Scans every row in content coordinates and returns the first whose rectangle contains the
  // point.
  for (int s = 0; s < numberOfSections(); ++s)
    for (int r = 0; r < numberOfRows(s); ++r)
      if (rectForRow({s, r}).contains(p)) return IndexPath{s, r};
  return std::nullopt;
}

View::Ptr TableView::headerViewForSection(int section) const {
  auto it = headerViews_.find(section);
  return it == headerViews_.end() ? nullptr : it->second;
}

void TableView::selectRow(IndexPath ip, bool animated, ScrollPosition pos) {
  // selected_ is kept even when the row is off screen, so layoutVisibleCells marks its cell as
  // selected once it is created.
  if (!validRow(ip)) return;
  if (selected_)
    if (auto old = cellForRow(*selected_)) old->setSelected(false, animated);
  selected_ = ip;
  if (auto cell = cellForRow(ip)) cell->setSelected(true, animated);
  if (pos != ScrollPosition::None) scrollToRow(ip, pos, animated);
}

void TableView::deselectRow(IndexPath ip, bool animated) {
  // selected_ is cleared only when it matches ip. An animated deselect is also recorded with the
  // Animator for 0.25.
  if (selected_ && *selected_ == ip) selected_.reset();
  if (auto cell = cellForRow(ip)) {
    cell->setSelected(false, animated);
    if (animated) Animator::shared().record(cell.get(), "deselect", "", 0.25, {}, {});
  }
}

bool TableView::scrollToRow(IndexPath ip, ScrollPosition pos, bool animated) {
  if (!validRow(ip)) {
    QL_LOGE("refused: no row {} in section {}", ip.row, ip.section);
    return false;
  }
  lastScrollToRow = std::make_pair(ip, pos);
  Rect r = rectForRow(ip);
  double y = contentOffset().y;
  // Top aligns the row's top, Middle centers the row, Bottom aligns its bottom, and None scrolls
  // only when the row is partly hidden. For a row at 440, 44 tall, in a 400-tall view, Middle
  // gives 262 and Bottom gives 84, both then clamped.
  switch (pos) {
    case ScrollPosition::Top:
      y = r.y();
      break;
    case ScrollPosition::Middle:
      y = r.midY() - height() / 2;
      break;
    case ScrollPosition::Bottom:
      y = r.maxY() - height();
      break;
    case ScrollPosition::None:
      if (r.y() < y)
        y = r.y();
      else if (r.maxY() > y + height())
        y = r.maxY() - height();
      break;
  }
  y = std::clamp(y, minOffset().y, maxOffset().y);
  setContentOffset({contentOffset().x, y}, animated);
  return true;
}

bool TableView::userSelectRow(IndexPath ip) {
  if (!allowsSelection || !validRow(ip)) return false;
  // Holds the table so a delegate callback that drops the last reference cannot destroy it
  // mid-call.
  auto keep = shared_from_this();
  auto dl = delegate_.lock();
  if (dl && !dl->shouldHighlightRow(*this, ip)) return false;
  if (auto cell = cellForRow(ip)) {
    // Highlight is switched on and off so the cell's hook sees a press.
    cell->setHighlighted(true, false);
    cell->setHighlighted(false, false);
  }
  // Reselecting the same row sends didSelect again without a deselect.
  if (selected_ && *selected_ != ip) {
    auto old = *selected_;
    deselectRow(old, false);
    if (dl) dl->didDeselectRow(*this, old);
  }
  selectRow(ip, false);
  if (dl) dl->didSelectRow(*this, ip);
  return true;
}

std::optional<std::string> TableView::userSwipeRow(IndexPath ip) {
  auto ds = dataSource_.lock();
  auto dl = delegate_.lock();
  // The row needs a data source that allows editing, and a delegate style of Delete (without a
  // delegate it is allowed); the row is then recorded as showing delete.
  if (!ds || !validRow(ip) || !ds->canEditRow(*this, ip)) return std::nullopt;
  if (dl && dl->editingStyleForRow(*this, ip) != EditingStyle::Delete) return std::nullopt;
  deleting_ = ip;
  return dl ? dl->titleForDeleteConfirmation(*this, ip) : std::string("删除");
}

bool TableView::userConfirmDelete() {
  auto ds = dataSource_.lock();
  if (!ds || !deleting_) return false;
  IndexPath ip = *deleting_;
  // The pending delete is cleared before the commit; the data source's commit is the only place
  // the rows change here.
  deleting_.reset();
  auto keep = shared_from_this();
  ds->commitEditingStyle(*this, EditingStyle::Delete, ip);
  return true;
}

std::vector<std::string> TableView::sectionIndexTitles() {
  auto ds = dataSource_.lock();
  return ds ? ds->sectionIndexTitles(*this) : std::vector<std::string>{};
}

std::optional<int> TableView::userTouchIndexTitle(int index) {
  auto titles = sectionIndexTitles();
  auto ds = dataSource_.lock();
  // An out-of-range index, or a section the data source maps outside the table, gives nothing;
  // otherwise the section header is scrolled to the top, clamped.
  if (!ds || index < 0 || index >= static_cast<int>(titles.size())) return std::nullopt;
  int section = ds->sectionForSectionIndexTitle(*this, titles[index], index);
  if (section < 0 || section >= numberOfSections()) return std::nullopt;
  double y = std::clamp(rectForHeader(section).y(), minOffset().y, maxOffset().y);
  setContentOffset({contentOffset().x, y});
  return section;
}

std::vector<std::pair<IndexPath, std::shared_ptr<TableViewCell>>> TableView::buildEveryRow() {
  std::vector<std::pair<IndexPath, std::shared_ptr<TableViewCell>>> out;
  auto ds = dataSource_.lock();
  if (!ds) return out;
  // Loads first if needed. Visible rows reuse their cells, and other rows are built from the data
  // source, framed and laid out, but never added as subviews or to visible_; null cells stay in
  // the result.
  if (!loaded_) reloadData();
  for (int s = 0; s < numberOfSections(); ++s)
    for (int r = 0; r < numberOfRows(s); ++r) {
      if (auto c = cellForRow({s, r})) {
        out.emplace_back(IndexPath{s, r}, c);
        continue;
      }
      auto cell = ds->cellForRow(*this, {s, r});
      if (cell) {
        cell->setFrame(rectForRow({s, r}));
        cell->layoutIfNeeded();
      }
      out.emplace_back(IndexPath{s, r}, cell);
    }
  return out;
}

void TableView::setFrame(Rect f) {
  Rect old = frame();
  ScrollView::setFrame(f);
  // Recomputes only after loading and only on a size change, since frames depend on the table's
  // width.
  if (loaded_ && old.size != f.size) {
    computeGeometry();
    layoutVisibleCells();
  }
}

void TableView::layoutSubviews() {
  // The first layout with a live data source performs the initial reload.
  if (!loaded_ && dataSource_.lock()) reloadData();
  ScrollView::layoutSubviews();
}

void TableView::describeProperties(std::vector<std::string>& out) const {
  if (style_ == Style::Grouped) out.push_back("grouped");
  std::string rows = "rows=[";
  // Lists the row count of each section, for example "rows=[3,0]".
  for (int s = 0; s < numberOfSections(); ++s)
    rows += (s ? "," : "") + std::to_string(numberOfRows(s));
  out.push_back(rows + "]");
  if (selected_)
    out.push_back("selected=" + std::to_string(selected_->section) + "." +
                  std::to_string(selected_->row));
  ScrollView::describeProperties(out);
}

}  // namespace ql::ui
