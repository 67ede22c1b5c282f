/*
 * Drives a table of server-paged messages. viewDidLoad builds the layout and two pull controls
 * whose actions call refresh with `more` false or true. refresh sends a signed request built from
 * the member's query pairs and the stored cursor. readPage turns the reply into shared Message
 * records, replaces or extends messageArray_, stores the last row's cursor and redraws. loading_
 * is set when a request goes out and cleared only at the end of readPage, so a pull made before
 * the reply is read starts nothing.
 */
#include "messages/boxes/PagedMessageList.h"

#include <algorithm>

#include "foundation/DateUtils.h"
#include "foundation/HttpRequest.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/Toast.h"
#include "messages/boxes/MessageCell.h"
#include "messages/boxes/PagedMessageListLayout.h"
#include "messages/compose/Message.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "store/LoginedUser.h"

namespace ql {

// layout_ is null if the view never loaded, hence the check.
PagedMessageList::~PagedMessageList() {
  // The table may outlive the screen in someone's hands: it must not refresh for a screen gone.
  if (layout_ && layout_->msgTableView) {
    layout_->msgTableView->setRefreshHeader(nullptr);
    layout_->msgTableView->setRefreshFooter(nullptr);
  }
}

void PagedMessageList::viewDidLoad() {
  BaseViewController::viewDidLoad();
  extendedLayout = false;  // the layout starts under the navigation bar
  setTitle(member().title);
  view()->setBackgroundColor(ui::Color::white());
  layout_ = std::make_shared<PagedMessageListLayout>();
  layout_->m_InitView(self<PagedMessageList>());
  using Action = std::function<void(PagedMessageList&)>;
  header_ = std::make_shared<ui::RefreshControl>(
      ui::RefreshControl::Kind::Header, self<PagedMessageList>(),
      Action([](PagedMessageList& s) { s.refresh(false); }));
  footer_ = std::make_shared<ui::RefreshControl>(
      ui::RefreshControl::Kind::Footer, self<PagedMessageList>(),
      Action([](PagedMessageList& s) { s.refresh(true); }));
  layout_->msgTableView->setRefreshHeader(header_);
  layout_->msgTableView->setRefreshFooter(footer_);
  // didBuild runs before beginRefreshing, so a member's extra set-up is in place when the header's
  // action asks for the first page through refresh(false).
  didBuild();
  header_->beginRefreshing();
  didRequestFirstPage();
}

void PagedMessageList::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // pageOnWillAppear picks which of the two appear callbacks begins the analytics page, so it
  // begins once per appearance; viewWillDisappear always ends it.
  if (member().pageOnWillAppear) platform::Analytics::shared().beginLogPageView(member().pageName);
}

void PagedMessageList::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  if (!member().pageOnWillAppear) platform::Analytics::shared().beginLogPageView(member().pageName);
}

void PagedMessageList::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(member().pageName);
}

void PagedMessageList::refreshBtnClick() {
  if (header_) header_->beginRefreshing();
}

void PagedMessageList::refresh(bool more) {
  // A pull while a page runs starts nothing; its view stops with the running reply.
  if (loading_) return;
  // Set before posting, since the completion may run inside the call and clears the flag.
  loading_ = true;
  // A refresh asks for the first page, but the stored cursor changes only with rows, so a
  // refresh that brings none keeps paging on from the rows still shown.
  const std::string cursor = more && endDateStr_ ? *endDateStr_ : std::string();
  auto user = LoginedUser::getLoginedUser();
  if (!user || !user->accountId || user->accountId->empty()) {
    QL_LOGE("no logged-in account: the page is not requested");
    // Read as a failed reply, so the failure toast shows, both pull controls stop and loading_ is
    // cleared.
    readPage(more, false, std::nullopt);
    return;
  }
  // Every value encoded on its own; the signature covers the raw values.
  const std::string url =
      TavuApiHttpUrlString::signedUrl(member().path, queryPairs(*user->accountId, cursor));
  // The completion holds the screen, so a list closed meanwhile still reads its reply; it may
  // run inside the call (no network).
  auto screen = self<PagedMessageList>();
  HttpRequest::sharedHttpRequest().post(
      url, std::nullopt,
      [screen, more](bool ok, std::optional<Json> reply) { screen->readPage(more, ok, reply); });
}

void PagedMessageList::readPage(bool more, const bool ok, const std::optional<Json>& reply) {
  const Json* data = nullptr;
  // Only an accepted reply is searched; a missing or null "data" leaves data null, which reads as
  // an accepted page with no rows.
  bool accepted = ServerReply::acceptedAsText(ok, reply);
  if (accepted) {
    auto it = reply->find("data");
    if (it != reply->end() && !it->is_null()) {
      // A "data" that is not a list is a reply of the wrong shape.
      if (it->is_array())
        data = &*it;
      else
        accepted = false;
    }
  }
  if (accepted) {
    std::vector<std::shared_ptr<Message>> rows;
    std::string cursor;
    if (data) {
      // Rows that are not objects are skipped. The cursor is overwritten for each object row, so
      // it ends as the last object row's cursorKey text, or empty text if that row lacks the key.
      for (const auto& row : *data) {
        if (!row.is_object()) continue;
        rows.push_back(std::make_shared<Message>(readRow(row)));
        cursor = StringUtils::memberText(row, member().cursorKey).value_or("");
      }
    }
    if (!rows.empty()) {
      // A first page replaces the rows; a next page appends, or starts the list if none were held.
      // Example: 20 rows shown and a next page of 20 gives 40 rows, with the cursor taken from row
      // 40.
      if (!more || !messageArray_) messageArray_.emplace();
      messageArray_->insert(messageArray_->end(), rows.begin(), rows.end());
      endDateStr_ = cursor;
    }
    // Runs on every accepted reply, even one without rows, so the empty text appears when no rows
    // are held.
    showRowsOrEmpty();
  } else {
    Toast::makeText(view(), kFailedText, ToastDurationLong);
  }
  // Both controls are stopped whichever one started the request. The update time is set on failure
  // too, but only for a member with the bar.
  if (header_) header_->endRefreshing();
  if (footer_) footer_->endRefreshing();
  if (layout_->refreshTimeLabel)
    layout_->refreshTimeLabel->setText(kUpdatedPrefix +
                                       DateUtils::getTimeSimpleStr(DateUtils::now()));
  loading_ = false;
}

// Separator lines and the member's inset apply only while rows exist; otherwise the lines go and
// the empty text shows.
void PagedMessageList::showRowsOrEmpty() {
  auto& table = *layout_->msgTableView;
  if (messageArray_ && !messageArray_->empty()) {
    table.separatorStyle = ui::TableView::SeparatorStyle::SingleLine;
    table.separatorInset = {0, member().separatorInset, 0, 0};
    layout_->messageLabel->setHidden(true);
  } else {
    table.separatorStyle = ui::TableView::SeparatorStyle::None;
    layout_->messageLabel->setHidden(false);
  }
  table.reloadData();
}

// Only the first row with that id is removed; an unknown id, or no list, leaves the table as it
// is.
void PagedMessageList::removeRows(const std::string& messageId) {
  if (!messageArray_) return;
  auto& rows = *messageArray_;
  const auto it = std::find_if(rows.begin(), rows.end(),
                               [&](const auto& m) { return m->messageId == messageId; });
  if (it == rows.end()) return;
  rows.erase(it);
  showRowsOrEmpty();
}

int PagedMessageList::numberOfRows(ui::TableView&, int) {
  return messageArray_ ? static_cast<int>(messageArray_->size()) : 0;
}

double PagedMessageList::heightForRow(ui::TableView&, ui::IndexPath ip) {
  // 62 is the layout's default row height, used for an index outside the rows.
  if (!messageArray_ || ip.row < 0 || ip.row >= static_cast<int>(messageArray_->size())) return 62;
  return rowHeight(*(*messageArray_)[static_cast<size_t>(ip.row)]);
}

std::shared_ptr<ui::TableViewCell> PagedMessageList::cellForRow(ui::TableView& table,
                                                                ui::IndexPath ip) {
  static constexpr const char* kReuse = "messageCell";
  auto cell = std::dynamic_pointer_cast<MessageCell>(table.dequeueReusableCell(kReuse));
  if (!cell) cell = std::make_shared<MessageCell>(ui::CellStyle::Default, kReuse);
  // configureCell runs only for an index inside messageArray_; any other index gets the cell
  // unfilled.
  if (messageArray_ && ip.row >= 0 && ip.row < static_cast<int>(messageArray_->size()))
    configureCell(*cell, *(*messageArray_)[static_cast<size_t>(ip.row)]);
  return cell;
}

void PagedMessageList::didSelectRow(ui::TableView&, ui::IndexPath ip) {
  if (!messageArray_ || ip.row < 0 || ip.row >= static_cast<int>(messageArray_->size())) return;
  openDetail((*messageArray_)[static_cast<size_t>(ip.row)]);
}

void PagedMessageList::presentDetail(const std::shared_ptr<ui::ViewController>& detail) {
  auto nav = navigationController();
  const ui::ViewController::Ptr over =
      nav ? ui::ViewController::Ptr(nav) : self<PagedMessageList>();
  over->present(ui::NavigationController::withRoot(detail), true);
}

double PagedMessageList::textHeight(const std::string& text, double width) {
  return StringUtils::getTextSize(text, ui::Font::system(14), {width, 200}).height;
}

}  // namespace ql
