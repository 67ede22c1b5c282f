#pragma once
// The day pager of a class album: one card per day along the bottom of the root screen, each a
// day page shrunk to 142 x 254. A tap on a card opens its day full screen with the genie effect;
// the root screen's back closes it again. Scrolling past the oldest card asks the server for the
// next older day. The counts a page shows are the pager's own records, shared with the page.
// Main loop only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/JsonFwd.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Gesture.h"
#include "store/ClassAlbumItem.h"

namespace ql {

class ClassAlbumCollectionCell;
class LoginedUser;

// Cards along the bottom: 142 x 254, scrolling sideways.
class ClassAlbumSmallLayout : public ui::CollectionViewFlowLayout {
 public:
  ClassAlbumSmallLayout();
};

// One day per screen, snapping to the nearest day.
class ClassAlbumLargeLayout : public ui::CollectionViewFlowLayout {
 public:
  ClassAlbumLargeLayout();
  ui::Point targetContentOffset(const ui::CollectionView& view, ui::Point proposed,
                                ui::Point velocity) override;
  // The snap: among the cell frames, the one whose centre x lies nearest to the middle of the
  // proposed row moves the proposed offset by that difference; y is kept.
  static ui::Point snap(ui::Point proposed, double rowWidth, const std::vector<ui::Rect>& cells);
};

class ClassAlbumCollection : public ui::CollectionViewController,
                             public ui::CollectionViewDataSource,
                             public ui::CollectionViewDelegate,
                             public ui::GestureRecognizerDelegate {
 public:
  using Counts = std::map<std::string, std::shared_ptr<Json>>;
  static constexpr const char* kCellIdentifier = "classAlbumCollectionCell";
  static constexpr double kCardWidth = 142;
  static constexpr double kCardHeight = 254;
  static constexpr double kGenieSeconds = 0.4;
  static constexpr int kNextDayCount = 10;

  ClassAlbumCollection(std::shared_ptr<ui::CollectionViewFlowLayout> layout, std::string classId);
  static std::shared_ptr<ClassAlbumCollection> make(std::string classId);

  std::string classId;
  std::vector<std::string> dateArray;  // days "yyyy-MM-dd", newest first
  // Counts per day; none at all until the first list reply.
  std::shared_ptr<Counts> countDictionary;
  bool toBeExpandedFlag = true;  // cards shown (no day open)
  int bigTag = 0;                // the open day
  ui::Point contentOffset;       // the row's offset when the day opened
  bool isLoading = false;        // a next-day request outstanding

  // The card of a day, its frame in the row.
  static ui::Rect cardFrame(size_t index);
  // The page at an index when it is on screen.
  std::shared_ptr<ClassAlbumCollectionCell> pageAt(size_t index);
  void reload();

  // The stored entries of the class on a day "yyyy-MM-dd", newest first, with their praises and
  // comments (an unreadable day: none).
  std::vector<std::shared_ptr<ClassAlbumItem>> getClassAlbumListByDate(const std::string& day);
  void getPraiseAndComment(std::vector<std::shared_ptr<ClassAlbumItem>>& list);

  // A tap on a card opens its day; nothing while a day is open closes it.
  void changeLayout(const std::shared_ptr<ui::GestureRecognizer>& tap);
  void updateCellView();
  void updateNearCell(bool hidden);
  void loadNextDay();

  // The interactive switch between the cards and the one-day-per-screen layout: a vertical pan
  // on the row moves between them and the switch lands on a day by the large layout's snap.
  // Nothing installs it on its own; `gestureInit` does.
  struct Transition {
    std::shared_ptr<ui::CollectionViewFlowLayout> next;  // the layout the switch goes to
    double progress = 0;                                 // 0 (where it started) to 1
  };
  std::shared_ptr<ClassAlbumLargeLayout> largeLayout;  // made by `gestureInit` when none is set
  std::shared_ptr<ui::PanGestureRecognizer> panGestureRecognizer;
  void gestureInit();
  void startGesture();
  void stopGesture();
  void handlePan(ui::GestureRecognizer& g);
  void updatePositionData(ui::Point p, double progress);
  void updateWithProgress(double progress);
  void finishInteractiveTransition(double progress, double duration, bool success);
  void finishUpInteraction(bool success);
  // The switch under way, if any.
  const std::optional<Transition>& getTransitionLayout() const { return transition_; }
  static constexpr const char* kPopKey = "scale";

  // Collection.
  int numberOfItems(ui::CollectionView&, int section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView&, ui::ItemPath) override;
  void scrollViewDidScroll(ui::ScrollView&) override;
  // Gestures.
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& g) override;
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, ui::View&) override;
  bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&,
                                                      ui::GestureRecognizer&) override {
    return true;
  }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  bool prefersStatusBarHidden() const override { return true; }
  std::string screenName() const override { return "ClassAlbumCollection"; }

 private:
  void configure(ClassAlbumCollectionCell& page, size_t index);
  void nextDayAnswered(bool ok, const std::optional<Json>& reply);
  std::shared_ptr<ClassAlbumCollectionCell> openPage();

  void resetPopAnimation(const std::shared_ptr<ui::View>& view);
  void endTransition(bool finish);

  std::shared_ptr<LoginedUser> loginedUser_;
  std::shared_ptr<ui::CollectionViewFlowLayout> smallLayout_;  // the cards, given at creation
  std::optional<Transition> transition_;
  bool transitioningFlag_ = false;
  bool changedFlag_ = false;
  ui::Point initialPanPoint_;
  double targetY_ = 0;
};

}  // namespace ql
