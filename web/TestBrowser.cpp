/*
 * Builds the address page and decides, on each tap of its button, how the typed address opens.
 * viewDidLoad lays out the field and the button and wires the tap to goBtnClick, and viewDidAppear
 * gives the field focus. goBtnClick rejects blank or non-http input with a toast. Visitors and
 * untrusted hosts get the browser pushed at once; otherwise a ticket is requested asynchronously
 * and the address opens with it attached.
 */
#include "web/TestBrowser.h"

#include "foundation/ButtonStyleUtil.h"
#include "foundation/SimpleTask.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"
#include "platform/ui/Color.h"
#include "portal/PortalTicket.h"
#include "store/LoginedUser.h"

namespace ql {

void TestBrowser::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(kTitle);
  view()->setBackgroundColor(ui::Color::white());
  // Both controls span the view less a 12-point margin on each side, so a 375-wide view gives them
  // width 351.
  const double width = view()->bounds().width();
  urlField_ = std::make_shared<ui::TextField>(ui::Rect{12, 12, width - 24, 44});
  urlField_->placeholder = "请输入网页地址";
  urlField_->font = ui::Font::system(14);
  urlField_->clearButtonMode = ui::ViewMode::WhileEditing;
  urlField_->returnKeyType = ui::ReturnKeyType::Done;
  view()->addSubview(urlField_);
  goButton_ = ui::Button::make({12, 80, width - 24, 44});
  goButton_->setTitle("前往");
  ButtonStyleUtil::setStepBtnButtonStyle({goButton_});
  goButton_->addTarget<TestBrowser>(self<TestBrowser>(), ui::ControlEvent::TouchUpInside,
                                    [](TestBrowser& s, ui::Control&) { s.goBtnClick(); });
  view()->addSubview(goButton_);
}

void TestBrowser::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  // The field takes the keyboard as soon as the page is on screen.
  urlField_->becomeFirstResponder();
}

void TestBrowser::goBtnClick() {
  const std::string text = urlField_->text();
  // The address is logged before any ticket is added, so no ticket can appear in this line.
  QL_LOGI("地址是：{}", platform::LogMask::url(text));
  // Whitespace-only input and addresses failing hasHttpPrefix are refused; the untrimmed text is
  // what gets checked and opened.
  if (StringUtils::trim(text).value_or("").empty() || !TavuAppUtils::hasHttpPrefix(text)) {
    Toast::makeText(kBadAddressText);
    return;
  }
  auto nav = navigationController();
  if (!LoginedUser::isLogined()) {
    TavuAppUtils::pushBrowserController(nav, text, std::string(kLoadingTitle));
    return;
  }
  // A ticket goes only to the portal's own pages; any other address opens as typed.
  if (!PortalTicket::isTrustedPage(text)) {
    QL_LOGI("opened without a ticket: {} is not a trusted host", PortalTicket::hostOf(text));
    TavuAppUtils::pushBrowserController(nav, text, std::string(kLoadingTitle));
    return;
  }
  // The reply callback holds only a weak reference, so a page popped before the ticket arrives
  // pushes nothing.
  std::weak_ptr<TestBrowser> weak = self<TestBrowser>();
  std::make_shared<SimpleTask>()->createTicket([weak, text](bool ok, std::optional<Json> reply) {
    auto s = weak.lock();
    if (!s) return;
    auto ticket = PortalTicket::ticketOf(ok, reply, PortalTicket::ResultTest::Text);
    // A missing or refused ticket pushes nothing and shows a short toast on this page's view.
    if (!ticket) {
      Toast::makeText(s->view(), kNoTicketText, ToastDurationShort);
      return;
    }
    TavuAppUtils::pushBrowserController(s->navigationController(),
                                        PortalTicket::withTicket(text, *ticket),
                                        std::string(kLoadingTitle));
  });
}

}  // namespace ql
