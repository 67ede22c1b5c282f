/*
 * A second study page, kept as one shared instance until resetShared: a scroll view holding a
 * banner block of two hot banners, a non-scrolling table of partner rows sized to its content,
 * and, for a logged-in user, a grid (qlxApp) right below the table. Rows come from the store
 * sorted by orderNum, and each appearance asks the server again; an accepted list replaces the
 * stored rows, then click counts are fetched and saved, and the rows are reloaded from the store.
 * Every change to the rows or the grid goes through resetViewHeight, which resizes the table,
 * moves the grid and sets the scroll height.
 */
#include "web/StudyViewControllerV2.h"

#include <algorithm>

#include "foundation/MainUIStyleMng.h"
#include "foundation/ServerReply.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuAppUtils.h"
#include "platform/Json.h"
#include "platform/services/ImageCache.h"
#include "platform/services/ImageDownloader.h"
#include "platform/ui/Color.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "portal/ColumnReplies.h"
#include "portal/ColumnTask.h"
#include "store/BaseDao.h"
#include "store/ColumnDao.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

constexpr double kTabBarHeight = 49, kNavigationHeight = 64, kBannerLabelHeight = 30;
constexpr double kBannerHeight = 100, kBannerGap = 10;

// Holds the one page between sharedController calls; resetShared empties it so that the next call
// builds a new page.
std::shared_ptr<StudyViewControllerV2>& sharedPage() {
  static std::shared_ptr<StudyViewControllerV2> page;
  return page;
}

void sortByOrder(std::vector<ColumnItem>& items) {
  std::stable_sort(items.begin(), items.end(), [](const ColumnItem& a, const ColumnItem& b) {
    return a.orderNum < b.orderNum;
  });
}

// With no stored rows of this type the list is empty; stored rows are copied out and ordered by
// orderNum.
std::vector<ColumnItem> storedPartners() {
  auto stored = ColumnDao::findColumnType2Columns({StudyViewControllerV2::kPartnerType});
  auto it = stored.find(StudyViewControllerV2::kPartnerType);
  std::vector<ColumnItem> rows = it == stored.end() ? std::vector<ColumnItem>{} : it->second;
  sortByOrder(rows);
  return rows;
}

}  // namespace

std::shared_ptr<StudyViewControllerV2> StudyViewControllerV2::sharedController() {
  auto& page = sharedPage();
  if (!page) page = std::make_shared<StudyViewControllerV2>();
  return page;
}

void StudyViewControllerV2::resetShared() { sharedPage().reset(); }

void StudyViewControllerV2::viewDidLoad() {
  BaseViewController::viewDidLoad();
  partners_ = PartnerConstants::load();
  const ui::Rect screen = ui::Screen::bounds();
  // Full screen height; the table does not scroll, so this view does all the scrolling.
  containerView = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, screen.width(), screen.height()});
  containerView->setBackgroundColor(ui::Color::hex("#f2f2f2"));
  containerView->bounces = true;
  containerView->showsVerticalScrollIndicator = false;
  containerView->showsHorizontalScrollIndicator = false;
  view()->addSubview(containerView);

  appList_ = storedPartners();
  // Only an empty store asks here; viewDidAppear asks again at every appearance.
  if (appList_.empty()) getAppListFromServer(true);

  // The banner block: a white band with its label over a strip of the two hot banners.
  bannerView = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width(), kBannerBlockHeight - 6});
  bannerView->setBackgroundColor(ui::Color::white());
  auto label =
      std::make_shared<ui::Label>(ui::Rect{10, 0, screen.width() - 20, kBannerLabelHeight});
  label->setText(kBannerTitle);
  label->font = ui::Font::system(14);
  bannerView->addSubview(label);
  bannerStrip = std::make_shared<ui::ScrollView>(
      ui::Rect{0, kBannerLabelHeight, screen.width(), kBannerHeight});
  bannerStrip->showsHorizontalScrollIndicator = false;
  hotappArray_ = {kPhotoSearchBanner, partners_.classroomBanner};
  // Each banner is the screen width less 40, spaced 10 apart so the next one peeks in: a width of
  // 375 gives 335-wide banners at x 10 and 355 in a strip 700 wide.
  const double bannerWidth = screen.width() - 4 * kBannerGap;
  for (size_t i = 0; i < hotappArray_.size(); ++i) {
    auto image = std::make_shared<ui::ImageView>(
        ui::Rect{kBannerGap + static_cast<double>(i) * (bannerWidth + kBannerGap), 0, bannerWidth,
                 kBannerHeight});
    image->setImageNamed(hotappArray_[i]);
    // The tag keeps the banner's index in hotappArray_.
    image->setTag(static_cast<int>(i));
    image->setUserInteractionEnabled(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    std::weak_ptr<StudyViewControllerV2> weak = self<StudyViewControllerV2>();
    std::weak_ptr<ui::ImageView> weakImage = image;
    // The page and the image are held weakly, so the gesture's closure keeps neither alive.
    tap->addAction([weak, weakImage](ui::GestureRecognizer&) {
      if (auto page = weak.lock()) page->pImageViewTap(weakImage.lock());
    });
    image->addGestureRecognizer(tap);
    bannerStrip->addSubview(image);
  }
  bannerStrip->setContentSize(
      {kBannerGap + hotappArray_.size() * (bannerWidth + kBannerGap), kBannerHeight});
  bannerView->addSubview(bannerStrip);
  containerView->addSubview(bannerView);

  // Starts with no height; resetViewHeight sizes it to the sum of its rows.
  appTable = std::make_shared<ui::TableView>(ui::Rect{0, kBannerBlockHeight, screen.width(), 0});
  appTable->separatorStyle = ui::TableView::SeparatorStyle::None;
  appTable->setTableFooterView(std::make_shared<ui::View>());
  appTable->scrollEnabled = false;
  appTable->setDataSource(self<StudyViewControllerV2>());
  appTable->setDelegate(self<StudyViewControllerV2>());
  containerView->addSubview(appTable);
  resetViewHeight();
}

void StudyViewControllerV2::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (auto nav = navigationController()) {
    MainUIStyleMng::sharedInstance().setNavigationBarStyle(*nav->navigationBar());
  }
}

void StudyViewControllerV2::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  // Refreshes at each appearance and draws the list as soon as it comes.
  getAppListFromServer(true);
  // The grid is a logged-in user's; a visitor (or a user who has logged out since) has none.
  if (PartnerLinks::usableLogin()) {
    getQLXAppData();
  } else if (qlxApp) {
    qlxApp->removeFromSuperview();
    qlxApp.reset();
    gridHeight_ = 0;
    resetViewHeight();
  }
}

// ---- the list

void StudyViewControllerV2::getAppListFromServer(bool refresh) {
  // A visitor asks with an empty account id.
  auto user = PartnerLinks::usableLogin();
  std::weak_ptr<StudyViewControllerV2> weak = self<StudyViewControllerV2>();
  std::make_shared<ColumnTask>()->getLbFeeServiceList(
      user ? user->accountId : Text(""), [weak, refresh](bool ok, std::optional<Json> reply) {
        if (auto page = weak.lock()) page->applyPartnerList(ok, reply, refresh);
      });
}

void StudyViewControllerV2::applyPartnerList(bool ok, const std::optional<Json>& reply,
                                             bool refresh) {
  // A rejected reply changes nothing.
  if (!ServerReply::accepted(ok, reply)) return;
  // A list that is no list, or an empty one, changes nothing: the stored rows stay.
  auto elements = ColumnReplies::objects(*reply, "exThirdPartCpArray");
  if (!elements || elements->empty()) return;
  std::vector<ColumnItem> items;
  // Unlike the tab screen, no partner is left out here.
  for (const Json* element : *elements) items.push_back(ColumnReplies::partner(*element));
  sortByOrder(items);
  ColumnDao::removeColumnItemByTypes({kPartnerType});
  BaseDao::commit();
  // The click counts update the stored rows, so they are asked for once the rows are saved.
  std::weak_ptr<StudyViewControllerV2> weak = self<StudyViewControllerV2>();
  // Only a successful save leads to the click-count request, through refreshAppList(true).
  ColumnDao::addColumnItemBatch2(items, [weak](bool saved) {
    if (auto page = weak.lock(); page && saved) page->refreshAppList(true);
  });
  // Without refresh the new rows show only once the click counts come back and the rows are
  // reloaded from the store; if that request fails they wait for the next reply.
  if (refresh) {
    appList_ = items;
    appTable->reloadData();
    resetViewHeight();
  }
}

void StudyViewControllerV2::refreshAppList(bool withCounts) {
  // true only asks for the counts; false reloads the rows from the store and redraws.
  if (withCounts) return updateClickCount();
  appList_ = storedPartners();
  appTable->reloadData();
  resetViewHeight();
}

void StudyViewControllerV2::updateClickCount() {
  std::weak_ptr<StudyViewControllerV2> weak = self<StudyViewControllerV2>();
  std::make_shared<ColumnTask>()->getClickedCount(
      Json::array({kPartnerType}), [weak](bool ok, std::optional<Json> reply) {
        // A rejected reply or a missing result list saves no counts and reloads nothing.
        if (!ServerReply::accepted(ok, reply)) return;
        auto elements = ColumnReplies::objects(*reply, "result");
        if (!elements) return;
        std::vector<ColumnItem> counts;
        for (const Json* element : *elements) counts.push_back(ColumnReplies::clickCount(*element));
        ColumnDao::updateClickedCountBatch(counts);
        // Reloaded later through TavuAppUtils::delay, with the page held weakly.
        TavuAppUtils::delay([weak] {
          if (auto page = weak.lock()) page->refreshAppList(false);
        });
      });
}

// Appends three rows with bundled picture names and, where partners_ has them, the default pages;
// they have no source, so didSelectRow ignores them.
void StudyViewControllerV2::initDefaultApps() {
  const std::vector<std::string> pictures = {"106000", "106002", "104004"};
  for (size_t i = 0; i < pictures.size(); ++i) {
    ColumnItem item;
    if (i < partners_.defaultRowPages.size()) item.thirdPartUrl = partners_.defaultRowPages[i];
    item.picUrl = pictures[i];
    appList_.push_back(item);
  }
}

// ---- heights

double StudyViewControllerV2::getCellHeight(const std::string& text) {
  // Measured in system 10 within a width of 175, capped at 200.
  return StyleUtil::getTextSize(text, ui::Font::system(10), {175, 200}).height;
}

double StudyViewControllerV2::rowHeight(const ColumnItem& item) {
  if (!item.detailIntro) return kRowHeight;
  const double h = getCellHeight(*item.detailIntro);
  // An intro under 40 high keeps the plain row height; otherwise the row is 111 plus the intro, so
  // an intro of 52 gives 163.
  return h < 40 ? kRowHeight : 111 + h;
}

double StudyViewControllerV2::getTableHeight() {
  double sum = 0;
  for (const auto& item : appList_) sum += rowHeight(item);
  return sum;
}

double StudyViewControllerV2::contentHeight() {
  const double screenHeight = ui::Screen::bounds().height();
  // At least the screen less 64 and 49 (554 on a 667-high screen), otherwise the table plus one
  // row and the tab bar; the grid's height is added on top.
  return std::max(getTableHeight() + kRowHeight + kTabBarHeight,
                  screenHeight - kNavigationHeight - kTabBarHeight) +
         gridHeight_;
}

void StudyViewControllerV2::resetViewHeight() {
  // Before viewDidLoad has built the table there is nothing to size.
  if (!appTable) return;
  StyleUtil::setViewHeight(appTable, getTableHeight());
  // The grid stays right below the list, whichever of their replies came first.
  if (qlxApp) StyleUtil::setViewTop(qlxApp, getTableHeight() + kRowHeight);
  containerView->setContentSize({ui::Screen::bounds().width(), contentHeight()});
}

// ---- the table

int StudyViewControllerV2::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(appList_.size());
}

double StudyViewControllerV2::heightForRow(ui::TableView&, ui::IndexPath ip) {
  // A row past the list gets the plain height.
  return ip.row < static_cast<int>(appList_.size()) ? rowHeight(appList_[ip.row]) : kRowHeight;
}

std::shared_ptr<ui::TableViewCell> StudyViewControllerV2::cellForRow(ui::TableView&,
                                                                     ui::IndexPath ip) {
  // A new cell for every row with no reuse; a row past the list gets an empty cell.
  auto cell = std::make_shared<AppInfoCell>();
  if (ip.row >= static_cast<int>(appList_.size())) return cell;
  const ColumnItem& item = appList_[ip.row];
  cell->setTag(ip.row);
  cell->tyUrl = item.thirdPartUrl;
  cell->downloadUrl = item.downloadUrl;
  cell->columnId = item.columnId;
  cell->preController = self<StudyViewControllerV2>();
  // The placeholder logo shows until loadLogo or a bundled picture replaces it; an empty picture
  // leaves it in place.
  cell->initCell(item.source, std::string(kLoadingLogo), item.title, item.remark,
                 std::to_string(item.clickedCount), item.detailIntro, std::string());
  const std::string picture = item.picUrl.value_or("");
  if (TavuAppUtils::hasHttpPrefix(picture)) {
    loadLogo(cell->imageView, picture);
  } else if (!picture.empty()) {
    cell->imageView->setImageNamed(picture);
  }
  return cell;
}

void StudyViewControllerV2::loadLogo(const std::shared_ptr<ui::ImageView>& view,
                                     const std::string& address) {
  // Only the disk cache is read here; an entry that fails to decode falls through to a download.
  if (auto bytes = platform::ImageCache::shared().imageFromDiskForKey(address)) {
    if (auto decoded = ui::Image::decode(*bytes)) return view->setImage(decoded.image);
  }
  std::weak_ptr<ui::ImageView> weakView = view;
  platform::ImageDownloader::shared()->downloadImage(address, true, [weakView](ui::ImagePtr img) {
    if (auto v = weakView.lock(); v && img) v->setImage(img);
  });
}

void StudyViewControllerV2::didSelectRow(ui::TableView&, ui::IndexPath ip) {
  if (ip.row >= static_cast<int>(appList_.size())) return;
  // Rows without a source, such as the default ones, don't open.
  if (!appList_[ip.row].source) return;
  openRow(static_cast<size_t>(ip.row));
}

}  // namespace ql
