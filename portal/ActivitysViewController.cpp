/*
 * Drives the activity list. viewDidLoad builds the table and progress bar, starts loadActivitys,
 * and starts a repeating timer whose only work is reloading the table so each card's countdown is
 * recomputed. The list reply fills activitys_, or when it is empty lays the no-activity picture
 * over the page. numberOfRows derives hasResult_ from activitys_, and heightForRow, cellForRow and
 * didSelectRow read that flag, so the table must ask for the row count first. A tap asks for a
 * portal ticket and pushes the activity's page with it.
 */
#include "portal/ActivitysViewController.h"

#include <algorithm>

#include "foundation/HttpRequest.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "portal/ActivityCell.h"
#include "portal/PortalTicket.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

// A card is the picture's 20-point top margin plus its 160-point height. The last card adds 20
// more below it.
constexpr double kPlaceholderHeight = 80, kCardHeight = 180, kLastCardHeight = 200;

// The first four characters of a region code (the city); a shorter code whole.
std::string cityOf(const std::string& region) { return region.substr(0, 4); }

}  // namespace

ActivitysViewController::~ActivitysViewController() {
  // The timer may already be gone if the page was popped first.
  if (timer_) timer_->invalidate();
}

void ActivitysViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  isFirstLoad_ = true;
  user_ = LoginedUser::getLoginedUser();
  view()->setBackgroundColor(ui::Color::hex("#efefef"));
  setTitle(kTitle);
  const ui::Rect screen = ui::Screen::bounds();
  tableView = std::make_shared<ui::TableView>(ui::Rect{0, 0, screen.width(), screen.height() - 64});
  tableView->separatorStyle = ui::TableView::SeparatorStyle::None;
  tableView->setBackgroundColor(ui::Color::hex("#efefef"));
  tableView->setDataSource(self<ActivitysViewController>());
  tableView->setDelegate(self<ActivitysViewController>());
  view()->addSubview(tableView);
  progressView = std::make_shared<ui::ProgressBar>(ui::Rect{0, 64, screen.width(), 2}, true);
  progressView->tint = ui::Color::hex("#1AB0F5");
  progressView->running = true;
  view()->addSubview(progressView);
  loadActivitys();
  // The countdowns move on every minute, also while the list scrolls.
  std::weak_ptr<ActivitysViewController> weak = self<ActivitysViewController>();
  // The block holds the page weakly, so the timer alone never keeps it alive. The timer is stopped
  // on pop or in the destructor.
  timer_ = platform::scheduledTimer(kRefreshSeconds, true, [weak](platform::Timer&) {
    if (auto page = weak.lock()) page->refreshTimer();
  });
}

void ActivitysViewController::viewDidDisappear(bool animated) {
  BaseViewController::viewDidDisappear(animated);
  // Off the stack for good: the timer goes so the page can be released.
  auto nav = navigationController();
  // The page counts as popped when it has no navigation controller or is no longer among that
  // controller's pages. A page merely covered by a pushed one keeps its timer.
  const bool popped =
      !nav || std::find(nav->viewControllers().begin(), nav->viewControllers().end(),
                        self<ui::ViewController>()) == nav->viewControllers().end();
  if (popped && timer_) {
    timer_->invalidate();
    timer_.reset();
  }
}

// Reloading re-runs cellForRow and so setExtend, which recomputes every visible countdown against
// the current time.
void ActivitysViewController::refreshTimer() { tableView->reloadData(); }

void ActivitysViewController::loadActivitys() {
  // Without a logged-in user no request is sent and the progress bar keeps running.
  if (!user_) return;
  std::string region = user_->regionId.value_or("");
  if (region.empty()) {
    region = platform::Config::shared().string("defaultRegionCode");
  }
  // A region "430102" is sent as "4301". Without a user region, the configured default is cut the
  // same way.
  const std::string url =
      TavuApiHttpUrlString::signedUrl(kListPath, {{"accountId", user_->accountId.value_or("")},
                                                  {"regionId", cityOf(region)},
                                                  {"schoolId", user_->schoolId.value_or("")},
                                                  {"userType", user_->ownerType.value_or("")}});
  std::weak_ptr<ActivitysViewController> weak = self<ActivitysViewController>();
  HttpRequest::sharedHttpRequest().post(
      url, std::nullopt, [weak](bool ok, std::optional<Json> reply) {
        auto page = weak.lock();
        if (!page) return;
        // The progress bar stops on every reply, failed or not.
        page->progressView->running = false;
        page->progressView->setHidden(true);
        // A failed reply leaves isFirstLoad_ set, so the placeholder row stays blank instead of
        // saying there are no records.
        if (!ServerReply::accepted(ok, reply)) {
          Toast::makeText(page->view(), kLoadFailedText, ToastDurationLong);
          return;
        }
        page->isFirstLoad_ = false;
        std::vector<Extend> list;
        // A missing or non-array list counts as empty.
        if (auto it = reply->find("clientActivityarray"); it != reply->end() && it->is_array()) {
          for (const auto& entry : *it) list.push_back(Extend::fromJson(entry));
        }
        // An empty list leaves activitys_ as it was and covers the whole screen with the
        // no-activity picture.
        if (list.empty()) {
          page->noActivityView = std::make_shared<ui::ImageView>(ui::Screen::bounds());
          page->noActivityView->setImageNamed(kNoActivityPicture);
          page->view()->addSubview(page->noActivityView);
        } else {
          page->activitys_ = std::move(list);
        }
        page->tableView->reloadData();
      });
}

int ActivitysViewController::numberOfRows(ui::TableView&, int) {
  // hasResult_ is set here as a side effect, and the other table methods depend on it. Having no
  // activities still gives one placeholder row.
  hasResult_ = activitys_ && !activitys_->empty();
  return hasResult_ ? static_cast<int>(activitys_->size()) : 1;
}

double ActivitysViewController::heightForRow(ui::TableView&, ui::IndexPath ip) {
  if (!hasResult_) return kPlaceholderHeight;
  // With 3 activities, rows 0 and 1 are 180 high and row 2 is 200.
  return static_cast<size_t>(ip.row) + 1 == activitys_->size() ? kLastCardHeight : kCardHeight;
}

std::shared_ptr<ui::TableViewCell> ActivitysViewController::cellForRow(ui::TableView& table,
                                                                       ui::IndexPath ip) {
  // The placeholder cell is built fresh every time, never dequeued. It stays blank until a list
  // reply has been accepted.
  if (!hasResult_) {
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->selectionStyle = ui::SelectionStyle::None;
    cell->setBackgroundColor(ui::Color::hex("#efefef"));
    cell->textLabel()->setText(isFirstLoad_ ? "" : kNoRecordText);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<ActivityCell>(
      table.dequeueReusableCell(ActivityCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<ActivityCell>();
  cell->setExtend((*activitys_)[static_cast<size_t>(ip.row)]);
  return cell;
}

void ActivitysViewController::didSelectRow(ui::TableView&, ui::IndexPath ip) {
  // The phone check comes before the others. So even a tap on the placeholder row, or during a
  // ticket request, shows this toast when the trimmed phone is missing or blank.
  const auto phone = user_ ? StringUtils::trim(user_->phone) : std::nullopt;
  if (!phone || phone->empty()) {
    Toast::makeText(view(), kNoPhoneText);
    return;
  }
  // isLoading_ lets only one ticket request run at a time; a second tap meanwhile is dropped.
  if (!hasResult_ || isLoading_) return;
  // The activity is copied so the reply can use it even if activitys_ has changed by then.
  const Extend extend = (*activitys_)[static_cast<size_t>(ip.row)];
  isLoading_ = true;
  std::weak_ptr<ActivitysViewController> weak = self<ActivitysViewController>();
  PortalTicket::requestTicketReply(*user_, [weak, extend](std::optional<std::string> ticket,
                                                          std::optional<Json> reply) {
    auto page = weak.lock();
    if (!page) return;
    page->isLoading_ = false;
    if (!ticket) {
      Toast::makeText(page->view(), ServerReply::messageOr(reply, kTicketFailedText));
      return;
    }
    // Both the ticket and the activity id are URL-encoded into the query, and the sponsor name
    // becomes the browser's title.
    const std::string url = platform::Config::shared().string(platform::Config::kPortal) +
                            kDetailPath + "?token=" + StringUtils::urlEncode(*ticket) +
                            "&activityId=" + StringUtils::urlEncode(extend.extendId.value_or(""));
    TavuAppUtils::pushBrowserController(page->navigationController(), url, extend.sponsorName);
  });
}

}  // namespace ql
