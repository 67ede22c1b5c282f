/*
 * Builds one day of a class album as a full-screen root view, which is shrunk to card size unless
 * the page is open. The root holds a navigation bar with the day as its title, four filter tabs
 * showing counts, and a table of entries. Pulling the header reloads the day from its last
 * instant, and pulling the footer continues from a per-day cursor. The counts come from a record
 * shared with the pager, and new entries in a reply raise them. Row heights are computed from each
 * entry's pictures, praises and comments.
 */
#include "album/ClassAlbumCollectionCell.h"

#include <fmt/format.h>

#include "album/ClassAlbumTask.h"
#include "album/PhotoCell.h"
#include "foundation/AppColor.h"
#include "foundation/DateUtils.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "platform/media/MoviePlayer.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/MarkupTextView.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

ui::Rect screen() { return ui::Screen::bounds(); }

// Joins the text of the runs so that praise and comment markup can be measured as plain text.
std::string plainOf(const std::vector<ui::MarkupRun>& runs) {
  std::string out;
  for (const auto& r : runs) out += r.text;
  return out;
}

}  // namespace

std::shared_ptr<ClassAlbumCollectionCell> ClassAlbumCollectionCell::make(ui::Rect frame) {
  // `build` runs only after `make_shared`, because it passes the page itself to the table and to
  // both pull views.
  auto page = std::make_shared<ClassAlbumCollectionCell>(frame);
  page->build();
  return page;
}

ClassAlbumCollectionCell::ClassAlbumCollectionCell(ui::Rect frame)
    : ui::CollectionViewCell(frame) {}

ClassAlbumCollectionCell::~ClassAlbumCollectionCell() {
  // The pull views hold the page weakly; they go before it does.
  if (classAlbumTable) {
    classAlbumTable->setRefreshHeader(nullptr);
    classAlbumTable->setRefreshFooter(nullptr);
  }
}

void ClassAlbumCollectionCell::build() {
  const double W = screen().width(), H = screen().height();
  loginedUser_ = LoginedUser::getLoginedUser();
  setBackgroundColor(ui::Color::white());
  setCornerRadius(4);
  setClipsToBounds(true);
  root = std::make_shared<ui::View>(ui::Rect{0, 0, W, H});
  initNavigationBar();
  initTopView();

  // The table sits below the top 99 points of the root, which the navigation bar and the filter
  // tabs use.
  classAlbumTable = std::make_shared<ui::TableView>(ui::Rect{0, 99, W, H - 99});
  auto me = self<ClassAlbumCollectionCell>();
  classAlbumTable->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  classAlbumTable->setTableDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
  classAlbumTable->separatorStyle = ui::TableView::SeparatorStyle::None;
  classAlbumTable->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
  using Kind = ui::RefreshControl::Kind;
  // Each pull view is given the page. A header pull reloads from the day's end, and a footer pull
  // loads more after the cursor.
  classAlbumTable->setRefreshHeader(std::make_shared<ui::RefreshControl>(
      Kind::Header, me,
      std::function<void(ClassAlbumCollectionCell&)>(
          [](ClassAlbumCollectionCell& page) { page.refreshData(false); })));
  classAlbumTable->setRefreshFooter(std::make_shared<ui::RefreshControl>(
      Kind::Footer, me,
      std::function<void(ClassAlbumCollectionCell&)>(
          [](ClassAlbumCollectionCell& page) { page.refreshData(true); })));
  root->addSubview(classAlbumTable);
  addSubview(root);
}

std::shared_ptr<ui::RefreshControl> ClassAlbumCollectionCell::refreshHeaderView() const {
  return classAlbumTable ? classAlbumTable->refreshHeader() : nullptr;
}

std::shared_ptr<ui::RefreshControl> ClassAlbumCollectionCell::refreshFooterView() const {
  return classAlbumTable ? classAlbumTable->refreshFooter() : nullptr;
}

void ClassAlbumCollectionCell::setIndex(size_t index, ui::Size size) {
  indexData_ = index;
  cellSize_ = size;
}

void ClassAlbumCollectionCell::resetCell() {
  const double W = screen().width(), H = screen().height();
  if (isFullScreen) {
    root->setTransform(ui::AffineTransform::scale(1, 1));
    root->setFrame({0, 0, W, H});
    return;
  }
  // The root keeps its full-screen layout and is scaled to card size. With W = 375 and H = 667, sx
  // ≈ 0.379 and sy ≈ 0.381, which makes a 142 × 254 frame.
  const double sx = kCardWidth / W, sy = kCardHeight / H;
  root->setTransform(ui::AffineTransform::scale(sx, sy));
  root->setFrame({0, 0, W * sx, H * sy});
}

void ClassAlbumCollectionCell::initNavigationBar() {
  const double W = screen().width();
  if (navigationItemView) navigationItemView->removeFromSuperview();
  navigationItemView = std::make_shared<ui::View>(ui::Rect{0, 0, W, kHeaderHeight});
  navigationItemView->layer().contentsImage = "head_nav_bg_1";
  navigationItemView->layer().contentsCaps = {2, 2, 2, 2};
  navigationItemView->setBackgroundColor(ui::Color::clear());

  titleLabel = std::make_shared<ui::Label>(ui::Rect{(W - 200) / 2, 12, 200, 30});
  titleLabel->textColor = UIColorRGB::colorWithString("#ffffff");
  titleLabel->font = ui::Font::boldSystem(19);
  titleLabel->alignment = ui::TextAlignment::Center;
  std::string title = dayStr.value_or("");
  // A day that does not parse leaves the raw string, or "", as the title. A one-part date info is
  // used as it is, and a two-part one is formatted with the second part before 月 and the first
  // before 日.
  if (auto day = dayStr ? DateUtils::string2DateUTC(*dayStr, "yyyy-MM-dd") : std::nullopt) {
    const auto info = DateUtils::getDateInfo(*day);
    if (info.size() == 1) {
      title = info[0];
    } else if (info.size() == 2) {
      title = fmt::format("{}月{}日", info[1], info[0]);
    }
  }
  titleLabel->setText(title);
  navigationItemView->addSubview(titleLabel);
  // Inserting at position 0 keeps the bar behind the table and the tabs.
  root->insertSubview(navigationItemView, 0);
}

std::string ClassAlbumCollectionCell::count(const std::string& key) const {
  if (!dictionary4Num || !dictionary4Num->is_object()) return "0";
  return StringUtils::memberText(*dictionary4Num, key).value_or("0");
}

void ClassAlbumCollectionCell::addToCount(const std::string& key, int delta) {
  if (!dictionary4Num) return;
  // A record that is not an object is reset to an empty object first. A missing key counts from 0,
  // and the sum is stored as text, so "5" + 1 becomes "6".
  if (!dictionary4Num->is_object()) *dictionary4Num = Json::object();
  auto it = dictionary4Num->find(key);
  const int64_t old = it == dictionary4Num->end() ? 0 : StringUtils::toInteger(*it);
  (*dictionary4Num)[key] = fmt::format("{}", old + delta);
}

// The tab of the filter in force stays highlighted across rebuilds.
void ClassAlbumCollectionCell::initTopView() {
  if (segmentView) segmentView->removeFromSuperview();
  segmentView =
      std::make_shared<ui::View>(ui::Rect{0, kHeaderHeight, screen().width(), kFilterHeight});
  for (int i = 0; i < 4; ++i) {
    addSegmentView(i, kFilters[i].name, count(kFilters[i].key), i == selectedSegment_);
  }
  // The tabs go at position 1, just above the navigation bar, or at 0 when the root has no
  // subviews yet.
  root->insertSubview(segmentView, std::min<size_t>(1, root->subviews().size()));
}

void ClassAlbumCollectionCell::addSegmentView(int index, const std::string& name,
                                              const std::string& num, bool selected) {
  const double w = screen().width() / 4;
  auto tab = std::make_shared<ui::View>(ui::Rect{w * index, 0, w, kFilterHeight});
  tab->setBackgroundColor(ui::Color::clear());
  tab->layer().contentsCaps = {2, 2, 2, 2};
  auto nameLabel = std::make_shared<ui::Label>(ui::Rect{0, 4, w, 22});
  nameLabel->alignment = ui::TextAlignment::Center;
  nameLabel->font = ui::Font::system(16);
  nameLabel->setText(name);
  auto numLabel = std::make_shared<ui::Label>(ui::Rect{0, 22, w, 23});
  numLabel->alignment = ui::TextAlignment::Center;
  numLabel->font = ui::Font::system(12);
  numLabel->setText(num);
  tab->addSubview(nameLabel);
  tab->addSubview(numLabel);
  dressTab(tab, selected);
  // The tab's tag carries its index, and the tap action passes that tag to `selectSegmentView`.
  tab->setTag(index);
  tab->setUserInteractionEnabled(true);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget<ClassAlbumCollectionCell>(
      self<ClassAlbumCollectionCell>(),
      [](ClassAlbumCollectionCell& page, ui::GestureRecognizer& g) {
        if (auto v = g.view()) page.selectSegmentView(v->tag());
      });
  tab->addGestureRecognizer(tap);
  segmentView->addSubview(tab);
}

void ClassAlbumCollectionCell::dressTab(const ui::View::Ptr& tab, bool selected) {
  auto& colors = AppColor::sharedAppColor();
  tab->layer().contentsImage = selected ? "bg_xc_sel.png" : "bg_xc_defalut.png";
  const auto& views = tab->subviews();
  // `dressTab` expects the name label first and the number label second. A tab with fewer subviews
  // gets only its background.
  if (views.size() < 2) return;
  if (auto name = std::dynamic_pointer_cast<ui::Label>(views[0])) {
    name->textColor = colors.colorWithString(selected ? "#01a7f3" : "#333333");
  }
  if (auto num = std::dynamic_pointer_cast<ui::Label>(views[1])) {
    num->textColor = colors.colorWithString(selected ? "#01a7f3" : "#666666");
  }
}

void ClassAlbumCollectionCell::selectSegmentView(int index) {
  // Every tap stops a video playing in an entry cell.
  platform::postNotification(platform::kMoviePlayerPlaybackDidFinishNotification);
  // Tapping the tab that is already selected reloads nothing.
  if (index == selectedSegment_) return;
  selectedSegment_ = index;
  const auto& tabs = segmentView->subviews();
  for (size_t k = 0; k < tabs.size(); ++k) dressTab(tabs[k], static_cast<int>(k) == index);
  refreshData(false);
}

void ClassAlbumCollectionCell::endRefreshing() {
  if (auto h = refreshHeaderView()) h->endRefreshing();
  if (auto f = refreshFooterView()) f->endRefreshing();
}

void ClassAlbumCollectionCell::refreshData(bool more) {
  // One request runs at a time per page, and pulls during it are ignored. A page with no day ends
  // both pull views at once.
  if (isLoading_) return;
  isLoading_ = true;
  if (!dayStr) {
    endRefreshing();
    isLoading_ = false;
    return;
  }
  const int code =
      selectedSegment_ >= 1 && selectedSegment_ <= 3 ? kFilters[selectedSegment_].ownerType : 0;
  std::optional<std::string> time;
  if (!more) {
    time = *dayStr + " 23:59:59.999";
  } else if (auto it = cursors_.find(*dayStr); it != cursors_.end()) {
    time = it->second;
  }
  std::weak_ptr<ClassAlbumCollectionCell> weak = self<ClassAlbumCollectionCell>();
  std::make_shared<ClassAlbumTask>()->getClassAlbum(
      time, classId, kPageSize, code, "false", [weak, more](bool ok, std::optional<Json> reply) {
        if (auto page = weak.lock()) page->refreshAnswered(more, ok, reply);
      });
}

void ClassAlbumCollectionCell::refreshAnswered(bool more, bool ok,
                                               const std::optional<Json>& reply) {
  isLoading_ = false;
  if (!ServerReply::accepted(ok, reply)) {
    Toast::makeText(std::string("没有加载到数据"));
    endRefreshing();
    return;
  }
  auto photos = reply->find("newPhotos");
  // The cursor for the next footer pull is the `creationTime` of the last photo in the reply.
  if (dayStr && photos != reply->end() && photos->is_array() && !photos->empty() &&
      photos->back().is_object()) {
    if (auto cursor = StringUtils::memberText(photos->back(), "creationTime")) {
      cursors_[*dayStr] = *cursor;
    }
  }
  const std::string userId = loginedUser_ ? loginedUser_->userId.value_or("") : "";
  std::vector<Entry> fresh;
  for (auto& converted : ClassAlbumTask::convertRefreshReply(*reply, classId.value_or(""), userId,
                                                             ClassAlbumTask::Reader::DayRefresh)) {
    // Each entry new to the store raises the matching counts in the shared record, and the tabs
    // are then rebuilt so they show the new numbers.
    if (converted.isNew) {
      const auto& item = converted.item;
      if (item.ownerType == 2) addToCount("teacher", 1);
      if (item.ownerType == 3) addToCount("parent", 1);
      addToCount("all", 1);
      if (!userId.empty() && item.userId == userId) addToCount("self", 1);
      initTopView();
    }
    fresh.push_back(std::make_shared<ClassAlbumItem>(std::move(converted.item)));
  }
  // A footer load appends to the list. A header load or a filter change replaces it.
  if (more) {
    classAlbumList.insert(classAlbumList.end(), fresh.begin(), fresh.end());
  } else {
    classAlbumList = std::move(fresh);
  }
  classAlbumTable->reloadData();
  endRefreshing();
}

int ClassAlbumCollectionCell::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(classAlbumList.size());
}

std::shared_ptr<ui::TableViewCell> ClassAlbumCollectionCell::cellForRow(ui::TableView& table,
                                                                        ui::IndexPath ip) {
  // The reuse identifier includes the page's tag, so rows of different days come from separate
  // reuse pools.
  const std::string identifier = fmt::format("photoCell{}", tag());
  const Entry& entry = classAlbumList.at(static_cast<size_t>(ip.row));
  auto cell = std::dynamic_pointer_cast<PhotoCell>(table.dequeueReusableCell(identifier));
  if (!cell) {
    cell = PhotoCell::make(identifier, entry);
  } else {
    cell->initPhotoCell(entry);
  }
  cell->superCell = self<ClassAlbumCollectionCell>();
  // A row handed out while the page is open takes taps at once, not only after the pager's
  // next notice.
  cell->gestureEnable = isFullScreen;
  // If no reply has set a cursor yet, the creation time of the last stored entry becomes the day's
  // cursor.
  if (dayStr && !cursors_.count(*dayStr) && !classAlbumList.empty() &&
      classAlbumList.back()->creationTime) {
    cursors_[*dayStr] = DateUtils::date2StringByFormat(*classAlbumList.back()->creationTime,
                                                       ClassAlbumTask::kTimeFormat);
  }
  return cell;
}

double ClassAlbumCollectionCell::heightForRow(ui::TableView&, ui::IndexPath ip) {
  return heightOf(*classAlbumList.at(static_cast<size_t>(ip.row)));
}

double ClassAlbumCollectionCell::heightOf(const ClassAlbumItem& item) {
  const double c = getCommentViewHeight(item.commentArray, item.praiseArray);
  // A type 2 entry has a fixed block: with W = 375 it is 221.25 + 93 = 314.25 points plus the
  // praise and comment area.
  if (item.type == 2) return (screen().width() - 80) * 0.75 + 93 + c;
  const size_t n = ClassAlbumTask::splitLocations(item.pics).size();
  // Pictures are laid out three to a row, so 7 pictures need 3 rows, and none still takes one row.
  const size_t rows = n == 0 ? 1 : (n - 1) / 3 + 1;
  double side = PhotoCell::kPictureSide;
  if (n == 1) {
    // A single picture takes its own computed height when `picsTip` is set, and a fixed side
    // otherwise.
    side = item.picsTip ? static_cast<int>(PhotoCell::calcImageHeight(item).height)
                        : PhotoCell::kNoTipSide;
  }
  return static_cast<int>((side + 8) * static_cast<double>(rows) + 90) + c;
}

// A present but empty comment list adds 4: the day page keeps that spacing. None adds nothing.
double ClassAlbumCollectionCell::getCommentViewHeight(
    const std::optional<std::vector<CommentItem>>& comments,
    const std::optional<std::vector<PraiseItem>>& praises) {
  double d = 0, gap = 0;
  const bool anyComment = comments && !comments->empty();
  const bool anyPraise = praises && !praises->empty();
  if (anyPraise) {
    d += PhotoCell::getPraiseSize(plainOf(PhotoCell::praiseRuns(*praises))).height + 12;
    if (anyComment) gap = 4;
  }
  if (comments) d += getCommentTextHeight(plainOf(PhotoCell::commentRuns(*comments))) + 4;
  // Example: praises present and an empty comment list gives praise + 12 + 0 + 4, then + 12 with
  // no gap. The 4-point gap is added only when both praises and comments are present.
  return anyPraise || anyComment ? d + 12 + gap : d;
}

double ClassAlbumCollectionCell::getCommentTextHeight(const std::string& text) {
  // Empty text measures 0 without building a view.
  if (Validators::isEmpty(text)) return 0;
  auto view = std::make_shared<ui::MarkupTextView>(ui::Rect{5, 0, screen().width() - 40, 0});
  PhotoCell::applyMarkupStyles(*view);
  view->setRuns({{text, ui::kMarkupDefaultStyle, {}}});
  // The height is measured at the screen width less 40, and the result passes through float.
  return static_cast<float>(view->suggestedHeight() + 4);
}

}  // namespace ql
