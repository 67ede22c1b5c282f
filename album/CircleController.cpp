/*
 * Drives the class circle screen. viewDidLoad reads the current user and the app config to work
 * out a city code and grade codes, then builds the table and its pull header. Each appearance
 * hooks the deck and calls loadCircleList, which only ends a refresh already in progress. Row
 * height and cell layout come from one test: whether the latest reply title measures taller than
 * kTallTitle. Pictures load through loadImage, which wraps each image view in a light sweep.
 */
#include "album/CircleController.h"

#include "album/CircleCell.h"
#include "foundation/AppColor.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/Utf16.h"
#include "media/ImageUtil.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/loop/MainLoop.h"
#include "platform/services/Analytics.h"
#include "platform/services/ImageDownloader.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMeasurer.h"
#include "shell/AppDelegate.h"
#include "shell/DeckContainer.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

// Used when there is no auto-login region, the region is shorter than four units, or its prefix is
// not in the config table.
constexpr const char* kFallbackCity = "300";
// A title whose measured height is above 20 takes the tall layout; the tests grow a title until it
// crosses this.
constexpr double kTallTitle = 20;

// A missing count gives an empty label, not "0".
std::string countText(const std::optional<int64_t>& count) {
  return count ? std::to_string(*count) : std::string();
}

}  // namespace

CircleController::~CircleController() {
  // The header goes first: its owner is this screen.
  if (circleTable) circleTable->setRefreshHeader(nullptr);
  refreshHeaderView.reset();
}

void CircleController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  AppColor& colors = AppColor::sharedAppColor();
  user_ = LoginedUser::getLoginedUser();
  auto& config = platform::Config::shared();
  // The config default region and grade "0" hold for visitors and for users without automatic
  // login. An auto-login user replaces both, even with absent values.
  std::optional<std::string> regionId = config.string("circleDefaultRegionId");
  std::optional<std::string> grade = std::string("0");
  if (user_ && user_->isAutoLogin()) {
    regionId = user_->regionId;
    grade = user_->gradeNum;
  }
  initCityCodes();
  // An absent grade falls back to "0". An empty string is kept, and the tests show it splits to no
  // codes at all, while "1,3" gives {"1", "3"}.
  if (!grade) grade = std::string("0");
  gradeCodes_ = StringUtils::split(grade, std::string(","));
  cityCode_ = kFallbackCity;
  // A region id shorter than a city prefix has no city: the fallback serves it.
  if (regionId && Utf16::length(*regionId) >= 4) {
    // Looks up the first four UTF-16 units, so "430302" looks up "4303".
    auto it = cityCodes_.find(Utf16::prefix(*regionId, 4));
    if (it != cityCodes_.end()) cityCode_ = it->second;
  }

  const ui::Rect screen = ui::Screen::bounds();
  view()->setBackgroundColor(colors.colorWithString("#ededf3"));
  // The table is 113 points (64 + 49) shorter than the screen.
  circleTable =
      std::make_shared<ui::TableView>(ui::Rect{0, 0, screen.width(), screen.height() - 64 - 49});
  circleTable->setBackgroundColor(colors.colorWithString("#ededf3"));
  circleTable->separatorStyle = ui::TableView::SeparatorStyle::None;
  auto me = self<CircleController>();
  circleTable->setDataSource(me);
  circleTable->setTableDelegate(me);
  view()->addSubview(circleTable);
  // The header holds this screen and, when pulled, calls loadCircleList.
  refreshHeaderView = std::make_shared<ui::RefreshControl>(
      ui::RefreshControl::Kind::Header, me,
      std::function<void(CircleController&)>([](CircleController& c) { c.loadCircleList(); }));
  circleTable->setRefreshHeader(refreshHeaderView);
}

void CircleController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // With no deck controller, appearing only loads and logs the page.
  if (auto deck = AppDelegate::getDeckController()) {
    deck->setPanningView(view());
    deck->setEnabled(true);
  }
  loadCircleList();
  platform::Analytics::shared().beginLogPageView(kPageName);
}

void CircleController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(kPageName);
}

void CircleController::loadCircleList() {
  // Returns unless a pull is in progress, so an ordinary appearance does nothing here.
  if (!refreshHeaderView || !refreshHeaderView->isRefreshing()) return;
  // Weak, so a header released before the next loop turn is not touched. Until that turn the
  // header still reports refreshing.
  std::weak_ptr<ui::RefreshControl> header = refreshHeaderView;
  platform::dispatchMain([header] {
    if (auto h = header.lock()) h->endRefreshing();
  });
}

void CircleController::initCityCodes() {
  cityCodes_.clear();
  // A missing key, a table that is not an object, or values that are not strings leave those codes
  // out; the map may end up empty.
  const Json table = platform::Config::shared().value("circleCityCodes").value_or(Json::object());
  if (!table.is_object()) return;
  for (const auto& [prefix, code] : table.items()) {
    if (code.is_string()) cityCodes_[prefix] = code.get<std::string>();
  }
}

// An absent title measures 0 and so takes the short layout. The width matches the title labels,
// and the height is capped at 200.
double CircleController::getCellHeight(const std::optional<std::string>& text) {
  if (!text) return 0;
  const double width = ui::Screen::bounds().width() - 140;
  return ui::TextMeasurer::measure(*text, ui::Font::system(14), {width, 200},
                                   ui::LineBreakMode::WordWrap)
      .height;
}

// Must run before loadImage wraps the icon and avatars: afterwards these calls would resize the
// inner view instead of the sweep that sits in the card. Card heights 102 and 118 plus a 12 margin
// give the row heights 114 and 130.
void CircleController::setViewFrame(bool tall, CircleCell& cell) {
  StyleUtil::setViewHeight(cell.rootView, tall ? 118 : 102);
  StyleUtil::setViewHeight(cell.title2, tall ? 34 : 14);
  for (const auto& avatar : cell.avatars) StyleUtil::setViewTop(avatar, tall ? 72 : 54);
  for (const ui::View::Ptr& v : std::initializer_list<ui::View::Ptr>{
           cell.userCount, cell.postCount, cell.userCountIcon, cell.postCountIcon}) {
    StyleUtil::setViewTop(v, tall ? 95 : 77);
  }
  StyleUtil::setViewTop(cell.pointBtn, tall ? 46.5 : 38.5);
  StyleUtil::setViewHeight(cell.icon, tall ? 106 : 90);
}

void CircleController::loadImage(const std::shared_ptr<ui::ImageView>& view,
                                 const ui::ImagePtr& placeholder, CircleCell& cell,
                                 const std::string& url, double speed) {
  // The sweep takes the view's frame in the card, and the view moves to the sweep's origin. Its
  // frame must be read before it is reset.
  auto sweep = std::make_shared<ui::ShimmerView>(view->frame());
  cell.rootView->addSubview(sweep);
  view->setFrame({0, 0, view->frame().width(), view->frame().height()});
  sweep->setContentView(view);
  sweep->opacity = 0.5;
  sweep->speed = speed;
  if (placeholder) view->setImage(placeholder);
  // The download reports its progress once it starts: the sweep runs until it completes.
  sweep->shimmering = true;
  std::weak_ptr<ui::ShimmerView> weakSweep = sweep;
  std::weak_ptr<ui::ImageView> weakView = view;
  platform::ImageDownloader::shared()->downloadImage(url, true,
                                                     [weakSweep, weakView](ui::ImagePtr image) {
                                                       // A failed download leaves the placeholder but still
                                                       // stops the sweep below. A cell released first makes
                                                       // both steps no-ops.
                                                       if (auto v = weakView.lock(); v && image) {
                                                         v->setImage(image);
                                                       }
                                                       if (auto s = weakSweep.lock()) {
                                                         s->shimmering = false;
                                                       }
                                                     });
}

int CircleController::numberOfRows(ui::TableView&, int) {
  return circleList ? static_cast<int>(circleList->size()) : 0;
}

double CircleController::heightForRow(ui::TableView&, ui::IndexPath ip) {
  // Rows past the end of the list get the short height.
  if (!circleList || static_cast<size_t>(ip.row) >= circleList->size()) return 114;
  return getCellHeight((*circleList)[static_cast<size_t>(ip.row)].latestReplayTitle) > kTallTitle
             ? 130
             : 114;
}

std::shared_ptr<ui::TableViewCell> CircleController::cellForRow(ui::TableView&, ui::IndexPath ip) {
  // Each call builds a new cell. A row past the end of the list returns it blank.
  auto cell = std::make_shared<CircleCell>();
  if (!circleList || static_cast<size_t>(ip.row) >= circleList->size()) return cell;
  const Circle& circle = (*circleList)[static_cast<size_t>(ip.row)];
  cell->title1->setText(circle.circleName.value_or(""));
  cell->title2->setText(circle.latestReplayTitle.value_or(""));
  const bool tall = getCellHeight(circle.latestReplayTitle) > kTallTitle;
  setViewFrame(tall, *cell);
  // Each path is joined to the circle's domain; with no domain the path is used as it is.
  const std::string domain = circle.imageDomain.value_or("");
  // The icon's placeholder is a solid #ededf3 image and its sweep runs at 44.44; avatars use a
  // named default at speed 10.
  loadImage(cell->icon,
            ImageUtil::createImageWithColor(AppColor::sharedAppColor().colorWithString("#ededf3")),
            *cell, StringUtils::merge(domain, circle.image.value_or("")), 44.44);
  for (size_t i = 0; i < circle.userAvatarUrls.size(); ++i) {
    // Slots without a path get no sweep and no download, and keep the frame from setViewFrame.
    if (!circle.userAvatarUrls[i]) continue;
    loadImage(cell->avatars[i], ui::Image::named("icon_quanzitouxiang_default"), *cell,
              StringUtils::merge(domain, *circle.userAvatarUrls[i]), 10);
  }
  // Tall titles wrap to two lines in a 34-high label; short ones keep one line at 14.
  cell->title2->numberOfLines = tall ? 2 : 1;
  StyleUtil::setViewHeight(cell->title2, tall ? 34 : 14);
  cell->userCount->setText(countText(circle.userCount));
  cell->postCount->setText(countText(circle.postCount));
  return cell;
}

}  // namespace ql
