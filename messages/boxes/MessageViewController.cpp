/*
 * Adds the colleague message detail's behavior on top of the shared detail base. On load it flags
 * an unread message read and, when replies are allowed, builds a reply bar of a text view and a
 * send button. The bar moves between three tops: resting, raised while editing, and out of sight
 * while a deletion is being confirmed. Touches, a restored look and a successful reply put it back
 * to rest. A reply is checked, signed and posted, and replying_ blocks another send until
 * readReply clears it.
 */
#include "messages/boxes/MessageViewController.h"

#include "foundation/AppColor.h"
#include "foundation/HttpRequest.h"
#include "foundation/ServerReply.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Toast.h"
#include "foundation/Utf16.h"
#include "foundation/Validators.h"
#include "messages/compose/Message.h"
#include "platform/Json.h"
#include "platform/device/Device.h"

namespace ql {
namespace {

// Turns a hex string into a color through the shared app color object.
ui::Color color(const char* hex) { return AppColor::sharedAppColor().colorWithString(hex); }

}  // namespace

void MessageViewController::viewDidLoad() {
  MessageDetailBase::viewDidLoad();
  // An already-read message sends nothing, so reopening a row that was read sends no second flag.
  if (!message->readed) updateUnreadFlag();
  if (allowReply) initReplyBar();
}

// isOutbox picks the outbox. Otherwise the parent's hub wins while it is alive, then the inbox; an
// expired link gives null and nobody is told.
std::shared_ptr<MessageDetailOpener> MessageViewController::opener() const {
  if (isOutbox) return outbox.lock();
  if (auto hub = parentPage.lock()) return hub;
  return inbox.lock();
}

// Only the inbox opener sets page, so from the outbox or the parent's hub no count is lowered.
void MessageViewController::updateUnreadFlag() { sendReadFlag(page, kUnreadKey); }

void MessageViewController::initReplyBar() {
  const double W = ui::Screen::bounds().width();
  // The bar is 47 high. Its resting top of H − 111 ends it 64 above the screen's bottom, for
  // example 457 to 504 on a 568 screen.
  inputBarView = ui::View::make(ui::Rect{0, barRestTop(), W, 47});
  // A 0.5-wide top border line drawn as a sublayer across the full width.
  ui::Sublayer border;
  border.name = "topBorder";
  border.frame = {0, 0, W, 0.5};
  border.borderWidth = 0.5;
  border.borderColor = color("#c8c7cc");
  inputBarView->layer().sublayers.push_back(border);

  // The field leaves 72 on the right, which holds the 40-wide send button at W − 50.
  msgTextView = std::make_shared<ResponderTextView>(ui::Rect{12, 6, W - 72, 35});
  const double version = platform::Device::current().systemVersionNumber();
  // Only system versions from 7.0 up to below 8.0 get this inset.
  if (version >= 7.0 && version < 8.0) msgTextView->textContainerInset = {8, 0, 5, 0};
  msgTextView->font = ui::Font::system(15);
  msgTextView->layer().borderColor = color("#d1d1d1");
  msgTextView->layer().borderWidth = 1;
  msgTextView->setCornerRadius(8);
  msgTextView->setBackgroundColor(ui::Color::white());
  msgTextView->returnKeyType = ui::ReturnKeyType::Send;
  msgTextView->keyboardType = ui::KeyboardType::Default;
  msgTextView->autocapitalization = false;
  msgTextView->autocorrection = false;
  // The controller is the field's delegate, so focus and the return key come through
  // textViewShouldBeginEditing and textViewShouldChange.
  msgTextView->setTextDelegate(
      std::static_pointer_cast<ui::TextViewDelegate>(self<MessageViewController>()));
  inputBarView->addSubview(msgTextView);

  sendButton = ui::Button::make({W - 50, 7.5, 40, 30});
  sendButton->setTitle("回复");
  sendButton->titleLabel().font = ui::Font::system(17);
  sendButton->setTitleColor(color("#03a9f5"));
  sendButton->setTitleColor(color("#bddef4"), ui::ControlState::Highlighted);
  // The button and the return key both end in replyMessage, so they share the same checks and
  // guard.
  sendButton->addTarget<MessageViewController>(
      self<MessageViewController>(), ui::ControlEvent::TouchUpInside,
      [](MessageViewController& s, ui::Control&) { s.replyMessage(); });
  inputBarView->addSubview(sendButton);
  view()->addSubview(inputBarView);
}

void MessageViewController::moveBar(double top) {
  // Without replies there is no bar, and every move is a no-op.
  if (!inputBarView) return;
  const auto f = inputBarView->frame();
  inputBarView->setFrame({f.x(), top, f.width(), f.height()});
}

void MessageViewController::willConfirmDeletion(ui::AlertView&) {
  if (!allowReply) return;
  // The bar drops to H − 64, out of sight, and the keyboard closes while the alert asks.
  moveBar(barHiddenTop());
  view()->endEditing();
}

void MessageViewController::didRestoreShowing() {
  if (!allowReply) return;
  // After a cancel or a failed deletion the bar returns to rest and editing ends.
  moveBar(barRestTop());
  view()->endEditing();
}

bool MessageViewController::textViewShouldBeginEditing(ui::TextView&) {
  // H − 64 − 49 − 242, that is H − 355, raises the bar while the field is edited.
  moveBar(barEditingTop());
  return true;
}

void MessageViewController::touchesBegan() {
  moveBar(barRestTop());
  view()->endEditing();
}

bool MessageViewController::textViewShouldChange(ui::TextView&, ui::TextRange,
                                                 const std::string& text) {
  // Only the exact text "\n", which the return key produces, sends; it is refused so that no line
  // break is inserted. Every other text goes in as typed.
  if (text != "\n") return true;
  replyMessage();
  return false;
}

void MessageViewController::replyMessage() {
  // A reply already in flight, or a screen without the bar, ignores the call.
  if (replying_ || !msgTextView) return;
  const std::string text = msgTextView->text();
  // A blank text sends nothing and only closes the keyboard, with no toast. The tests count
  // spaces, line breaks and a six-per-em space as blank.
  if (Validators::isEmpty(text)) {
    msgTextView->resignFirstResponder();
    return;
  }
  // The length is counted in UTF-16 units, so a character outside the basic plane counts as 2. For
  // example, 499 字 plus one emoji make 501 and are refused.
  if (Utf16::length(text) > kMaxReplyUnits) {
    Toast::makeText(std::string(kTooLongText));
    return;
  }
  auto account = accountId();
  // Without an account, the failure toast shows and replying_ stays false, so the user can try
  // again.
  if (!account) {
    Toast::makeText(std::string(kReplyFailedText));
    return;
  }
  // Set before the post, so a second tap or return while it runs is ignored.
  replying_ = true;
  // The text travels exactly as typed: every value is encoded on its own, so "&", "=", "+" and
  // "#" stay in the text, and the signature covers the raw values.
  const std::string url =
      TavuApiHttpUrlString::signedUrl(kReplyPath, {{"accountId", *account},
                                                   {"messageId", message->messageId},
                                                   {"content", text},
                                                   {"title", "re:" + message->title}});
  // The callback holds its own pointer to the screen, so the answer always finds it.
  auto self = this->self<MessageViewController>();
  HttpRequest::sharedHttpRequest().post(
      url, std::nullopt,
      [self](bool ok, std::optional<Json> reply) { self->readReply(ok, reply); });
}

void MessageViewController::readReply(bool ok, const std::optional<Json>& reply) {
  // Cleared before anything else, on failure as on success, so the next reply can go out.
  replying_ = false;
  if (!ServerReply::acceptedAsText(ok, reply)) {
    // A failure keeps the typed text and the bar where they are, and toasts the server's message
    // or else the fallback.
    Toast::makeText(ServerReply::messageOr(reply, kReplyFailedText));
    return;
  }
  moveBar(barRestTop());
  msgTextView->setText("");
  view()->endEditing();
  // On success the server's own message, if any, is the toast.
  if (auto text = ServerReply::messageOf(reply)) Toast::makeText(*text);
}

}  // namespace ql
