/*
 * Runs the screen where a teacher reviews applications to join a class. viewDidLoad builds a
 * search field, a table and a progress line, then fetches the order list once. The reply's "data"
 * array is kept in dataList, and each entry's "className" becomes a tab. The chosen tab's entry is
 * copied into resultMap with its "orders" narrowed by the search word, and the table reads them
 * through orders(). Row buttons carry the order id to the confirmation alert, which also carries
 * the decision, and audit sends both, then refetches the list and reapplies the current tab.
 * Network callbacks hold only a weak reference and stop once the screen is gone.
 */
#include "account/AuditStudentViewController.h"

#include <unicode/unistr.h>

#include "account/TableCell5.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/Toast.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "store/CacheUtils.h"
#include "store/LoginedUser.h"
#include "subscription/HallsOrderTask.h"

namespace ql {

namespace {

icu::UnicodeString folded(const std::string& s) {
  return icu::UnicodeString::fromUTF8(s).foldCase();
}

}  // namespace

// The views must exist before the fetch starts, because its callback stops progressBar and adds
// the tab menu into containerView.
void AuditStudentViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(kTitle);
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ffffff"));
  buildViews();
  getAuditOrders();
}

void AuditStudentViewController::buildViews() {
  auto& colors = AppColor::sharedAppColor();
  // Layout assumes 64 points of bars: the progress line sits at y 64 and the container is the
  // screen height minus 64. The 43-point header holds the search field, and the table starts at 86
  // so that the 43-point tab menu, added later at y 43, fits between them.
  const double W = ui::Screen::bounds().width(), H = ui::Screen::bounds().height();
  // Handle to this controller, used to register it as delegate, data source and action target.
  auto self = this->self<AuditStudentViewController>();

  progressBar = std::make_shared<ui::ProgressBar>(ui::Rect{0, 64, W, 2}, true);
  progressBar->tint = colors.colorWithString("#1AB0F5");
  progressBar->running = true;
  // Flexible width with a flexible bottom margin keeps the line spanning the screen on resize
  // while its top stays at 64.
  progressBar->autoresizingMask =
      ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin;
  containerView = std::make_shared<ui::View>(ui::Rect{0, 0, W, H - 64});
  view()->addSubview(containerView);
  // Added after the container so the line draws above the container's contents.
  view()->addSubview(progressBar);

  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, W, 43});
  header->setBackgroundColor(colors.colorWithString("#ededf3"));
  containerView->addSubview(header);
  topSearchTextView = std::make_shared<ui::TextField>(ui::Rect{8, 8, W - 16, 27});
  auto& field = *topSearchTextView;
  field.borderStyle = ui::BorderStyle::RoundedRect;
  field.placeholder = "搜索";
  field.autocorrection = false;
  field.autocapitalization = false;
  field.returnKeyType = ui::ReturnKeyType::Done;
  field.clearButtonMode = ui::ViewMode::WhileEditing;
  field.background = "bg_icon_sousuo";
  field.font = ui::Font::system(15);
  auto icon = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 35, 13});
  icon->setImageNamed("icon_sousuo");
  icon->setContentMode(ui::ContentMode::Center);
  field.leftView = icon;
  field.leftViewMode = ui::ViewMode::Always;
  // As delegate the controller gets clear and return; the EditingChanged target below refilters on
  // every keystroke.
  field.setDelegate(self);
  field.addTarget<AuditStudentViewController>(
      self, ui::ControlEvent::EditingChanged, [](AuditStudentViewController& s, ui::Control& c) {
        s.textFieldDidChange(static_cast<ui::TextField&>(c));
      });
  header->addSubview(topSearchTextView);

  dataTableView = std::make_shared<ui::TableView>(ui::Rect{0, 86, W, H - 64 - 86});
  dataTableView->setContentInset({});
  dataTableView->sectionIndexColor = colors.colorWithString("#007aff");
  dataTableView->sectionIndexTrackingBackgroundColor = colors.colorWithString("#d1d1d1");
  dataTableView->separatorStyle = ui::TableView::SeparatorStyle::None;
  StyleUtil::setTableViewStyle(dataTableView);
  dataTableView->setTableFooterView(std::make_shared<ui::View>(ui::Rect{0, 0, W, 10}));
  dataTableView->setDataSource(self);
  dataTableView->setTableDelegate(self);
  containerView->addSubview(dataTableView);
}

void AuditStudentViewController::fillTabNames() {
  // Rebuilt from scratch on each call. A non-array dataList, such as null when "data" was absent,
  // leaves no tabs. An entry without a readable "className" still gets an empty title, so tab
  // indexes stay aligned with dataList indexes.
  tabNames.clear();
  if (!dataList.is_array()) return;
  for (const auto& entry : dataList)
    tabNames.push_back(StringUtils::memberText(entry, "className").value_or(""));
}

void AuditStudentViewController::getAuditOrders() {
  tabNames.clear();
  std::weak_ptr<AuditStudentViewController> weak = self<AuditStudentViewController>();
  std::make_shared<HallsOrderTask>()->getHallsOrderList([weak](bool ok, std::optional<Json> reply) {
    auto s = weak.lock();
    if (!s) return;
    // Loading ends with any answer: a refused list (or a user without the right) is said, not
    // left running.
    s->progressBar->running = false;
    // A refused or failed fetch toasts the reply's message, or kFailedText when there is none. It
    // leaves dataList null and builds no tab menu, so the table stays empty.
    if (!ServerReply::accepted(ok, reply)) {
      Toast::makeText(s->view(), ServerReply::messageOr(reply, kFailedText), ToastDurationLong,
                      ToastPositionMiddle);
      return;
    }
    auto it = reply->find("data");
    // A reply without "data" stores null and stops before any tab menu is built.
    s->dataList = it == reply->end() ? Json() : *it;
    if (it == reply->end()) return;
    s->fillTabNames();
    // Titles go in dataList order, so the index the menu reports selects dataList[index] in
    // refreshData.
    Json menus = Json::array();
    for (const auto& name : s->tabNames) menus.push_back(name);
    const double W = ui::Screen::bounds().width();
    // The menu is owned by the screen, so its callback captures a weak reference; a strong one
    // would keep the screen alive through its own subview.
    std::weak_ptr<AuditStudentViewController> w = s;
    s->tabMenuView = TabMenuView::make({0, 43, W, 43}, menus, [w](long index) {
      if (auto s = w.lock()) s->loadData(index);
    });
    s->tabMenuView->setSwipeGestureOwner(s->dataTableView);
    s->containerView->addSubview(s->tabMenuView);
    // Starts on the first class. With an empty data array, index 0 is out of range and refreshData
    // shows no rows.
    s->loadData(0);
  });
}

void AuditStudentViewController::hideInput() { topSearchTextView->resignFirstResponder(); }

// Shared by tab taps and by the reload after a decision. It dismisses the keyboard, stores the
// tab, and rerenders with the current search word still applied.
void AuditStudentViewController::loadData(long index) {
  hideInput();
  currentTabIndex = static_cast<int>(index);
  refreshData();
}

void AuditStudentViewController::refreshData() {
  // A tab past the end of a shorter reload shows no rows rather than reading past the list.
  const bool present = dataList.is_array() && currentTabIndex >= 0 &&
                       currentTabIndex < static_cast<int>(dataList.size()) &&
                       dataList[currentTabIndex].is_object();
  // resultMap is a copy, so narrowing its "orders" below never touches dataList. A later tab
  // switch or cleared search therefore filters again from the full list.
  resultMap = present ? dataList[currentTabIndex] : Json::object();
  // An empty word keeps the entry's orders unchanged.
  if (!searchWord.empty()) {
    // Case-folded substring match on "name", or on "phone" when the order has that key. Example:
    // the word "TOM" folds to "tom" and is found at index 0 of a folded name starting "Tom", so
    // indexOf returns 0 and the order is kept. A miss returns -1.
    const auto word = folded(searchWord);
    Json kept = Json::array();
    for (const auto& order : orders()) {
      const bool hit =
          folded(StringUtils::memberText(order, "name").value_or("")).indexOf(word) >= 0 ||
          (order.is_object() && order.contains("phone") &&
           folded(StringUtils::memberText(order, "phone").value_or("")).indexOf(word) >= 0);
      if (hit) kept.push_back(order);
    }
    resultMap["orders"] = std::move(kept);
  }
  dataTableView->reloadData();
}

// Returns the filtered orders, or a shared empty array when resultMap holds no "orders" array.
// Callers such as numberOfRows and cellForRow therefore never check for absence.
const Json& AuditStudentViewController::orders() const {
  static const Json kNone = Json::array();
  auto it = resultMap.find("orders");
  return it != resultMap.end() && it->is_array() ? *it : kNone;
}

int AuditStudentViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(orders().size());
}

std::shared_ptr<ui::TableViewCell> AuditStudentViewController::cellForRow(ui::TableView& table,
                                                                          ui::IndexPath ip) {
  const Json& list = orders();
  // A row outside the list renders as an empty order instead of indexing past it.
  const Json order =
      ip.row >= 0 && ip.row < static_cast<int>(list.size()) ? list[ip.row] : Json::object();
  const auto stateText = StringUtils::memberText(order, "state");
  // A missing "state" counts as 0, which the cell is told is pending through its state == 0 flag.
  // Decisions sent by audit use 1 for approval and 2 for refusal.
  const int state = stateText ? static_cast<int>(StringUtils::toInteger(*stateText)) : 0;
  auto cell = std::dynamic_pointer_cast<TableCell5>(
      table.dequeueReusableCell(TableCell5::kReuseIdentifier));
  // A reused cell keeps the flags it was created with, so initCell below sets the state again on
  // every pass.
  if (!cell) {
    cell = std::make_shared<TableCell5>(ui::CellStyle::Default, state == 0, state,
                                        TableCell5::kReuseIdentifier);
  }
  cell->title1->setText(StringUtils::memberText(order, "name").value_or(""));
  cell->title2->setText(StringUtils::memberText(order, "phone").value_or(""));
  const std::string id = StringUtils::memberText(order, "id").value_or("");
  auto self = this->self<AuditStudentViewController>();
  // A reused cell's buttons still hold the previous row's targets. They are removed before new
  // ones are added so a tap fires once, and the order id is stored on the buttons for confirm to
  // pass on.
  for (const auto& button : {cell->button1, cell->button2}) {
    button->accessibilityValue = id;
    button->removeAllTargets();
  }
  cell->button1->addTarget<AuditStudentViewController>(
      self, ui::ControlEvent::TouchUpInside,
      [](AuditStudentViewController& s, ui::Control& c) { s.button1Click(c); });
  cell->button2->addTarget<AuditStudentViewController>(
      self, ui::ControlEvent::TouchUpInside,
      [](AuditStudentViewController& s, ui::Control& c) { s.button2Click(c); });
  cell->initCell(state == 0, state);
  return cell;
}

double AuditStudentViewController::heightForRow(ui::TableView&, ui::IndexPath) {
  return TableCell5::kHeight;
}

// A blank spacer whose 22-point height matches heightForHeader.
ui::View::Ptr AuditStudentViewController::viewForHeader(ui::TableView&, int) {
  return std::make_shared<ui::View>(ui::Rect{0, 0, ui::Screen::bounds().width(), 22});
}

void AuditStudentViewController::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  table.deselectRow(ip, true);
}

// Refusal sends decision 2.
void AuditStudentViewController::button1Click(ui::Control& sender) {
  confirm(sender, 2, kRefuseMessage);
}

void AuditStudentViewController::button2Click(ui::Control& sender) {
  // Approval sends decision 1.
  confirm(sender, 1, kApproveMessage);
}

// The decision rides in the alert's tag and the order id in its accessibilityValue.
// alertViewClickedButton therefore needs no stored state about which row was tapped.
void AuditStudentViewController::confirm(ui::Control& sender, int decision, const char* message) {
  auto alert =
      ui::AlertView::make("确认", message, self<AuditStudentViewController>(), "取消", {"确定"});
  alert->tag = decision;
  alert->accessibilityValue = sender.accessibilityValue;
  alert->show();
}

void AuditStudentViewController::alertViewClickedButton(ui::AlertView& alert, int index) {
  // Button 0 is "取消" and sends nothing; only 1, "确定", goes on to the request.
  if (index != 1) return;
  audit(alert.accessibilityValue, alert.tag);
}

void AuditStudentViewController::audit(const std::string& orderId, int decision) {
  LoadingView::show(kWorkingText);
  std::weak_ptr<AuditStudentViewController> weak = self<AuditStudentViewController>();
  std::make_shared<HallsOrderTask>()->auditOrder(
      orderId, decision, [weak, decision](bool ok, std::optional<Json> reply) {
        // Dismissed before the weak lock so the overlay ends even when the screen is already gone.
        LoadingView::dismiss();
        auto s = weak.lock();
        if (!s) return;
        // A failed decision toasts the message or kFailedText. It leaves the rows as they were and
        // posts no notifications.
        if (!ServerReply::accepted(ok, reply)) {
          Toast::makeText(s->view(), ServerReply::messageOr(reply, kFailedText), ToastDurationLong,
                          ToastPositionMiddle);
          return;
        }
        Toast::makeText(s->view(), std::string(kDoneText), ToastDurationLong, ToastPositionMiddle);
        auto& center = platform::NotificationCenter::defaultCenter();
        // Posted on every accepted decision, whether approval or refusal.
        center.post(kUpdateUnAuditCount);
        s->tabNames.clear();
        // Reuses the existing tab menu and currentTabIndex, replacing only dataList and tabNames.
        // A refused reload returns silently and leaves the old data in place.
        std::make_shared<HallsOrderTask>()->getHallsOrderList(
            [weak](bool ok, std::optional<Json> reply) {
              auto s = weak.lock();
              if (!s || !ServerReply::accepted(ok, reply)) return;
              auto it = reply->find("data");
              s->dataList = it == reply->end() ? Json() : *it;
              if (it == reply->end()) return;
              s->fillTabNames();
              // Reapplies the same tab and the current search word, so the decided row reappears
              // with its new state.
              s->loadData(s->currentTabIndex);
            });
        // Only an approval drops the logged-in account's cached contact lists and asks for contact
        // data to be refreshed. The keys are the fixed prefixes followed by the account id.
        if (decision == 1) {
          const auto user = LoginedUser::getLoginedUser();
          const std::string accountId = user && user->accountId ? *user->accountId : std::string();
          CacheUtils::sharedInstance().remove("key.for.contact_" + accountId);
          CacheUtils::sharedInstance().remove("key.for.contact.invite_" + accountId);
          center.post(kRefreshContactData);
        }
      });
}

// Filters on every edit, so the rows follow the text as it is typed.
void AuditStudentViewController::textFieldDidChange(ui::TextField& field) {
  searchWord = field.text();
  refreshData();
}

bool AuditStudentViewController::textFieldShouldClear(ui::TextField&) {
  // Resets the filter when the clear button is used; returning true lets the field empty itself.
  searchWord.clear();
  refreshData();
  return true;
}

bool AuditStudentViewController::textFieldShouldReturn(ui::TextField& field) {
  // Return only dismisses the keyboard, since the filter is already applied.
  field.resignFirstResponder();
  return true;
}

}  // namespace ql
