/*
 * Shows the partner list stored for column type 1415 at once, then asks the server for it; an
 * accepted reply replaces the stored rows and the screen's own lists, which layoutAppListView
 * turns into cards. appList_ is the flat list sorted by channerPlace, and getAppTypeListAndDataMap
 * splits it into section names in first-seen order (appTypeList_) and items per name
 * (appType2AppList_). A tapped card is found in appList_ by its column id and opened through a
 * PartnerOpener that is built on first use with this screen as its host.
 */
#include "web/StudyViewController.h"

#include <algorithm>

#include "foundation/AppColor.h"
#include "foundation/MainUIStyleMng.h"
#include "foundation/ServerReply.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "portal/ColumnReplies.h"
#include "portal/ColumnTask.h"
#include "store/BaseDao.h"
#include "store/ColumnDao.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

// Stable, so partners with equal channerPlace keep their server or stored order; the section order
// then follows the first partner of each name.
void sortByType(std::vector<ColumnItem>& list) {
  std::stable_sort(list.begin(), list.end(), [](const ColumnItem& a, const ColumnItem& b) {
    return a.channerPlace < b.channerPlace;
  });
}

}  // namespace

void StudyViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // A snapshot: a later login makes the main frame build a new study screen.
  loginedUser_ = LoginedUser::getLoginedUser();
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#f2f2f2"));
  makeContainer();
  getAppListLocal();
  // Draws from the stored rows when there are any; only an empty store shows the loading overlay
  // and asks for a reply that is drawn at once.
  if (appList_.empty()) {
    LoadingView::show(kLoadingText);
    getAppListFromServer(true);
  } else {
    layoutAppListView();
  }
}

void StudyViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (auto nav = navigationController()) {
    MainUIStyleMng::sharedInstance().setNavigationBarStyle(*nav->navigationBar());
  }
  // Redraws from the screen's lists, which a reply fetched with drawNow false may have changed
  // since the last appearance.
  layoutAppListView();
  // The appearance never waits for the list: the reply comes back on the main loop.
  getAppListFromServer(false);
}

void StudyViewController::makeContainer() {
  const ui::Rect screen = ui::Screen::bounds();
  // 64 shorter than the screen; layoutAppListView also calls this to swap in a fresh, empty
  // container.
  containerView_ =
      std::make_shared<ui::ScrollView>(ui::Rect{0, 0, screen.width(), screen.height() - 64});
  containerView_->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#f2f2f2"));
  containerView_->bounces = true;
  containerView_->pagingEnabled = false;
  containerView_->showsVerticalScrollIndicator = false;
  containerView_->showsHorizontalScrollIndicator = false;
  containerView_->scrollsToTop = true;
  view()->addSubview(containerView_);
}

void StudyViewController::getAppListLocal() {
  auto stored = ColumnDao::findColumnType2Columns({kPartnerType});
  // operator[] yields an empty list when the store has no row of this type; the sections then keep
  // what they held, which is nothing at first load.
  appList_ = std::move(stored[kPartnerType]);
  if (appList_.empty()) return;
  sortByType(appList_);
  getAppTypeListAndDataMap();
}

void StudyViewController::getAppListFromServer(bool drawNow) {
  const auto user = LoginedUser::getLoginedUser();
  // Always holds a value: the account id, or an empty string when nobody is logged in or the
  // record has none.
  const std::optional<std::string> accountId = user ? user->accountId.value_or("") : std::string();
  // Held weakly, so a reply that comes back after the screen is gone is dropped, though the
  // overlay is still dismissed.
  std::weak_ptr<StudyViewController> weak = self<StudyViewController>();
  std::make_shared<ColumnTask>()->getLbFeeServiceList(
      accountId, [weak, drawNow](bool ok, std::optional<Json> reply) {
        // Dismissed whatever the reply: the overlay must never outlive the request.
        LoadingView::dismiss();
        if (auto screen = weak.lock()) screen->partnerListReplied(ok, reply, drawNow);
      });
}

std::optional<std::vector<ColumnItem>> StudyViewController::keptPartners(
    bool ok, const std::optional<Json>& reply) {
  if (!ServerReply::accepted(ok, reply)) return std::nullopt;
  auto elements = ColumnReplies::objects(*reply, "exThirdPartCpArray");
  // When every element is left out below, an empty vector comes back rather than none, and the
  // caller then clears the stored list.
  if (!elements || elements->empty()) return std::nullopt;
  std::vector<ColumnItem> kept;
  for (const Json* element : *elements) {
    ColumnItem item = ColumnReplies::partner(*element);
    // A partner with no section name or no summary could not be placed or described on a card.
    if (Validators::isEmpty(item.nickname) || Validators::isEmpty(item.title)) continue;
    kept.push_back(std::move(item));
  }
  sortByType(kept);
  return kept;
}

void StudyViewController::partnerListReplied(bool ok, const std::optional<Json>& reply,
                                             bool drawNow) {
  auto kept = keptPartners(ok, reply);
  // A failure keeps the stored list, the sections and the cards as they are.
  if (!kept) return;
  // The old rows of this type are removed and committed before the new batch, so the two never
  // mix.
  ColumnDao::removeColumnItemByTypes({kPartnerType});
  BaseDao::commit();
  // Saved in the background; this screen draws from its own lists meanwhile.
  ColumnDao::addColumnItemBatch2(*kept);
  appList_ = std::move(*kept);
  getAppTypeListAndDataMap();
  // Without drawNow the new lists wait for the next viewWillAppear to be drawn.
  if (drawNow) {
    LoadingView::dismiss();
    layoutAppListView();
  }
}

void StudyViewController::getAppTypeListAndDataMap() {
  appType2AppList_.clear();
  // With no partners the section names stay; every section is then empty and draws no cards.
  if (appList_.empty()) return;
  appTypeList_.clear();
  for (const auto& item : appList_) {
    // Items without a section name join no section and get no card.
    if (!item.nickname) continue;
    // Example: nicknames 语文, 数学, 语文 give appTypeList_ [语文, 数学] and map 语文 to its two items in list
    // order.
    auto [it, added] = appType2AppList_.try_emplace(*item.nickname);
    if (added) appTypeList_.push_back(*item.nickname);
    it->second.push_back(item);
  }
}

void StudyViewController::handerAppCellTap(ui::GestureRecognizer& tap) {
  auto card = tap.view();
  if (!card) return;
  // From the in-memory list: the stored rows may be in the middle of being replaced.
  const std::string columnId = card->accessibilityValue;
  // accessibilityValue holds the column id that layoutAppListView set on the card.
  auto it = std::find_if(appList_.begin(), appList_.end(),
                         [&](const ColumnItem& item) { return item.columnId == columnId; });
  // No match, as when the list was replaced since the draw, ignores the tap.
  if (it == appList_.end()) return;
  const ColumnItem item = *it;
  PopUtils::sharePopUtils().addPopAnimation1(card, {});
  // cpType 1 passes thirdPartUrl to localAppClick as the scheme; any other type passes it to
  // viewDetailPage as the address, not native.
  if (item.cpType == 1) {
    localAppClick(item.thirdPartUrl.value_or(""), item.source.value_or(""),
                  item.downloadUrl.value_or(""), item.cpId.value_or(""));
  } else {
    viewDetailPage(item.source.value_or(""), item.thirdPartUrl.value_or(""), false,
                   item.cpId.value_or(""));
  }
}

// --- opening ---------------------------------------------------------------------------------

std::shared_ptr<LoginedUser> StudyViewController::partnerLogin() {
  // The record as it stood at loading: a login later builds a new study screen.
  return loginedUser_ && loginedUser_->isAutoLogin() ? loginedUser_ : nullptr;
}

std::shared_ptr<ui::ViewController> StudyViewController::partnerScreen() {
  return self<StudyViewController>();
}

PartnerOpener& StudyViewController::opener() {
  // Built on first use; it holds the screen only weakly, since the screen owns it.
  if (!opener_)
    opener_.emplace(std::weak_ptr<PartnerHost>(self<StudyViewController>()), PartnerPolicy{});
  return *opener_;
}

void StudyViewController::localAppClick(const std::string& scheme, const std::string& name,
                                        const std::string& downloadUrl, const std::string& cpId) {
  opener().localAppClick(scheme, name, downloadUrl, cpId);
}

void StudyViewController::viewDetailPage(const std::string& name, const std::string& address,
                                         bool isNative, const std::string& cpId) {
  opener().viewDetailPage(name, address, isNative, cpId);
}

}  // namespace ql
