/*
 * The usage query screen. At load, getMonth builds the selectable years and months.
 * selectMonthCell and the picker callbacks let the user choose one, and selectMonthValue commits
 * it to yearString_ and monthString_, which searchUsing requires. searchUsing posts the signed
 * request. Through a weak pointer, showResult then either clears the value labels or writes the
 * three result lines with the server's values in green.
 */
#include "subscription/FeeServiceUsingViewController.h"

#include "foundation/AppColor.h"
#include "foundation/DateUtils.h"
#include "foundation/HttpRequest.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Toast.h"
#include "foundation/Utf16.h"
#include "foundation/Validators.h"
#include "platform/loop/MainLoop.h"
#include "platform/services/Analytics.h"
#include "store/LoginedUser.h"
#include "subscription/FeeServiceUsingViewControllerLayout.h"
#include "subscription/RoadRequest.h"

namespace ql {
namespace {

// Removes only the first occurrence of `unit`, so "3月" becomes "3". Text without the unit is
// returned unchanged.
std::string without(std::string text, const std::string& unit) {
  const auto at = text.find(unit);
  if (at != std::string::npos) text.erase(at, unit.size());
  return text;
}

// The value shown in green inside a result line: start and length in UTF-16 units.
ui::TextSpan green(size_t start, const std::string& value) {
  // The caller passes the start in UTF-16 units. The length comes from Utf16::length, so each
  // Chinese character counts as one unit.
  ui::TextSpan span;
  span.start = start;
  span.length = Utf16::length(value);
  span.color = ui::Color::green();
  return span;
}

// The spans are replaced as a whole, so an empty vector removes any earlier green.
void setResult(const std::shared_ptr<ui::Label>& label, const std::string& text,
               std::vector<ui::TextSpan> spans) {
  label->setText(text);
  label->spans = std::move(spans);
}

}  // namespace

void FeeServiceUsingViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(kTitle);
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  // The year and month lists are filled before the layout wires the picker to this controller.
  getMonth();
  layout_ = std::make_shared<FeeServiceUsingViewControllerLayout>();
  view()->addSubview(layout_->setFeeServiceUsingView(self<FeeServiceUsingViewController>()));
}

void FeeServiceUsingViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  platform::Analytics::shared().beginLogPageView(kTitle);
}

void FeeServiceUsingViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(kTitle);
}

void FeeServiceUsingViewController::getMonth() {
  // Does nothing while a query is being issued.
  if (isLoading_) return;
  const auto now = platform::MainLoop::main().now();
  year_ = DateUtils::getYear(now);
  month_ = DateUtils::getMonth(now);
  auto yearText = [](int y) { return std::to_string(y) + "年"; };
  auto months = [](int from, int to) {
    std::vector<std::string> out;
    for (int m = from; m <= to; ++m) out.push_back(std::to_string(m) + "月");
    return out;
  };
  // Clearing first lets a repeated call rebuild the lists instead of appending to them.
  yearArray_.clear();
  monthDictionary_.clear();
  // The range is always the current month and the five before it. Month 3 gives last year's 10月 to
  // 12月 (3+7=10) and this year's 1月 to 3月. Month 6 or later stays within one year, for example 1月
  // to 6月.
  if (month_ >= 6) {
    yearArray_ = {yearText(year_)};
    monthDictionary_[yearText(year_)] = months(month_ - 5, month_);
  } else {
    yearArray_ = {yearText(year_ - 1), yearText(year_)};
    monthDictionary_[yearText(year_ - 1)] = months(month_ + 7, 12);
    monthDictionary_[yearText(year_)] = months(1, month_);
  }
}

void FeeServiceUsingViewController::selectMonthCell() {
  auto& p = layout_->monthPicker;
  // The data source and delegate are set on every open.
  p.picker->setDataSource(self<FeeServiceUsingViewController>());
  p.picker->setPickerDelegate(self<FeeServiceUsingViewController>());
  p.show(true);
  // Once a value has been committed, the picker keeps its rows and lists from the last time.
  if (!yearString_.empty()) return;  // opens as it was left
  // The first open preselects the newest year and its last month, which is the current month.
  // monthArray_ must be filled before reloadAllComponents so that column 1 has rows.
  monthArray_ = monthDictionary_[yearArray_.back()];
  p.picker->reloadAllComponents();
  p.picker->selectRow(static_cast<int>(yearArray_.size()) - 1, 0, false);
  p.picker->selectRow(static_cast<int>(monthArray_.size()) - 1, 1, false);
}

void FeeServiceUsingViewController::selectMonthValue() {
  auto& p = layout_->monthPicker;
  const int y = p.picker->selectedRow(0), m = p.picker->selectedRow(1);
  // Both rows must be within the current lists. Otherwise the previous choice stands, and the
  // picker is hidden either way.
  if (y >= 0 && y < static_cast<int>(yearArray_.size()) && m >= 0 &&
      m < static_cast<int>(monthArray_.size())) {
    yearString_ = yearArray_[y];
    monthString_ = monthArray_[m];
    layout_->monthText->setText(yearString_ + monthString_);
  }
  p.show(false);
}

void FeeServiceUsingViewController::cancelSelectMonthValue() { layout_->monthPicker.show(false); }

void FeeServiceUsingViewController::searchUsing() {
  if (isLoading_) return;
  // The order of checks is: busy, no month chosen, then no account. Each failure stops the query
  // with its own toast.
  layout_->monthPicker.show(false);
  if (yearString_.empty()) {
    Toast::makeText(view(), kNoMonthText, ToastDurationLong);
    return;
  }
  auto user = LoginedUser::getLoginedUser();
  if (!user || Validators::isEmpty(user->accountId)) {
    Toast::makeText(view(), kFailedText, ToastDurationLong);
    return;
  }
  isLoading_ = true;
  LoadingView::show(kQueryingText);
  // "securyKey" is a checksum the server expects, not an authentication; this server wants it
  // second, signed over the other three.
  const std::string url = TavuApiHttpUrlString::signedUrl("/lb/getCalledMinutes.htm",
                                                          {{"accountId", *user->accountId},
                                                           {"year", without(yearString_, "年")},
                                                           {"month", without(monthString_, "月")}},
                                                          1);
  // A reply that arrives after the screen is gone is dropped, not delivered.
  std::weak_ptr<FeeServiceUsingViewController> weak = self<FeeServiceUsingViewController>();
  HttpRequest::sharedHttpRequest().post(
      url, std::nullopt,
      [weak](bool ok, std::optional<Json> reply, const RoadRequest::Failure& failure) {
        if (auto s = weak.lock()) s->showResult(ok, reply, failure);
      });
  // The flag and the overlay cover only the issuing of the request.
  isLoading_ = false;
  LoadingView::dismiss();
}

void FeeServiceUsingViewController::showResult(bool ok, const std::optional<Json>& reply,
                                               const std::optional<HttpError>& failure) {
  auto& l = *layout_;
  // On a refusal the three value lines are emptied and label 5 is resized to empty text. A toast
  // appears only when failureText returns a text.
  if (!ServerReply::accepted(ok, reply)) {
    for (const auto& label : {l.resultLabel3, l.resultLabel4, l.resultLabel5}) {
      setResult(label, "", {});
    }
    l.setResultLabe5Heght("");
    if (auto text = RoadRequest::failureText(failure, reply, kFailedText)) {
      Toast::makeText(view(), *text, ToastDurationLong);
    }
    return;
  }
  // A missing member becomes an empty value, so its line still shows with nothing in green.
  auto value = [&reply](const char* key) {
    return StringUtils::memberText(*reply, key).value_or("");
  };
  const std::string v1 = value("messageTypeSmsCount"), v2 = value("stakeoutSmsCount");
  const std::string a = value("totalFamilyPhoneTime"), b = value("useredFamilyPhoneTime");
  // 11 is the UTF-16 length of the 11-character prefix "接收到家校互动短信量：". The same holds for the
  // check-in line below.
  setResult(l.resultLabel3, "接收到家校互动短信量：" + v1 + "条", {green(11, v1)});
  setResult(l.resultLabel4, "接收到平安签到短信量：" + v2 + "条", {green(11, v2)});
  const std::string five = "亲情通话分钟数共" + a + "分钟，已使用亲情通话" + b + "分钟";
  // The prefix "亲情通话分钟数共" is 8 units, and "分钟，已使用亲情通话" is 10 more. With a = "120", the span for b
  // starts at 8+3+10 = 21.
  setResult(l.resultLabel5, five, {green(8, a), green(8 + Utf16::length(a) + 10, b)});
  l.setResultLabe5Heght(five);
}

int FeeServiceUsingViewController::numberOfComponents(ui::PickerView& picker) {
  // Only the picker tagged 0 gets the year and month columns. Any other picker gets none.
  return picker.tag() == 0 ? 2 : 0;
}

int FeeServiceUsingViewController::numberOfRows(ui::PickerView& picker, int component) {
  if (picker.tag() != 0) return 0;
  return static_cast<int>(component == 0 ? yearArray_.size() : monthArray_.size());
}

std::string FeeServiceUsingViewController::titleForRow(ui::PickerView& picker, int row,
                                                       int component) {
  if (picker.tag() != 0) return "";
  const auto& list = component == 0 ? yearArray_ : monthArray_;
  return row >= 0 && row < static_cast<int>(list.size()) ? list[row] : "";
}

void FeeServiceUsingViewController::didSelectRow(ui::PickerView& picker, int row, int component) {
  // Only a change in the year column swaps the month list and jumps to its first month. The choice
  // is not committed until selectMonthValue.
  if (picker.tag() != 0 || component != 0) return;
  if (row < 0 || row >= static_cast<int>(yearArray_.size())) return;
  monthArray_ = monthDictionary_[yearArray_[row]];
  picker.reloadComponent(1);
  picker.selectRow(0, 1, true);
}

}  // namespace ql
