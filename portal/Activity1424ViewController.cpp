/*
 * Lists activities page by page from the server and narrows them to one city chosen in a picker.
 * The refresh header and footer both call refresh, which asks for page 1 or the page after
 * pageIndex_ and tags the request with generation_. readPage drops replies from before the latest
 * reload, replaces or extends dataList_, and only then commits pageIndex_. A tap runs through
 * didSelectRow, which guards with isLoading_ and checks the dates and audience, then openTarget,
 * which picks login, the activity list, a ticketed page or a plain page. Each path of that flow
 * clears isLoading_ when it stops or finishes.
 */
#include "portal/Activity1424ViewController.h"

#include <set>

#include "account/LoginViewController.h"
#include "foundation/AppColor.h"
#include "foundation/DateUtils.h"
#include "foundation/MainUIStyleMng.h"
#include "foundation/ServerReply.h"
#include "foundation/SimpleTask.h"
#include "foundation/StatisticsTask.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "portal/Activity1422Cell.h"
#include "portal/Activity1424ViewControllerLayout.h"
#include "portal/ActivitysViewController.h"
#include "portal/ColumnAudience.h"
#include "portal/ColumnReplies.h"
#include "portal/ColumnTask.h"
#include "portal/PortalTicket.h"
#include "portal/home/ModuleIds.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

// A day string plus " 00:00:00.000" or " 23:59:59.999" fills this pattern exactly.
constexpr const char* kDateFormat = "yyyy-MM-dd HH:mm:ss.SSS";

// The first or last millisecond of an activity's date, read as wall-clock time in UTC (as "now"
// is shifted); none for a blank date or one that is not "yyyy-MM-dd", which sets no bound.
std::optional<platform::TimePoint> bound(const std::optional<std::string>& date, const char* time) {
  if (Validators::isEmpty(date)) return std::nullopt;
  auto moment = DateUtils::string2DateUTC(*date + time, kDateFormat);
  // The parsed moment is printed back by day and must equal the input, so a string the parser
  // accepts loosely but that is not exactly one day is rejected.
  if (!moment || DateUtils::date2StringByDay(*moment) != *date) {
    QL_LOGD("activity date is not a day, no bound: {}", *date);
    return std::nullopt;
  }
  return moment;
}

// A missing text contains nothing.
bool contains(const std::optional<std::string>& text, const char* word) {
  return text && text->find(word) != std::string::npos;
}

void reportClick(const ColumnItem& item) {
  std::make_shared<ColumnTask>()->addClickedCount(item.columnId);
}

// The gentle pop on the tapped row, then the step; at once when the row is not on screen.
void popThen(const ui::View::Ptr& view, std::function<void()> then) {
  if (!view) return then();
  PopUtils::sharePopUtils().addPopAnimation2(
      view, [then = std::move(then)](const ui::SpringAnimation&, bool) { then(); });
}

// Callers treat null as "not logged in".
std::shared_ptr<LoginedUser> loggedInUser() {
  return LoginedUser::isLogined() ? LoginedUser::getLoginedUser() : nullptr;
}

}  // namespace

Activity1424ViewController::Activity1424ViewController() = default;

Activity1424ViewController::~Activity1424ViewController() {
  // The table may outlive the screen in someone's hands: it must not refresh for it.
  if (layout_ && layout_->activityTableView) {
    layout_->activityTableView->setRefreshHeader(nullptr);
    layout_->activityTableView->setRefreshFooter(nullptr);
  }
}

void Activity1424ViewController::viewDidLoad() {
  // An empty regionId_ means all cities of the province, matching the picker's first row.
  BaseViewController::viewDidLoad();
  regionId_.clear();
  dataList_.clear();
  initCityCodes();
  setTitle(kTitle);
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#f2f2f2"));
  layout_ = std::make_shared<Activity1424ViewControllerLayout>();
  view()->addSubview(layout_->m_InitView(self<Activity1424ViewController>()));
  using Kind = ui::RefreshControl::Kind;
  // Both controls call refresh on this controller: the header with false to reload page 1, the
  // footer with true for the next page.
  const auto control = [this](Kind kind, bool isMore) {
    return std::make_shared<ui::RefreshControl>(
        kind, self<Activity1424ViewController>(),
        std::function<void(Activity1424ViewController&)>(
            [isMore](Activity1424ViewController& s) { s.refresh(isMore); }));
  };
  layout_->activityTableView->setRefreshHeader(control(Kind::Header, false));
  layout_->activityTableView->setRefreshFooter(control(Kind::Footer, true));
  // Starting the header refresh issues the first page-1 request.
  layout_->activityTableView->refreshHeader()->beginRefreshing();
  StatisticsTask::defaultStatTask()->pageviewStat(ModuleIds::kActivityTab);
}

void Activity1424ViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  pageIndex_ = 1;
  if (auto nav = navigationController()) {
    MainUIStyleMng::sharedInstance().setNavigationBarStyle(*nav->navigationBar());
  }
}

void Activity1424ViewController::initCityCodes() {
  cities_.clear();
  // The first picker row has code "", labelled "地市", and selects the whole province.
  cities_.emplace_back("", kAllCitiesLabel);
  // The configured cities of the province, keyed by their four-digit codes in ascending order.
  const Json configured = LoginedUser::getCityNameMap();
  for (const auto& [code, name] : configured.items()) {
    // Codes stay four-digit as the map gives them; a name that is not a string falls back to its
    // code.
    cities_.emplace_back(code, name.is_string() ? name.get<std::string>() : code);
  }
}

// An unknown code, or "", gives the all-cities label.
std::string Activity1424ViewController::cityLabel(const std::string& code) const {
  for (const auto& [c, label] : cities_) {
    if (c == code) return label;
  }
  return kAllCitiesLabel;
}

void Activity1424ViewController::refresh(bool isMore) {
  // The page is committed only when its reply is read, so a failed pull-up is asked again.
  const uint64_t page = isMore ? pageIndex_ + 1 : 1;
  // Only a reload starts a new generation. A pull-up reuses the current one, so its reply is
  // dropped only if a reload is made after it.
  if (!isMore) ++generation_;
  // For example, a reload for city A gets generation 1; picking B before A answers makes
  // generation 2, and A's reply, still tagged 1, is then dropped.
  const uint64_t generation = generation_;
  std::weak_ptr<Activity1424ViewController> weak = self<Activity1424ViewController>();
  std::make_shared<SimpleTask>()->getRmhdColumns(
      page, regionId_, [weak, isMore, page, generation](bool ok, std::optional<Json> reply) {
        if (auto s = weak.lock()) s->readPage(isMore, page, generation, ok, reply);
      });
}

void Activity1424ViewController::readPage(bool isMore, uint64_t page, uint64_t generation, bool ok,
                                          const std::optional<Json>& reply) {
  // Both spinners stop first, even for a dropped or rejected reply, so neither stays spinning.
  endRefreshing();
  if (generation != generation_) {
    QL_LOGD("activity page {} answers an older filter: dropped", page);
    return;
  }
  if (!ServerReply::acceptedAsText(ok, reply)) return;
  const auto elements = ColumnReplies::objects(*reply, "columnList");
  if (!elements) {
    QL_LOGE("activity page {}: \"columnList\" is not a list", page);
    return;
  }
  // On a reload the list is emptied before the ids are collected, so nothing from the old list is
  // skipped.
  if (!isMore) dataList_.clear();
  std::set<std::string> listed;
  for (const auto& item : dataList_) listed.insert(item.columnId.value_or(""));
  // A missing prefix becomes "", which is passed to activityBanner for every element.
  const std::string prefix = StringUtils::memberText(*reply, "prefix").value_or("");
  for (const Json* element : *elements) {
    ColumnItem item = ColumnReplies::activityBanner(*element, prefix);
    // Only rows of earlier pages are skipped: twins inside one reply are both kept.
    if (listed.contains(item.columnId.value_or(""))) continue;
    dataList_.push_back(std::move(item));
  }
  // pageIndex_ advances only here, after a reply was read, so a failed pull-up asks for the same
  // page again.
  pageIndex_ = page;
  layout_->activityTableView->reloadData();
}

void Activity1424ViewController::endRefreshing() {
  layout_->activityTableView->refreshHeader()->endRefreshing();
  layout_->activityTableView->refreshFooter()->endRefreshing();
}

void Activity1424ViewController::setHighlight(bool latest) {
  auto& colors = AppColor::sharedAppColor();
  // The two filter labels always take opposite colours: "最新" is highlighted when latest is true,
  // the city label otherwise.
  layout_->zuixin->textColor = colors.colorWithString(latest ? kSelectedColor : kUnselectedColor);
  layout_->diqu->textColor = colors.colorWithString(latest ? kUnselectedColor : kSelectedColor);
  layout_->zuixin->setNeedsDisplay();
  layout_->diqu->setNeedsDisplay();
}

// A filter change reloads page 1 through the header; while the header is still busy with an
// older filter, the reload is asked directly so that the older reply is dropped.
void Activity1424ViewController::handerZuixinTap() {
  layout_->showPicker(false);
  // Clearing the region both resets the label to "地市" and requests all cities.
  regionId_.clear();
  layout_->diqu->setText(cityLabel(regionId_));
  setHighlight(true);
  // beginRefreshing returning false is taken as the header being busy, so refresh(false) is called
  // directly to bump the generation.
  if (!layout_->activityTableView->refreshHeader()->beginRefreshing()) refresh(false);
}

void Activity1424ViewController::handerDiquTap() {
  // Only opens the picker; nothing reloads until OK is pressed.
  layout_->showPicker(true);
  PopUtils::sharePopUtils().addPopAnimation1(layout_->diqu, {});
  setHighlight(false);
}

void Activity1424ViewController::pickerCancelButtonClick() { layout_->showPicker(false); }

void Activity1424ViewController::pickerOKButtonClick() {
  layout_->showPicker(false);
  const int row = layout_->cityPickerView->selectedRow(0);
  // A selected row outside the city table changes nothing.
  if (row < 0 || static_cast<size_t>(row) >= cities_.size()) return;
  regionId_ = cities_[static_cast<size_t>(row)].first;
  layout_->diqu->setText(cities_[static_cast<size_t>(row)].second);
  if (!layout_->activityTableView->refreshHeader()->beginRefreshing()) refresh(false);
}

int Activity1424ViewController::numberOfRows(ui::PickerView&, int) {
  return static_cast<int>(cities_.size());
}

std::string Activity1424ViewController::titleForRow(ui::PickerView&, int row, int) {
  // An out-of-range row gets an empty title.
  if (row < 0 || static_cast<size_t>(row) >= cities_.size()) return {};
  return cities_[static_cast<size_t>(row)].second;
}

int Activity1424ViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(dataList_.size());
}

std::shared_ptr<ui::TableViewCell> Activity1424ViewController::cellForRow(ui::TableView&,
                                                                          ui::IndexPath ip) {
  // Cells are made per row, not reused.
  return std::make_shared<Activity1422Cell>(dataList_.at(static_cast<size_t>(ip.row)));
}

void Activity1424ViewController::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  table.deselectRow(ip, true);
  if (ip.row < 0 || static_cast<size_t>(ip.row) >= dataList_.size()) return;
  const ColumnItem item = dataList_[static_cast<size_t>(ip.row)];
  const auto cell = table.cellForRow(ip);
  const auto now = DateUtils::getNowDate();
  // A tap while an earlier one is still opening is ignored; every refusal and branch below clears
  // the flag again.
  if (isLoading_) return;
  isLoading_ = true;

  // Open from the first to the last millisecond of its dates, local wall-clock time.
  const auto refuse = [this](const char* text) {
    Toast::makeText(text, ToastDurationLong);
    isLoading_ = false;
  };
  // A missing or unreadable start date sets no lower bound, so the activity counts as already
  // begun.
  if (auto start = bound(item.startTime, " 00:00:00.000"); start && now < *start) {
    return refuse(kNotBegunText);
  }
  if (auto end = bound(item.endTime, " 23:59:59.999"); end && *end < now) {
    return refuse(kEndedText);
  }
  // The audience is checked only for a logged-in user; a guest passes this step.
  if (auto user = loggedInUser(); user && !ColumnAudience::isActivityFor(*user, item)) {
    return refuse(kNotForYouText);
  }
  openTarget(item, cell);
}

void Activity1424ViewController::openTarget(const ColumnItem& item,
                                            const std::shared_ptr<ui::TableViewCell>& cell) {
  const bool loggedIn = loggedInUser() != nullptr;
  std::weak_ptr<Activity1424ViewController> weak = self<Activity1424ViewController>();
  // The cell is captured by reference, which holds because afterPop is only called before
  // openTarget returns.
  const auto afterPop = [&cell](std::function<void()> then) { popThen(cell, std::move(then)); };
  const std::string remark = item.remark.value_or("");
  if (remark.empty()) {
    isLoading_ = false;
  } else if (contains(item.remark, kListMarker)) {
    isLoading_ = false;
    afterPop([weak, loggedIn, item] {
      auto s = weak.lock();
      if (!s) return;
      if (!loggedIn) return s->pushLogin();
      s->viewLiuliangPage();
      reportClick(item);
    });
  } else if (!TavuAppUtils::hasHttpPrefix(item.remark)) {
    isLoading_ = false;
  } else if (item.needToken == 1 && !loggedIn) {
    isLoading_ = false;
    afterPop([weak] {
      if (auto s = weak.lock()) s->pushLogin();
    });
  } else if (item.needToken == 1 && PortalTicket::isTrustedPage(remark)) {
    openWithTicket(item, cell);
  } else {
    if (item.needToken == 1) {
      QL_LOGI("activity page on another host opens without a ticket: {}",
              PortalTicket::hostOf(remark));
    }
    afterPop([weak, item, remark] {
      auto s = weak.lock();
      if (!s) return;
      s->openPage(StringUtils::escapeAddress(remark), item);
      // Here the flag stays set until the page has opened, so taps during the pop animation are
      // ignored.
      s->isLoading_ = false;
    });
  }
}

void Activity1424ViewController::openWithTicket(const ColumnItem& item,
                                                const std::shared_ptr<ui::TableViewCell>& cell) {
  auto user = loggedInUser();
  // Computed before the request, then appended after the ticket to build the final address.
  const std::string loginType = PortalTicket::examSeasonLoginType(item.remark, *user);
  std::weak_ptr<Activity1424ViewController> weak = self<Activity1424ViewController>();
  // The cell is held weakly so the ticket request does not keep it alive; if it is gone, popThen
  // opens the page at once.
  std::weak_ptr<ui::TableViewCell> weakCell = cell;
  PortalTicket::requestUserTicket(*user, [weak, weakCell, item,
                                          loginType](std::optional<std::string> ticket) {
    auto s = weak.lock();
    if (!s) return;
    s->isLoading_ = false;
    // With no ticket the user sees a toast and nothing opens.
    if (!ticket) {
      Toast::makeText(s->view(), kTicketFailedText, ToastDurationLong);
      return;
    }
    // Opened as built: the remark unchanged and the ticket encoded as a query value.
    const std::string url = PortalTicket::withTicket(item.remark.value_or(""), *ticket) + loginType;
    popThen(weakCell.lock(), [weak, item, url] {
      if (auto page = weak.lock()) page->openPage(url, item);
    });
  });
}

void Activity1424ViewController::openPage(const std::string& url, const ColumnItem& item) {
  // The click is reported only after the browser is pushed.
  TavuAppUtils::pushBrowserController(navigationController(), url, item.title, item.cpId, kAppPage);
  reportClick(item);
}

void Activity1424ViewController::pushLogin() {
  // Without a navigation controller nothing is pushed.
  if (auto nav = navigationController()) nav->push(std::make_shared<LoginViewController>(), true);
}

void Activity1424ViewController::viewLiuliangPage() {
  if (auto nav = navigationController()) {
    nav->push(std::make_shared<ActivitysViewController>(), true);
  }
}

}  // namespace ql
