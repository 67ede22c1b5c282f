/*
 * Implements alerts and action sheets as objects that record themselves in process-wide lists
 * while visible, so callers can find the shown ones and the one on top. make builds the button
 * list and records which index is cancel or destructive. show adds the object to its list; press
 * tells the delegate and the closure, then dismisses; dismiss removes the object and reports the
 * dismissal. Delegates are held weakly, so a delegate that has gone away is skipped without error.
 */
#include "platform/ui/Alert.h"

#include <algorithm>

namespace ql::ui {

namespace {
// The list holds strong references, so a shown alert stays alive after its creator drops it, until
// it is dismissed or resetAll runs.
std::vector<AlertView::Ptr>& shownAlerts() {
  static std::vector<AlertView::Ptr> a;
  return a;
}
std::vector<ActionSheet::Ptr>& shownSheets() {
  static std::vector<ActionSheet::Ptr> s;
  return s;
}
}  // namespace

AlertView::Ptr AlertView::make(std::string title, std::string message,
                               const std::shared_ptr<AlertViewDelegate>& delegate,
                               std::optional<std::string> cancel, std::vector<std::string> others) {
  auto a = std::make_shared<AlertView>();
  a->title = std::move(title);
  a->message = std::move(message);
  a->delegate_ = delegate;
  // Cancel takes index 0 and pushes the others up by one; with no cancel, cancel_ stays -1 and the
  // first other button is index 0.
  if (cancel) {
    a->cancel_ = 0;
    a->buttons_.push_back(*cancel);
  }
  for (auto& o : others) a->buttons_.push_back(std::move(o));
  return a;
}

int AlertView::addButton(const std::string& t) {
  buttons_.push_back(t);
  // Returns the new index, so a third button gives 2; added buttons come after the others and
  // leave the cancel index unchanged.
  return static_cast<int>(buttons_.size()) - 1;
}

void AlertView::show() {
  // A second show is ignored, so the list never holds the same alert twice.
  if (visible_) return;
  visible_ = true;
  shownAlerts().push_back(shared_from_this());
}

void AlertView::dismiss(int index, bool) {
  if (!visible_) return;
  // The strong reference is needed because erasing from the list may drop the last one while the
  // delegate is still called with *this afterwards.
  auto keep = shared_from_this();
  visible_ = false;
  auto& list = shownAlerts();
  list.erase(std::remove(list.begin(), list.end(), keep), list.end());
  // The delegate hears of the dismissal after the alert has left the list, so top() inside the
  // callback already names the next alert.
  if (auto d = delegate_.lock()) d->alertViewDidDismiss(*this, index);
}

bool AlertView::press(int index) {
  // Out-of-range indexes and hidden alerts are refused without telling anyone.
  if (!visible_ || index < 0 || index >= static_cast<int>(buttons_.size())) return false;
  auto keep = shared_from_this();
  // The order is delegate, then onClick, then dismiss, whose did-dismiss callback receives the
  // same index.
  if (auto d = delegate_.lock()) d->alertViewClickedButton(*this, index);
  if (onClick) onClick(index);
  dismiss(index, true);
  return true;
}

std::vector<AlertView::Ptr> AlertView::visibleAlerts() { return shownAlerts(); }
AlertView::Ptr AlertView::top() { return shownAlerts().empty() ? nullptr : shownAlerts().back(); }
void AlertView::resetAll() { shownAlerts().clear(); }

ActionSheet::Ptr ActionSheet::make(std::string title,
                                   const std::shared_ptr<ActionSheetDelegate>& delegate,
                                   std::optional<std::string> cancel,
                                   std::optional<std::string> destructive,
                                   std::vector<std::string> others) {
  auto s = std::make_shared<ActionSheet>();
  s->title = std::move(title);
  s->delegate_ = delegate;
  if (destructive) {
    s->destructive_ = 0;
    s->buttons_.push_back(*destructive);
  }
  for (auto& o : others) s->buttons_.push_back(std::move(o));
  // Cancel goes last: destructive D, others A and B, and cancel C give [D, A, B, C], with
  // destructive at 0 and cancel at 3.
  if (cancel) {
    s->cancel_ = static_cast<int>(s->buttons_.size());
    s->buttons_.push_back(*cancel);
  }
  return s;
}

void ActionSheet::showInView(const std::shared_ptr<View>& v) {
  if (visible_) return;
  in_ = v;
  // The will-present hook runs before the sheet counts as visible, so restyling there sees
  // isVisible() as false and the sheet not yet listed.
  if (auto d = delegate_.lock()) d->willPresentActionSheet(*this);
  visible_ = true;
  shownSheets().push_back(shared_from_this());
}

void ActionSheet::dismiss(int index, bool) {
  if (!visible_) return;
  auto keep = shared_from_this();
  visible_ = false;
  auto& list = shownSheets();
  list.erase(std::remove(list.begin(), list.end(), keep), list.end());
  if (auto d = delegate_.lock()) d->actionSheetDidDismiss(*this, index);
}

bool ActionSheet::press(int index) {
  if (!visible_ || index < 0 || index >= static_cast<int>(buttons_.size())) return false;
  auto keep = shared_from_this();
  if (auto d = delegate_.lock()) d->actionSheetClickedButton(*this, index);
  if (onClick) onClick(index);
  dismiss(index, true);
  return true;
}

std::string ActionSheet::describe() const {
  std::string s = "ActionSheet \"" + title + "\" [";
  for (size_t i = 0; i < buttons_.size(); ++i) {
    s += (i ? "|" : "") + buttons_[i];
    // Markers follow each title, as in [Delete(destructive)|Cancel(cancel)], and a colour from
    // buttonTitleColors adds its text form.
    if (static_cast<int>(i) == destructive_) s += "(destructive)";
    if (static_cast<int>(i) == cancel_) s += "(cancel)";
    if (auto it = buttonTitleColors.find(static_cast<int>(i)); it != buttonTitleColors.end())
      s += "(" + it->second.toString() + ")";
  }
  return s + "]";
}

std::vector<ActionSheet::Ptr> ActionSheet::visibleSheets() { return shownSheets(); }
void ActionSheet::resetAll() { shownSheets().clear(); }
ActionSheet::Ptr ActionSheet::top() {
  return shownSheets().empty() ? nullptr : shownSheets().back();
}

}  // namespace ql::ui
