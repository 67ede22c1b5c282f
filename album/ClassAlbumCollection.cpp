/*
 * Runs a class album's day pager, in which each day is a full-screen page scaled down to a card
 * along the bottom of the screen. The collection view asks `numberOfItems` and `cellForItem`, and
 * `configure` fills each page from `dateArray`, `countDictionary` and the stored entries of that
 * day. A tap on a card goes to `changeLayout`, which opens the day with `updateCellView`; calling
 * `changeLayout` with no recogniser closes it again with a genie animation. Scrolling past the
 * last card starts `loadNextDay`, and its reply appends a day and its counts. A pan installed by
 * `gestureInit` can also switch between the small and large layouts, with `toBeExpandedFlag`
 * recording which mode is current.
 */
#include "album/ClassAlbumCollection.h"

#include <cmath>
#include <limits>

#include "album/ClassAlbumCollectionCell.h"
#include "album/ClassAlbumTask.h"
#include "album/PhotoCell.h"
#include "foundation/DateUtils.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "store/ClassAlbumDao.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

ui::Rect screen() { return ui::Screen::bounds(); }
using platform::TimePoint;

// A day "yyyy-MM-dd" as the album holds days: its UTC midnight.
std::optional<TimePoint> parseDay(const std::string& day) {
  // A length other than 10 is turned away here, before any date parsing, so a partial or empty day
  // gives no date and therefore no entries.
  if (day.size() != 10) return std::nullopt;
  return DateUtils::string2DateUTC(day, "yyyy-MM-dd");
}

}  // namespace

ClassAlbumSmallLayout::ClassAlbumSmallLayout() {
  const double H = screen().height();
  itemSize = {ClassAlbumCollection::kCardWidth, ClassAlbumCollection::kCardHeight};
  // The top inset is the screen height less one card, which pushes the single row of cards to the
  // bottom edge: with H = 667 the cards start at y = 413.
  sectionInset = {H - ClassAlbumCollection::kCardHeight, 2, 0, 2};
  minimumInteritemSpacing = 10;
  minimumLineSpacing = 2;
  scrollDirection = ui::ScrollDirection::Horizontal;
  invalidatesOnBoundsChange = false;
}

ClassAlbumLargeLayout::ClassAlbumLargeLayout() {
  itemSize = screen().size;
  sectionInset = {};
  minimumInteritemSpacing = 10;
  minimumLineSpacing = 4;
  scrollDirection = ui::ScrollDirection::Horizontal;
  invalidatesOnBoundsChange = true;
}

// If `cells` is empty, `adjust` keeps its sentinel and the proposed offset comes back unchanged.
// Example: proposed x 100 and a row width of 375 put the middle at 287.5. Cells centred at 200 and
// 420 differ from it by -87.5 and 132.5, so the first one wins and x becomes 12.5.
ui::Point ClassAlbumLargeLayout::snap(ui::Point proposed, double rowWidth,
                                      const std::vector<ui::Rect>& cells) {
  double adjust = std::numeric_limits<double>::max();
  const double middle = proposed.x + rowWidth / 2;
  for (const auto& c : cells) {
    const double d = c.midX() - middle;
    if (std::abs(d) < std::abs(adjust)) adjust = d;
  }
  if (adjust == std::numeric_limits<double>::max()) return proposed;
  return {proposed.x + adjust, proposed.y};
}

ui::Point ClassAlbumLargeLayout::targetContentOffset(const ui::CollectionView& view,
                                                     ui::Point proposed, ui::Point) {
  // Only the cells that overlap the screen-sized row at the proposed offset take part in the snap,
  // so the result lands on a day that is visible there.
  const ui::Rect row{proposed.x, 0, view.width(), view.height()};
  std::vector<ui::Rect> cells;
  for (int i = 0; i < view.numberOfItems(0); ++i) {
    auto r = view.frameForItem({0, i});
    if (r.intersects(row)) cells.push_back(r);
  }
  return snap(proposed, view.width(), cells);
}

ClassAlbumCollection::ClassAlbumCollection(std::shared_ptr<ui::CollectionViewFlowLayout> layout,
                                           std::string id)
    : ui::CollectionViewController(layout), classId(std::move(id)), smallLayout_(layout) {}

std::shared_ptr<ClassAlbumCollection> ClassAlbumCollection::make(std::string classId) {
  return std::make_shared<ClassAlbumCollection>(std::make_shared<ClassAlbumSmallLayout>(),
                                                std::move(classId));
}

// The cell factory makes pages at card size; `configure` resizes and rescales them afterwards.
void ClassAlbumCollection::viewDidLoad() {
  ui::CollectionViewController::viewDidLoad();
  auto cv = collectionView();
  cv->registerCell(kCellIdentifier, [] {
    return ClassAlbumCollectionCell::make({0, 0, kCardWidth, kCardHeight});
  });
  cv->setBackgroundColor(ui::Color::clear());
  cv->setDataSource(self<ClassAlbumCollection>());
  cv->setCollectionDelegate(self<ClassAlbumCollection>());
  loginedUser_ = LoginedUser::getLoginedUser();
  // The pager starts in card mode with no day open. `configure` adds tap recognisers only while
  // this flag is set.
  toBeExpandedFlag = true;
}

void ClassAlbumCollection::viewWillAppear(bool) {
  // A screen built on the pager keeps the normal rate.
  collectionView()->decelerationRate =
      screenName() == "ClassAlbumCollection" ? ui::kDecelerationFast : ui::kDecelerationNormal;
}

// Gives a card's frame in content coordinates: a 2-point left margin, then a 144-point step (the
// card plus 2). Index 3 starts at x = 2 + 144 × 3 = 434, bottom-aligned at H − 254.
ui::Rect ClassAlbumCollection::cardFrame(size_t index) {
  return {2 + (kCardWidth + 2) * static_cast<double>(index), screen().height() - kCardHeight,
          kCardWidth, kCardHeight};
}

void ClassAlbumCollection::reload() { collectionView()->reloadData(); }

// Returns null when the item has no cell on screen, so callers must allow for a missing page.
std::shared_ptr<ClassAlbumCollectionCell> ClassAlbumCollection::pageAt(size_t index) {
  return std::dynamic_pointer_cast<ClassAlbumCollectionCell>(
      collectionView()->cellForItem({0, static_cast<int>(index)}));
}

int ClassAlbumCollection::numberOfItems(ui::CollectionView&, int) {
  return static_cast<int>(dateArray.size());
}

std::shared_ptr<ui::CollectionViewCell> ClassAlbumCollection::cellForItem(ui::CollectionView& cv,
                                                                          ui::ItemPath ip) {
  auto cell = cv.dequeueReusableCell(kCellIdentifier, ip);
  if (auto page = std::dynamic_pointer_cast<ClassAlbumCollectionCell>(cell))
    configure(*page, static_cast<size_t>(ip.row));
  return cell;
}

// The order of these steps matters. The record and `dayStr` have to be set before
// `initNavigationBar` and `initTopView`, because the title and the tab counts are read from them.
// `resetCell` runs with `isFullScreen` false, so a reused page that was open is shrunk back to a
// card.
void ClassAlbumCollection::configure(ClassAlbumCollectionCell& page, size_t index) {
  page.setTag(static_cast<int>(index));
  const std::string& day = dateArray.at(index);
  // Before any next-day reply, each page gets its own empty record, so its counts read "0" and its
  // own additions still work. Once records exist, a day without one gets null, and then its counts
  // stay "0" and additions are dropped.
  if (!countDictionary) {
    page.dictionary4Num = std::make_shared<Json>(Json::object());
  } else {
    auto it = countDictionary->find(day);
    // The page shares the pager's record object, so the page's `addToCount` changes the same
    // counts the pager keeps.
    page.dictionary4Num = it == countDictionary->end() ? nullptr : it->second;
  }
  page.dayStr = day;
  page.classId = classId;
  page.setTransform(ui::AffineTransform::identity());
  page.isFullScreen = false;
  page.resetCell();
  page.initNavigationBar();
  page.initTopView();
  page.classAlbumList = getClassAlbumListByDate(day);
  page.classAlbumTable->reloadData();
  page.setIndex(index, {kCardWidth, kCardHeight});
  page.setFrame(cardFrame(index));
  // One tap recogniser per page: a page handed out again keeps the one it has.
  bool hasTap = false;
  for (const auto& g : page.gestureRecognizers())
    if (std::dynamic_pointer_cast<ui::TapGestureRecognizer>(g)) hasTap = true;
  if (toBeExpandedFlag && !hasTap) {
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // The action holds the pager weakly, so a page that outlives the pager calls nothing.
    std::weak_ptr<ClassAlbumCollection> weak = self<ClassAlbumCollection>();
    tap->addAction([weak](ui::GestureRecognizer& g) {
      if (auto me = weak.lock())
        me->changeLayout(std::static_pointer_cast<ui::GestureRecognizer>(g.shared_from_this()));
    });
    tap->setDelegate(self<ClassAlbumCollection>());
    page.addGestureRecognizer(tap);
  }
  page.setHidden(false);
}

std::vector<std::shared_ptr<ClassAlbumItem>> ClassAlbumCollection::getClassAlbumListByDate(
    const std::string& day) {
  std::vector<std::shared_ptr<ClassAlbumItem>> list;
  auto date = parseDay(day);
  if (!date) return list;
  for (auto& item : ClassAlbumDao::findByClassIdAndDate(classId, date))
    list.push_back(std::make_shared<ClassAlbumItem>(std::move(item)));
  // The praise and comment flags depend on `loginedUser_`, which `viewDidLoad` sets.
  getPraiseAndComment(list);
  return list;
}

void ClassAlbumCollection::getPraiseAndComment(std::vector<std::shared_ptr<ClassAlbumItem>>& list) {
  // With no logged-in user, `me` is empty and neither flag can be set, so every entry reads as not
  // liked and not commented.
  const auto me = loginedUser_ ? loginedUser_->userId : std::nullopt;
  for (auto& e : list) {
    const auto& praises = e->praiseArray = ClassAlbumDao::findPraiseByTopId(e->uuid);
    e->likeCount = static_cast<int32_t>(praises->size());
    e->liked = false;
    for (const auto& p : *praises)
      if (me && p.replyUserId == me) e->liked = true;
    const auto& comments = e->commentArray = ClassAlbumDao::findCommentByTopId(e->uuid);
    e->commentCount = static_cast<int32_t>(comments->size());
    e->commented = false;
    for (const auto& c : *comments)
      if (me && c.replyUserId == me) e->commented = true;
  }
}

std::shared_ptr<ClassAlbumCollectionCell> ClassAlbumCollection::openPage() {
  return pageAt(static_cast<size_t>(bigTag));
}

// A non-null recogniser means a tap: it opens the tapped card's day, using the card's tag as
// `bigTag`. A null recogniser closes the open day. Each path returns early when the mode is
// already the one it would leave behind.
void ClassAlbumCollection::changeLayout(const std::shared_ptr<ui::GestureRecognizer>& tap) {
  if (tap) {
    if (!toBeExpandedFlag) return;  // a day is open: taps do nothing
    auto page = std::dynamic_pointer_cast<ClassAlbumCollectionCell>(tap->view());
    if (!page) return;
    toBeExpandedFlag = false;
    bigTag = page->tag();
    updateCellView();
    return;
  }
  if (toBeExpandedFlag) return;  // nothing open
  toBeExpandedFlag = true;
  // The neighbours that `updateCellView` hid are shown again before the shrink, so they are in
  // place when the card lands.
  updateNearCell(false);
  auto page = openPage();
  // When the open page is off screen, or is already no taller than a card, nothing is animated and
  // a reload rebuilds the row in card form.
  if (!page || page->frame().height() <= kCardHeight) {
    reload();
    return;
  }
  page->isFullScreen = false;
  platform::postNotification(PhotoCell::kDisableGestureNotification);
  const double H = screen().height();
  // The target is the card's slot in screen coordinates, which is the content x less the offset
  // saved on opening. With bigTag 3 and a saved offset of 300, x = 434 − 300 = 134.
  const ui::Rect to{2 + (kCardWidth + 2) * bigTag - contentOffset.x, H - kCardHeight, kCardWidth,
                    kCardHeight};
  std::weak_ptr<ClassAlbumCollection> weak = self<ClassAlbumCollection>();
  std::weak_ptr<ClassAlbumCollectionCell> weakPage = page;
  const int b = bigTag;
  ui::Animator::shared().genie(*page, false, to, ui::GenieEdge::Top, kGenieSeconds,
                               [weak, weakPage, b] {
                                 auto me = weak.lock();
                                 auto p = weakPage.lock();
                                 if (!me || !p) return;
                                 // Once the animation ends, the page goes back to its
                                 // content-coordinate card frame and its card scale, and the row
                                 // scrolls again.
                                 p->setFrame(cardFrame(static_cast<size_t>(b)));
                                 p->resetCell();
                                 me->collectionView()->scrollEnabled = true;
                               });
}

void ClassAlbumCollection::updateCellView() {
  auto page = openPage();
  if (!page) return;
  auto cv = collectionView();
  // The offset is saved here because the close animation and the final frame both depend on where
  // the row stood when the day opened.
  contentOffset = cv->contentOffset();
  // The genie starts from the card's own frame, inset by 5 on each side.
  const ui::Rect start = page->frame().inset({5, 5, 5, 5});
  page->isFullScreen = true;
  page->resetCell();
  platform::postNotification(PhotoCell::kEnableGestureNotification);
  page->setTransform(ui::AffineTransform::identity());
  page->setFrame({0, 0, screen().width(), screen().height()});
  // Scrolling stays off while a day is open. The close animation's completion turns it back on.
  cv->scrollEnabled = false;
  std::weak_ptr<ClassAlbumCollection> weak = self<ClassAlbumCollection>();
  std::weak_ptr<ClassAlbumCollectionCell> weakPage = page;
  ui::Animator::shared().genie(
      *page, true, start, ui::GenieEdge::Top, kGenieSeconds, [weak, weakPage] {
        auto me = weak.lock();
        auto p = weakPage.lock();
        if (!me || !p) return;
        // After the animation, the page is placed at the saved offset, which keeps it covering the
        // visible screen in content coordinates. The two pages on each side are then hidden.
        p->setFrame({me->contentOffset.x, 0, screen().width(), screen().height()});
        me->updateNearCell(true);
      });
}

void ClassAlbumCollection::updateNearCell(bool hidden) {
  const int b = bigTag, n = static_cast<int>(dateArray.size());
  // Only the two neighbours on each side of the open day are touched, and indices outside the list
  // are skipped. Pages of other days are left as they are.
  for (int i : {b - 2, b - 1, b + 1, b + 2}) {
    if (i < 0 || i >= n) continue;
    if (auto page = pageAt(static_cast<size_t>(i))) page->setHidden(hidden);
  }
}

void ClassAlbumCollection::scrollViewDidScroll(ui::ScrollView& s) {
  if (isLoading || dateArray.empty()) return;
  const double W = s.width();
  // This fires only when the row has been pulled more than 30 points past its end. With a content
  // width of 1000 and W = 375, the last offset is 625, so x has to exceed 655.
  if (s.contentSize().width - W < s.contentOffset().x - 30) loadNextDay();
}

void ClassAlbumCollection::loadNextDay() {
  if (isLoading || dateArray.empty()) return;
  isLoading = true;
  std::weak_ptr<ClassAlbumCollection> weak = self<ClassAlbumCollection>();
  // The request asks from midnight of the last listed day. The header's order puts the oldest day
  // last.
  std::make_shared<ClassAlbumTask>()->getClassAlbum(dateArray.back() + " 00:00:00.000", classId,
                                                    kNextDayCount, 0, std::string("true"),
                                                    [weak](bool ok, std::optional<Json> reply) {
                                                      if (auto me = weak.lock())
                                                        me->nextDayAnswered(ok, reply);
                                                    });
}

void ClassAlbumCollection::nextDayAnswered(bool ok, const std::optional<Json>& reply) {
  // The flag is cleared before the reply is checked, so a failed or rejected reply still allows
  // the next scroll to ask again.
  isLoading = false;
  if (!ServerReply::accepted(ok, reply)) return;
  const Json& photos = reply->value("newPhotos", Json());
  if (!photos.is_array() || photos.empty()) return;
  const auto time = photos.front().is_object()
                        ? StringUtils::memberText(photos.front(), "creationTime")
                        : std::nullopt;
  // The day is taken from the first ten characters of the first photo's `creationTime`. A missing
  // time gives "", which `parseDay` rejects.
  const std::string day = time ? time->substr(0, 10) : "";
  if (!parseDay(day)) {
    QL_LOGD("next-day reply with an unreadable first day: nothing kept");
    return;
  }
  // A day that is already listed is not added a second time, but its counts below are still
  // replaced.
  if (std::find(dateArray.begin(), dateArray.end(), day) == dateArray.end()) {
    auto days = dateArray;
    days.push_back(day);
    dateArray = std::move(days);
  }
  // The map is copied and then swapped in. Pages keep sharing the record objects they already
  // hold, and this day's new record reaches a page only when `configure` runs on it again.
  auto counts =
      countDictionary ? std::make_shared<Counts>(*countDictionary) : std::make_shared<Counts>();
  auto record = std::make_shared<Json>(Json::object());
  for (const char* key : {"all", "teacher", "parent", "self"})
    (*record)[key] = StringUtils::memberText(*reply, key).value_or("0");
  (*counts)[day] = record;
  countDictionary = counts;
  const std::string userId = loginedUser_ ? loginedUser_->userId.value_or("") : "";
  // The converted entries are not used here; the new day's page gets its list from the store when
  // `reload` reconfigures it.
  ClassAlbumTask::convertRefreshReply(*reply, classId, userId, ClassAlbumTask::Reader::NextDay);
  reload();
}

bool ClassAlbumCollection::gestureRecognizerShouldBegin(ui::GestureRecognizer& g) {
  // Any recogniser other than the switch's pan always begins.
  if (!panGestureRecognizer || &g != panGestureRecognizer.get()) return true;
  // Cards: only a pan that starts on the cards; either way only a mostly vertical one.
  const ui::Point p = g.locationInView();
  auto row = g.view();
  // In card mode, a touch above the card strip is refused. With a row height of 667, the strip
  // starts at 413, so a pan beginning at y = 300 does not start.
  if (toBeExpandedFlag && row && row->height() - kCardHeight > p.y) return false;
  const ui::Point v = panGestureRecognizer->velocity;
  // The speeds are truncated to whole numbers before they are compared, so v = (3.9, 3.2) gives 3
  // > 3, which is false.
  return static_cast<long long>(std::abs(v.y)) > static_cast<long long>(std::abs(v.x));
}

void ClassAlbumCollection::gestureInit() {
  if (!largeLayout) largeLayout = std::make_shared<ClassAlbumLargeLayout>();
  auto cv = collectionView();
  // Calling this again replaces the previous pan rather than stacking a second one. The large
  // layout is made only once.
  if (panGestureRecognizer) cv->removeGestureRecognizer(panGestureRecognizer);
  panGestureRecognizer = std::make_shared<ui::PanGestureRecognizer>();
  panGestureRecognizer->addTarget<ClassAlbumCollection>(
      self<ClassAlbumCollection>(), [](ClassAlbumCollection& me, ui::GestureRecognizer& g) {
        me.handlePan(g);
      });
  panGestureRecognizer->setDelegate(self<ClassAlbumCollection>());
  cv->addGestureRecognizer(panGestureRecognizer);
}

void ClassAlbumCollection::startGesture() {
  if (panGestureRecognizer) panGestureRecognizer->setEnabled(true);
}

void ClassAlbumCollection::stopGesture() {
  if (panGestureRecognizer) panGestureRecognizer->setEnabled(false);
}

// Progress is how far the finger has gone from where the switch started towards where the
// other layout puts the same point.
void ClassAlbumCollection::handlePan(ui::GestureRecognizer& g) {
  auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&g);
  if (!pan || !largeLayout) return;
  const ui::Point p = g.locationInView();
  const ui::Point v = pan->velocity;
  // Progress is the finger's distance from the start point divided by the start-to-target span. A
  // zero span counts as no progress.
  const double span = std::abs(targetY_ - initialPanPoint_.y);
  const double progress = span > 0 ? std::abs(p.y - initialPanPoint_.y) / span : 0;
  switch (g.state()) {
    case ui::GestureState::Began: {
      changedFlag_ = false;
      // When a switch is already under way, a new pan only re-anchors the start and target around
      // the finger, leaving the current progress unchanged.
      if (transition_) {
        updatePositionData(p, progress);
        return;
      }
      // Cards only grow (upwards), an open day only shrinks (downwards).
      if ((v.y > 0 && toBeExpandedFlag) || (v.y < 0 && !toBeExpandedFlag)) return;
      initialPanPoint_ = p;
      const double L = largeLayout->itemSize.height;
      const double S = smallLayout_->itemSize.height;
      const bool cards = toBeExpandedFlag;
      // The finger's distance above the bottom is measured in heights of the current layout and
      // mapped into the other layout. Example: L = 667, S = 254, finger at y = 500 in card mode:
      // ratio = 167 / 254 ≈ 0.657 and target ≈ 667 − 0.657 × 667 ≈ 228.5, so progress is the
      // distance moved divided by 271.5.
      const double ratio = (L - p.y) / (cards ? S : L);
      targetY_ = L - ratio * (cards ? L : S);
      transition_ = Transition{cards ? std::static_pointer_cast<ui::CollectionViewFlowLayout>(
                                           largeLayout)
                                     : smallLayout_,
                               0};
      transitioningFlag_ = true;
      return;
    }
    case ui::GestureState::Changed:
      if (!transitioningFlag_) return;
      changedFlag_ = true;
      // Moves past 1.1 of the span leave the progress at its last value.
      if (progress <= 1.1) updateWithProgress(progress);
      return;
    case ui::GestureState::Ended:
    case ui::GestureState::Cancelled: {
      // A pan that ended without any Changed event neither springs back nor ends the switch.
      if (!changedFlag_) return;
      resetPopAnimation(g.view());
      // The switch finishes only past the halfway mark; otherwise it is cancelled.
      if (transition_) endTransition(transition_->progress > 0.5);
      return;
    }
    default:
      return;
  }
}

void ClassAlbumCollection::updatePositionData(ui::Point p, double q) {
  if (!largeLayout) return;
  const double L = largeLayout->itemSize.height;
  const double S = smallLayout_->itemSize.height;
  const bool e = toBeExpandedFlag;
  // This solves for the factor that places the finger at fraction q between the new start and the
  // new target. At q = 0 the start becomes the finger itself, as it does in `handlePan`'s Began.
  const double g = (L - p.y) / ((1 - q) * (e ? S : L) + q * (e ? L : S));
  initialPanPoint_.y = L - g * (e ? S : L);
  targetY_ = L - g * (e ? L : S);
}

void ClassAlbumCollection::updateWithProgress(double progress) {
  if (transition_) transition_->progress = progress;
}

void ClassAlbumCollection::finishInteractiveTransition(double progress, double,
                                                       bool success) {
  // Nothing happens until the progress has reached the end that matches `success`: 1 or more to
  // finish, 0 or less to cancel.
  if ((success && progress >= 1) || (!success && progress <= 0)) finishUpInteraction(success);
}

void ClassAlbumCollection::finishUpInteraction(bool success) {
  // Outside a switch, this call does nothing.
  if (!transitioningFlag_) return;
  if (transition_) transition_->progress = success ? 1 : 0;
  endTransition(success);
}

// Finishing lays the row out in the other layout and switches the mode; cancelling keeps both.
void ClassAlbumCollection::endTransition(bool finish) {
  auto next = transition_ ? transition_->next : nullptr;
  // The switch is cleared first, so a cancel or a missing layout still leaves no switch open.
  transition_.reset();
  transitioningFlag_ = false;
  if (!finish || !next) return;
  collectionView()->setCollectionViewLayout(next, false);
  toBeExpandedFlag = !toBeExpandedFlag;
}

void ClassAlbumCollection::resetPopAnimation(const std::shared_ptr<ui::View>& view) {
  if (!view) return;
  ui::SpringAnimation spring;
  spring.property = ui::SpringAnimation::Property::ScaleXY;
  spring.toValue = {1, 1};
  spring.bounciness = 0;
  spring.speed = 1;
  ui::Animator::shared().addSpring(*view, spring, kPopKey);
}

// Taps reach the cards only in card mode; the switch's pan also shrinks an open day back.
bool ClassAlbumCollection::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& g,
                                                               ui::View&) {
  // Other recognisers get touches only in card mode, so while a day is open its cards' taps are
  // ignored and only the pan is active.
  return toBeExpandedFlag || (panGestureRecognizer && &g == panGestureRecognizer.get());
}

}  // namespace ql
