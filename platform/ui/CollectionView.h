#pragma once
// The collection view: items of sections placed by a flow layout (item size, section insets,
// item and line spacing, scroll direction, a target-offset hook), cells made from classes
// registered per reuse identifier and only for the items the frame and offset show, reuse,
// reload, selection and a layout change. The collection screen holds one as its view.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace ql::ui {

class CollectionView;

// An item's place: `row` is the item within its section (the table's index path).
using ItemPath = IndexPath;

enum class ScrollDirection { Vertical, Horizontal };

// How long an animated layout change runs on the loop's clock.
inline constexpr double kLayoutChangeSeconds = 0.3;

// The flow layout. Items follow each other along a line (a row when scrolling vertically, a
// column when scrolling horizontally) as long as they fit between the section insets, spaced by
// at least the item spacing; lines are spaced by the line spacing. When a line holds several
// items, the room left over is spread between them, and every line of a section keeps the spacing
// of a full line, so items line up across lines. A line of one item sits at the leading inset.
class CollectionViewFlowLayout {
 public:
  virtual ~CollectionViewFlowLayout() = default;
  Size itemSize{50, 50};
  EdgeInsets sectionInset;
  double minimumInteritemSpacing = 10;
  double minimumLineSpacing = 10;
  ScrollDirection scrollDirection = ScrollDirection::Vertical;
  // Whether the layout is computed again when the view's size changes.
  bool invalidatesOnBoundsChange = false;

  // Where a user's scroll comes to rest; the platform's answer keeps the proposed offset.
  virtual Point targetContentOffset(const CollectionView&, Point proposed, Point /*velocity*/) {
    return proposed;
  }

  // The frames of the items of every section in a view of `viewSize`, and the content size.
  struct Result {
    std::vector<std::vector<Rect>> frames;
    Size contentSize;
  };
  Result compute(const std::vector<int>& itemsPerSection, Size viewSize) const;
};

class CollectionViewCell : public View {
 public:
  explicit CollectionViewCell(Rect frame = {});
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  View::Ptr contentView() const { return contentView_; }
  View::Ptr backgroundView, selectedBackgroundView;
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool s);
  bool isHighlighted() const { return highlighted_; }
  // The highlight hook screens animate.
  virtual void setHighlighted(bool h);
  // Called when the cell is handed out again by a dequeue.
  virtual void prepareForReuse() {}

  void setFrame(Rect f) override;
  std::string className() const override { return "CollectionViewCell"; }
  void describeProperties(std::vector<std::string>& out) const override;

 private:
  friend class CollectionView;
  std::string reuseIdentifier_;
  View::Ptr contentView_;
  bool selected_ = false, highlighted_ = false;
};

class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual int numberOfSections(CollectionView&) { return 1; }
  virtual int numberOfItems(CollectionView&, int section) = 0;
  virtual std::shared_ptr<CollectionViewCell> cellForItem(CollectionView&, ItemPath) = 0;
};

class CollectionViewDelegate : public ScrollViewDelegate {
 public:
  virtual bool shouldSelectItem(CollectionView&, ItemPath) { return true; }
  virtual void didSelectItem(CollectionView&, ItemPath) {}
  virtual void didDeselectItem(CollectionView&, ItemPath) {}
  virtual void willDisplayCell(CollectionView&, CollectionViewCell&, ItemPath) {}
};

class CollectionView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
  CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout);

  void setDataSource(const std::shared_ptr<CollectionViewDataSource>& d) { dataSource_ = d; }
  void setCollectionDelegate(const std::shared_ptr<CollectionViewDelegate>& d) {
    delegate_ = d;
    setDelegate(d);
  }
  std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  std::shared_ptr<CollectionViewDelegate> collectionDelegate() const { return delegate_.lock(); }

  std::shared_ptr<CollectionViewFlowLayout> collectionViewLayout() const { return layout_; }
  // Swaps the layout: every item takes its place in the new one (at once; an animated change
  // is recorded and its completion runs after kLayoutChangeSeconds).
  void setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout, bool animated,
                               std::function<void(bool)> completion = {});

  // Cell classes per reuse identifier.
  template <class T>
  void registerClass(const std::string& identifier) {
    registerCell(identifier, [] { return std::make_shared<T>(); });
  }
  void registerCell(const std::string& identifier, CellFactory factory);
  // A cell that left the screen, else a new one of the registered class; none (with an ERROR
  // line) for an identifier never registered.
  std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier,
                                                          ItemPath ip);

  void reloadData();
  void reloadItems(const std::vector<ItemPath>& items);

  int numberOfSections() const { return static_cast<int>(frames_.size()); }
  int numberOfItems(int section) const;
  Rect frameForItem(ItemPath ip) const;
  std::shared_ptr<CollectionViewCell> cellForItem(ItemPath ip) const;
  std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
  std::vector<ItemPath> indexPathsForVisibleItems() const;
  std::optional<ItemPath> indexPathForCell(const CollectionViewCell& cell) const;
  std::optional<ItemPath> indexPathForItemAtPoint(Point p) const;

  bool allowsSelection = true;
  bool allowsMultipleSelection = false;
  std::vector<ItemPath> indexPathsForSelectedItems() const;
  // In code: no delegate call.
  void selectItem(ItemPath ip, bool animated);
  void deselectItem(ItemPath ip, bool animated);
  // A user's tap on an item (the test drivers call this).
  bool userSelectItem(ItemPath ip);

  void setFrame(Rect f) override;
  void layoutSubviews() override;
  std::string className() const override { return "CollectionView"; }
  void describeProperties(std::vector<std::string>& out) const override;

 protected:
  void contentOffsetDidChange() override { layoutVisibleCells(); }
  Point targetContentOffsetForDrag(Point proposed, Point velocity) override;

 private:
  void computeLayout();
  void layoutVisibleCells();
  void enqueue(const std::shared_ptr<CollectionViewCell>& cell);
  bool validItem(ItemPath ip) const;

  std::shared_ptr<CollectionViewFlowLayout> layout_;
  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::weak_ptr<CollectionViewDelegate> delegate_;
  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> reusePool_;
  std::vector<std::vector<Rect>> frames_;
  std::map<ItemPath, std::shared_ptr<CollectionViewCell>> visible_;
  std::vector<ItemPath> selected_;
  bool loaded_ = false;
};

// The collection screen: its root view is a collection view with the layout it was made with;
// a screen that is the collection's data source or delegate is wired as such when it loads.
class CollectionViewController : public ViewController {
 public:
  explicit CollectionViewController(std::shared_ptr<CollectionViewFlowLayout> layout);
  // The collection view (loads the screen's view).
  std::shared_ptr<CollectionView> collectionView();
  void loadView() override;
  std::string screenName() const override { return "CollectionViewController"; }

 private:
  std::shared_ptr<CollectionViewFlowLayout> layout_;
};

}  // namespace ql::ui
