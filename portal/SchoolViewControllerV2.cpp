// The home page's frame: load, appearance, layout rebuild and disappearance, the navigation bar,
// the notifications it observes, its two timers and the news-ticker rows.
#include "portal/SchoolViewControllerV2.h"

#include "account/LoginViewController.h"
#include "foundation/AppColor.h"
#include "foundation/MainUIStyleMng.h"
#include "foundation/SecurityUtils.h"
#include "foundation/StatisticsTask.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "msgclient/MsgClientMng.h"
#include "platform/config/Config.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "portal/AsyncUtil.h"
#include "portal/home/JzgzCell.h"
#include "portal/home/ModuleIds.h"
#include "portal/home/SchoolViewControllerLayout.h"
#include "statistics/ROVAExpressManager.h"
#include "store/ColumnDao.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

// Notification names observed only while logged in; the column and banner refresh names come from
// AsyncUtil.
constexpr const char* kMsgToClientNotice = "MsgToClientPDU_NOTICE";
constexpr const char* kRefreshUnauditCount = "refresh_index_unaudit_count";
constexpr const char* kUpdateUnAuditCount = "updateUnAuditCount";
constexpr const char* kShowBottomAdvertisement = "Show_Bottom_Advertisement";

}  // namespace

// Invalidating stops the repeating timers even if something else still holds them; their blocks
// hold only a weak reference to the page.
SchoolViewControllerV2::~SchoolViewControllerV2() { stopTimers(); }

// This order is the order in which missing types are collected for loading in viewDidLoad.
std::vector<std::string> SchoolViewControllerV2::blockTypes() const {
  return {typeTbyx, typeStcs, typeFjyd, typeJrgz, typeZthd, type1425};
}

size_t SchoolViewControllerV2::carouselItemCount() const {
  // Until banners arrive, the carousel shows the placeholder list, which viewDidLoad fills with
  // one picture, so the count is 1 rather than 0.
  return banners_.empty() ? bannerImageArray_.size() : banners_.size();
}

void SchoolViewControllerV2::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white());
  bannerImageArray_ = {kPlaceholderBanner};
  // The user is read here and again on each appearance, but the message-server login below runs
  // only at load, so once per page.
  user_ = LoginedUser::getLoginedUser();
  appColor_ = &AppColor::sharedAppColor();

  setupColumns();
  indexOfCarousel_ = 0;

  // Only an auto-login user connects to the message server at load; a page built before login
  // never does.
  if (user_ && user_->isAutoLogin()) {
    const std::string accountId = user_->accountId.value_or("");
    // The message server's token is the MD5 of the account id: derived, not a secret, and only
    // as safe as the connection. It goes straight to the client and is neither kept nor logged.
    MsgClientMng::sharedMsgClientMng().initByUserName(accountId,
                                                      SecurityUtils::md5HexDigest(accountId));
    ROVAExpressManager::runROVAExpressServiceLogined();
  }

  const ui::Rect screen = ui::Screen::bounds();
  root_ =
      std::make_shared<ui::ScrollView>(ui::Rect{0, 0, screen.width(), screen.height() - 64 - 49});
  root_->setBackgroundColor(ui::Color::hex("#f2f2f2"));
  root_->pagingEnabled = false;
  root_->bounces = true;
  root_->showsVerticalScrollIndicator = false;
  root_->showsHorizontalScrollIndicator = false;
  root_->scrollsToTop = true;
  view()->addSubview(root_);

  carouselView_ = std::make_shared<ui::Carousel>(ui::Rect{0, 0, screen.width(), kCarouselHeight});
  carouselView_->pagingEnabled = true;
  // Data source and delegate must be set before reloadData, which asks them for the items.
  carouselView_->setDataSource(self<SchoolViewControllerV2>());
  carouselView_->setCarouselDelegate(self<SchoolViewControllerV2>());
  carouselView_->reloadData();
  root_->addSubview(carouselView_);
  carouselPage_ = std::make_shared<ui::PageControl>(ui::Rect{0, 80, screen.width(), 10});
  carouselPage_->currentPageIndicatorTintColor = ui::Color::white();
  carouselPage_->pageIndicatorTintColor = ui::Color::rgba(1, 1, 1, 0.5);
  // The page count is taken once here, so it reflects the carousel's items at load.
  carouselPage_->numberOfPages = static_cast<int>(carouselItemCount());
  root_->addSubview(carouselPage_);

  // Every block type with an empty stored list gets defaults at once, and one server request
  // covers them all. For example, with only 1413 and 1425 empty, both get defaults and
  // getColumnsListFromServer runs once. With every list stored, no request is made here.
  type4NeedLoad_.clear();
  type2Colums_ = ColumnDao::findColumnType2Columns(blockTypes());
  for (const auto& type : blockTypes()) {
    if (type2Colums_[type].empty()) type4NeedLoad_.push_back(type);
  }
  if (!type4NeedLoad_.empty()) {
    initDefaultcolumn(type4NeedLoad_);
    getColumnsListFromServer();
  }

  initAlertView();
  showAdvertisement();
  addFirstLoginTip();
}

void SchoolViewControllerV2::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  updateNavigationStyle();
  user_ = LoginedUser::getLoginedUser();
  initViewControllerLayout();
  setDeckGestures(true);

  // Two carousel timers never run at once.
  if (scrollTimer_) scrollTimer_->invalidate();
  // Both timers capture a weak pointer, so a running timer never keeps a dismissed page alive, and
  // a tick after the page is gone does nothing.
  std::weak_ptr<SchoolViewControllerV2> weak = self<SchoolViewControllerV2>();
  scrollTimer_ = platform::scheduledTimer(kCarouselSeconds, true, [weak](platform::Timer&) {
    if (auto self = weak.lock()) self->scrollCarouse();
  });
  // The ticker scrolls only with more than two items and only when no valid ticker timer exists.
  // stopTimers resets it on disappearance, so each appearance starts a fresh one.
  if (jrgzArray && jrgzArray->size() > 2 && !(jrgzTimer_ && jrgzTimer_->isValid())) {
    jrgzTimer_ = platform::scheduledTimer(kTickerSeconds, true, [weak](platform::Timer&) {
      if (auto self = weak.lock()) self->scrollJrgz();
    });
  }

  // Registering on each appearance picks up a login change since the last one;
  // registerNotification clears the old observers first, so none are doubled.
  registerNotification();
  if (LoginedUser::isLogined()) setBjqlUnreadPoint();
  addChance();
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
  platform::Analytics::shared().beginLogPageView(kPageName);
  // Banners are requested only while none are held.
  if (banners_.empty()) AsyncUtil::sharedInstance().perform(AsyncUtil::kBanners);
}

void SchoolViewControllerV2::initViewControllerLayout() {
  // The content height is fixed, not measured from the blocks.
  root_->setContentSize({ui::Screen::bounds().width(), kContentHeight});
  // A fresh layout object replaces the previous one on every appearance, and the block layouts
  // that follow rebuild their views.
  schoolLayout_ = std::make_shared<SchoolViewControllerLayout>();
  schoolLayout_->m_InitView(self<SchoolViewControllerV2>(), user_);
  jrgzLayout();
  initTbyxLayout();
  initStcsLayout();
  fjydLayout();
  zthdLayout();
  jyztcLayout();
  if (LoginedUser::isLogined()) requestUnAuditCount();
}

void SchoolViewControllerV2::stopTimers() {
  // Invalidating before resetting stops the timer itself, not just this page's handle. The method
  // is called on both disappearances and in the destructor; a later call finds both handles null
  // and does nothing.
  if (scrollTimer_) scrollTimer_->invalidate();
  if (jrgzTimer_) jrgzTimer_->invalidate();
  scrollTimer_.reset();
  jrgzTimer_.reset();
}

void SchoolViewControllerV2::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  stopTimers();
  if (auto nav = navigationController()) {
    // Hands the navigation bar back to the shared style as the page leaves.
    MainUIStyleMng::sharedInstance().setNavigationBarStyle(*nav->navigationBar());
  }
  platform::Analytics::shared().endLogPageView(kPageName);
}

void SchoolViewControllerV2::viewDidDisappear(bool animated) {
  BaseViewController::viewDidDisappear(animated);
  stopTimers();
  // Closes an open dialog and drops the custom alert, so a later appearance cannot show a stale
  // one.
  if (customAlertView) {
    if (auto dialog = alertDialog()) dialog->close();
    customAlertView->removeFromSuperview();
    customAlertView.reset();
  }
}

void SchoolViewControllerV2::updateNavigationStyle() {
  // The page reaches the main frame only through the kit: its parent tab frame's navigation item.
  auto frame = parentViewController();
  if (!frame) return;
  auto& item = frame->navigationItem();
  // Only a first subview that is a label gets the brand title; any other title view is left as it
  // is.
  if (item.titleView && !item.titleView->subviews().empty()) {
    if (auto label = std::dynamic_pointer_cast<ui::Label>(item.titleView->subviews().front())) {
      label->setText(kBrandTitle);
    }
  }
  if (auto nav = navigationController()) {
    MainUIStyleMng::sharedInstance().setNavigationBarStyle(*nav->navigationBar());
  }
  // The visitor's "登录" is a custom view; the kit's button draws its title without a subview,
  // so a button counts as holding its content.
  auto right = item.rightBarButtonItem();
  const bool showsContent = right && right->customView &&
                            (!right->customView->subviews().empty() ||
                             std::dynamic_pointer_cast<ui::Button>(right->customView) != nullptr);
  // The right item is dropped only for a logged-in user and only when it shows something, so an
  // empty placeholder stays.
  if (LoginedUser::isLogined() && showsContent) item.setRightBarButtonItem(nullptr);
}

void SchoolViewControllerV2::registerNotification() {
  unRegisterNotification();
  std::weak_ptr<SchoolViewControllerV2> weak = self<SchoolViewControllerV2>();
  auto& center = platform::NotificationCenter::defaultCenter();
  // Each observer keeps a weak page pointer and its handler, and its token goes into observers_,
  // the list that unRegisterNotification clears.
  auto observe =
      [&](const char* name,
          std::function<void(SchoolViewControllerV2&, const platform::Notification&)> fn) {
        observers_.push_back(center.addObserver(name, [weak, fn](const platform::Notification& n) {
          if (auto self = weak.lock()) fn(*self, n);
        }));
      };
  // The four badge and advert observers depend on the login at registration time, while column and
  // banner refreshes are observed for visitors too.
  if (LoginedUser::isLogined()) {
    observe(kMsgToClientNotice, [](auto& page, const auto& n) { page.getMsgToClientResp(n); });
    observe(kRefreshUnauditCount, [](auto& page, const auto& n) { page.refreshUnauditCount(n); });
    observe(kUpdateUnAuditCount, [](auto& page, const auto&) { page.updateUnAuditCount(); });
    observe(kShowBottomAdvertisement, [](auto& page, const auto&) { page.showAdvertisement(); });
  }
  observe(AsyncUtil::kRefreshColumnList, [](auto& page, const auto&) { page.updateColumns(); });
  observe(AsyncUtil::kRefreshBannerList, [](auto& page, const auto&) { page.refreshBanners(); });
}

void SchoolViewControllerV2::unRegisterNotification() {
  // All six go, whatever the login: a page alive after a logout must not keep the logged-in ones.
  observers_.clear();
}

void SchoolViewControllerV2::showAdvertisement() {
  if (LoginedUser::isLogined()) addBottomAd();
}

// --- ticker rows -----------------------------------------------------------------------------

int SchoolViewControllerV2::numberOfRows(ui::TableView&, int) {
  // Zero rows until the ticker layout sets jrgzArray.
  return jrgzArray ? static_cast<int>(jrgzArray->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> SchoolViewControllerV2::cellForRow(ui::TableView&,
                                                                      ui::IndexPath ip) {
  auto cell = std::make_shared<JzgzCell>();
  cell->selectionStyle = ui::SelectionStyle::None;
  // An out-of-range row still gets a styled, empty cell instead of failing.
  if (!jrgzArray || ip.row < 0 || static_cast<size_t>(ip.row) >= jrgzArray->size()) return cell;
  // Labels alternate by row: row 0 "[最新]", row 1 "[必读]", row 2 "[最新]" again.
  cell->sign->setText(ip.row % 2 == 0 ? "[最新]" : "[必读]");
  cell->title->setText((*jrgzArray)[static_cast<size_t>(ip.row)].title.value_or(""));
  return cell;
}

std::optional<std::string> SchoolViewControllerV2::tickerAddress(const ColumnItem& item) {
  // Example: id "42" gives the portal address followed by "/html/jrgz/42.html".
  if (Validators::isEmpty(item.columnId)) return std::nullopt;
  // The id comes from the server: encoded as one segment, it cannot leave "/html/jrgz/".
  return platform::Config::shared().string(platform::Config::kPortal) + "/html/jrgz/" +
         StringUtils::urlEncode(*item.columnId) + ".html";
}

void SchoolViewControllerV2::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  std::optional<ColumnItem> item;
  // An out-of-range index leaves no item, which is handled like an item without content.
  if (jrgzArray && ip.row >= 0 && static_cast<size_t>(ip.row) < jrgzArray->size()) {
    item = (*jrgzArray)[static_cast<size_t>(ip.row)];
  }
  const auto address =
      item && Validators::isNotEmpty(item->content) ? tickerAddress(*item) : std::nullopt;
  // This is checked before the login, so a tap on an item with no content or no id only animates
  // the cell, even for a visitor.
  if (!address) {
    if (auto cell = table.cellForRow(ip)) PopUtils::sharePopUtils().addPopAnimation2(cell, {});
    return;
  }
  auto nav = navigationController();
  // A visitor tapping a valid item is sent to the login screen instead of the page.
  if (!LoginedUser::isLogined()) {
    if (nav) nav->push(std::make_shared<LoginViewController>(), true);
    return;
  }
  // item is set here, because an address exists only for an item. With a cpId, the browser also
  // gets that id and the "index" source.
  if (Validators::isEmpty(item->cpId)) {
    TavuAppUtils::pushBrowserController(nav, *address);
  } else {
    TavuAppUtils::pushBrowserController(nav, *address, std::nullopt, item->cpId, "index");
  }
  // Counted only after a page was pushed, never for animations or login redirects.
  StatisticsTask::defaultStatTask()->pageviewStat(ModuleIds::kHotTopics);
}

}  // namespace ql
