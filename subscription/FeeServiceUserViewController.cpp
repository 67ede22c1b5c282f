/*
 * Runs the subscription query screen. viewDidLoad reads the logged-in user and builds the layout,
 * and the layout's setup calls load last. load posts the signed business-plan query. Its
 * completion fills the labels, or toasts a failure, and then always starts the family-group query.
 * Unsubscribing goes through a confirmation alert, a loading view and a signed post, and
 * isLoading_ turns the "退订" button into a no-op while that runs. Each completion captures a shared
 * pointer to the screen, which keeps it alive until the reply arrives.
 */
#include "subscription/FeeServiceUserViewController.h"

#include "foundation/AppColor.h"
#include "foundation/HttpRequest.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "platform/config/Config.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "subscription/FeeServiceUserViewControllerLayout.h"
#include "subscription/FeeServiceUsingViewController.h"
#include "subscription/RoadRequest.h"
#include "subscription/SubscriptionRecords.h"

namespace ql {
namespace {

// "securyKey" is a checksum the server expects over the query, not an authentication: the
// server authorises, and on the client the unsubscribe stays behind its confirmation.
// `done` is either kind of HTTP completion; the queries also hear why a request failed.
template <class Done>
void postSigned(const char* path, TavuApiHttpUrlString::QueryPairs pairs, Done done) {
  // The parameters travel in the signed URL, and the post has no body.
  HttpRequest::sharedHttpRequest().post(TavuApiHttpUrlString::signedUrl(path, std::move(pairs)),
                                        std::nullopt, std::move(done));
}

void showAlert(const std::shared_ptr<ui::AlertViewDelegate>& delegate, const std::string& message,
               const std::string& button) {
  auto alert = ui::AlertView::make("", message, delegate, button);
  // Result alerts put their only button where the confirmation puts "取消". alertViewClickedButton
  // acts only on index 1, so closing a result alert starts nothing.
  alert->tag = FeeServiceUserViewController::kAlertTag;
  alert->show();
}

}  // namespace

void FeeServiceUserViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(kTitle);
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  loginedUser_ = LoginedUser::getLoginedUser();
  layout_ = std::make_shared<FeeServiceUserViewControllerLayout>();
  // Without a user or a phone, the greeting is built with an empty number.
  const std::string phone = loginedUser_ ? loginedUser_->phone.value_or("") : "";
  view()->addSubview(layout_->setFeeServiceUserView(self<FeeServiceUserViewController>(), phone));
}

void FeeServiceUserViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Opens the page-view timing that viewWillDisappear closes under the same title.
  platform::Analytics::shared().beginLogPageView(kTitle);
}

void FeeServiceUserViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(kTitle);
}

bool FeeServiceUserViewController::hasAccount() const {
  // Both a user and a non-empty accountId are required. Callers check this before dereferencing
  // accountId.
  return loginedUser_ && Validators::isNotEmpty(loginedUser_->accountId);
}

void FeeServiceUserViewController::load() {
  // Without an account nothing can be signed or sent: one fallback text, no family query.
  if (!hasAccount()) {
    // The family query is never started here, so the remark keeps its loading text.
    Toast::makeText(view(), kPlanFailedText, ToastDurationLong);
    return;
  }
  auto self = this->self<FeeServiceUserViewController>();  // the completion holds the screen
  postSigned("/lb/getBusinessPaln.htm",
             {{"accountId", *loginedUser_->accountId}, {"conFamilyGroup", "false"}},
             [self](bool ok, std::optional<Json> reply, const RoadRequest::Failure& failure) {
               self->showBusinessPlan(ok, reply, failure);
               self->loadFamilyGroup();
             });
}

void FeeServiceUserViewController::showBusinessPlan(bool ok, const std::optional<Json>& reply,
                                                    const std::optional<HttpError>& failure) {
  // failureText may yield nothing, and then the failure passes without a toast.
  if (!ServerReply::accepted(ok, reply)) {
    if (auto text = RoadRequest::failureText(failure, reply, kPlanFailedText)) {
      Toast::makeText(view(), *text, ToastDurationLong);
    }
    return;
  }
  std::string name, price;
  // The first non-empty name wins, and the price comes from that same entry. With names "", "A"
  // and "B", the name is "A" with A's price, and the loop stops before "B".
  for (const auto& s : SubscriptionRecords::feeServiceList(*reply)) {
    if (!Validators::isEmpty(name)) break;
    name = s.name.value_or("");
    price = s.price.value_or("");
  }
  std::string items;
  // Item texts are joined with a full-width comma, and kinds that give no text are skipped. Kinds
  // 1, "x" and 4 give "基本服务，亲情电话".
  for (const auto& item : SubscriptionRecords::feeServiceItemList(*reply)) {
    const std::string text = tranFeeServiceItemName(item.serviceType);
    if (text.empty()) continue;
    if (!items.empty()) items += "，";
    items += text;
  }
  auto text = [&reply](const char* key) {
    return StringUtils::memberText(*reply, key).value_or("");
  };
  auto& l = *layout_;
  l.schoolNameLabel->setText("订购学校：" + text("schoolName"));
  l.classNameLabel->setText("所在班级：" + text("className"));
  l.studentNameLabel->setText("学生姓名：" + text("studentName"));
  // Reflow must come before drawSeparator, which places its line from remarkLabel's new position.
  l.relayout(items);
  l.drawSeparator();
  l.feeServiceNameLabel2->setText(name);
  l.feeServiceItemLabel2->setText(items);
  l.priceLabel->setText("资费价格：" + price);
}

void FeeServiceUserViewController::loadFamilyGroup() {
  auto self = this->self<FeeServiceUserViewController>();
  // accountId is dereferenced without a new check because this is reached only from load's
  // completion, after hasAccount passed.
  postSigned("/lb/familyGroupInfo.htm", {{"accountId", *loginedUser_->accountId}},
             [self](bool ok, std::optional<Json> reply, const RoadRequest::Failure& failure) {
               if (ServerReply::accepted(ok, reply)) {
                 // A missing or null familyGroup is read as 0, which maps to an empty remark.
                 const Json group = reply->value("familyGroup", Json());
                 self->layout_->remarkLabel2->setText(
                     tranFamilyGroupName(group.is_null() ? 0 : StringUtils::toInteger(group)));
               } else if (auto text = RoadRequest::failureText(failure, reply, kFamilyFailedText)) {
                 Toast::makeText(self->view(), *text, ToastDurationLong);
               }
             });
}

void FeeServiceUserViewController::search() {
  if (auto nav = navigationController()) {
    nav->push(std::make_shared<FeeServiceUsingViewController>(), true);
  }
}

void FeeServiceUserViewController::unRegister() {
  // While an unsubscribe is in flight, the button does nothing.
  if (isLoading_) return;
  auto alert = ui::AlertView::make(kConfirmTitle, "", self<FeeServiceUserViewController>(), "取消",
                                   {"确定"});
  alert->tag = kAlertTag;
  alert->show();
}

void FeeServiceUserViewController::alertViewClickedButton(ui::AlertView&, int index) {
  // Only the confirmation's "确定" starts the request.
  if (index != 1) return;
  isLoading_ = true;
  LoadingView::show(kUnsubscribingText);
  // Without an account, the loading view is shown and dismissed at once, followed by the failure
  // alert.
  if (!hasAccount()) {
    unsubscribed(false, std::nullopt);
    return;
  }
  auto self = this->self<FeeServiceUserViewController>();
  postSigned("/lb/unsubscribeGroupMember.htm", {{"accountId", *loginedUser_->accountId}},
             [self](bool ok, std::optional<Json> reply) { self->unsubscribed(ok, reply); });
}

void FeeServiceUserViewController::unsubscribed(bool ok, const std::optional<Json>& reply) {
  LoadingView::dismiss();
  // The server's answer is shown whatever its "success" says; the page is not reloaded.
  if (ok && reply && reply->is_object()) {
    showAlert(self<FeeServiceUserViewController>(), ServerReply::messageOf(reply).value_or(""),
              "关闭");
  } else {
    showAlert(self<FeeServiceUserViewController>(), kUnsubscribeFailedText, "确定");
  }
  // Cleared only after the result alert is up, so "退订" works again from then on.
  isLoading_ = false;
}

std::string FeeServiceUserViewController::tranFeeServiceItemName(const Json& serviceType) {
  // Only a JSON number is translated, so a string such as "1" gives no text.
  if (!serviceType.is_number()) return "";
  const int64_t code = StringUtils::toInteger(serviceType);
  switch (code) {
    case 1:
      return "基本服务";
    case 2:
      return "点到服务";
    case 3:
      return "语音服务";
    case 4:
      return "亲情电话";
    case 5:
      return "网上作业";
    case 6:
      return "彩信发送";
    case 7:
      return "宝宝在线";
    case 8:
      return "校园信息";
    case 9:
      return "育儿知识";
    case 10:
      return "安全接送";
    case 11:
    case 12:
    case 13:
    case 14:
      // Codes 11 to 14 are read from Config under "feeServiceItemName" plus the code, for example
      // "feeServiceItemName12". Code 15 falls to the default.
      return platform::Config::shared().string("feeServiceItemName" + std::to_string(code));
    case 16:
      return "彩信答题";
    default:
      return "";
  }
}

std::string FeeServiceUserViewController::tranFamilyGroupName(int64_t familyGroup) {
  switch (familyGroup) {
    case 1:
      return "已创建家庭网";
    case 2:
      return "未创建家庭网";
    case 3:
      return "无法订购家庭网";
    default:
      return "";
  }
}

// The width is the screen less 90, the same width the layout gives the item and name labels at x
// 80.
double FeeServiceUserViewController::calcLableHeight(const std::string& text, double fontSize) {
  const auto screen = ui::Screen::bounds();
  return StyleUtil::getTextSize(text, ui::Font::system(fontSize),
                                {screen.width() - 90, screen.height()})
      .height;
}

}  // namespace ql
