#pragma once
// The common part of the teachers' and parents' tool grids: two columns of tiles over a grey
// background, no scrolling; a tap opens the tile's screen (chosen by its title), animated. When
// shown, the deck's gestures are on with this screen's view as the panning view.
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/ui/CollectionView.h"

namespace ql {

class HelperGridLayout;

class HelperGridController : public BaseViewController,
                             public ui::CollectionViewDataSource,
                             public ui::CollectionViewDelegate {
 public:
  struct Tile {
    std::string icon;
    std::string title;
  };

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int numberOfItems(ui::CollectionView&, int) override { return static_cast<int>(tiles().size()); }
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView&,
                                                      ui::ItemPath ip) override;
  void didSelectItem(ui::CollectionView&, ui::ItemPath ip) override;

  virtual std::vector<Tile> tiles() const = 0;
  // The screen a tile's title opens; none for an unknown title.
  virtual ui::ViewController::Ptr screenFor(const std::string& title) const = 0;

  const std::shared_ptr<HelperGridLayout>& layout() const { return layout_; }
  void openTile(const std::string& title);

 private:
  std::shared_ptr<HelperGridLayout> layout_;
};

// The views of a tool grid: the container and the grid of 2 × 80-point rows.
class HelperGridLayout {
 public:
  ui::View::Ptr m_InitView(const std::shared_ptr<HelperGridController>& controller);
  ui::View::Ptr containerView;
  std::shared_ptr<ui::CollectionView> collectionView;
};

}  // namespace ql
