/*
 * Builds and drives one chat screen's views. loadView creates the table, the input bar, the
 * closed-discussion cover and the two bottom panels inside one container, and returns that
 * container. Three flags (isTextType, isShowEmotion, isShowMore) hold the input mode: each button
 * handler flips them, then the set* methods bring visibility, button images and the text field's
 * keyboard in line with them. setInputBarViewAnimation is the only place that moves the bar and
 * resizes the table; button clicks, taps and the keyboard notices all call it. The host is reached
 * only through a weak pointer, and the layout must be owned by a shared_ptr before loadView, since
 * it calls shared_from_this.
 */
#include "chat/ChatViewControllerLayout.h"

#include <fmt/format.h>

#include "chat/ChatSelectionView.h"
#include "chat/EmotionPageView.h"
#include "chat/FaceFactory.h"
#include "foundation/AppColor.h"
#include "foundation/MUITextView.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/Toast.h"
#include "foundation/Utf16.h"
#include "foundation/Validators.h"
#include "platform/device/Device.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Keyboard.h"

namespace ql {

namespace {

ui::Color rgb(std::string_view hex) { return UIColorRGB::colorWithString(hex); }

// These are read at each call, so frames follow whatever the device reports at that moment.
double screenWidth() { return platform::Device::current().screenWidth; }
double screenHeight() { return platform::Device::current().screenHeight; }

// Adds a half-point line along the view's top edge as a named sublayer, drawn as the border of a
// 0.5-high rectangle.
void addTopBorder(const ui::View::Ptr& view, double width) {
  ui::Sublayer border;
  border.name = "topBorder";
  border.frame = ui::Rect(0, 0, width, 0.5);
  border.borderWidth = 0.5;
  border.borderColor = rgb("#c8c7cc");
  view->layer().sublayers.push_back(border);
}

// Gives the grey rounded outline on white shared by the text field and the voice button, which sit
// in the same frame.
void roundedField(ui::View& v) {
  v.layer().borderColor = rgb("#d1d1d1");
  v.layer().borderWidth = 1;
  v.layer().cornerRadius = 8;
  v.setBackgroundColor(ui::Color::white());
}

}  // namespace

ChatViewControllerLayout::~ChatViewControllerLayout() = default;

// Sets the normal image to base + "_normal" and the highlighted one to base + "_sel", so every
// base passed here needs both images registered.
void ChatViewControllerLayout::setButtonImages(const std::shared_ptr<ui::Button>& button,
                                               const std::string& base) {
  button->setImageNamed(base + "_normal", ui::ControlState::Normal);
  button->setImageNamed(base + "_sel", ui::ControlState::Highlighted);
}

ui::View::Ptr ChatViewControllerLayout::loadView(const std::shared_ptr<ChatLayoutHost>& host) {
  // Registration comes first and uses weak_from_this, so the layout must already be owned by a
  // shared_ptr.
  registerNotification();
  host_ = host;
  isTextType = true;
  animationDuration = 0.15;
  const double W = screenWidth(), H = screenHeight();

  // The container leaves 64 points off the screen height, and the table takes the container minus
  // the 47-point bar: 667 − 111 = 556 on a 667-high screen.
  containerView = std::make_shared<ui::View>(ui::Rect(0, 0, W, H - 64));
  tableView = std::make_shared<ui::TableView>(ui::Rect(0, 0, W, H - 111));
  tableView->separatorStyle = ui::TableView::SeparatorStyle::None;
  tableView->setBackgroundColor(rgb("#ededf3"));
  // Without a host the table gets no data source or delegate, and the selection view gets type 0
  // and an empty id.
  if (host) {
    tableView->setDataSource(host->tableSource());
    tableView->setTableDelegate(host->tableDelegate());
  }
  // A tap on the table closes the keyboard and any panel through handleTap.
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget<ChatViewControllerLayout>(
      shared_from_this(),
      [](ChatViewControllerLayout& l, ui::GestureRecognizer&) { l.handleTap(); });
  tableView->addGestureRecognizer(tap);

  buildInputBar(W);

  // The cover takes the bar's frame. isForbidModel must be set before loadView, because only here
  // do the cover and the bar take their visibility from it.
  inputBarCoverView = std::make_shared<ui::View>(ui::Rect(0, H - 111, W, kBarHeight));
  addTopBorder(inputBarCoverView, W);
  coverLabel = std::make_shared<ui::Label>(ui::Rect(0, 0, W, kBarHeight));
  coverLabel->text = kClosedText;
  coverLabel->font = ui::Font::system(12);
  coverLabel->alignment = ui::TextAlignment::Center;
  coverLabel->textColor = ui::Color::gray();
  inputBarCoverView->addSubview(coverLabel);
  inputBarCoverView->setHidden(!isForbidModel);
  inputBarView->setHidden(isForbidModel);

  // The selection panel keeps only a weak host, so it does not keep the host alive.
  std::weak_ptr<ChatLayoutHost> weakHost = host_;
  // Both panels sit at H − 224 = H − 64 − 160, flush with the container's bottom, and stay hidden
  // until their flag is set.
  chatSelectionView = ChatSelectionView::make(
      ui::Rect(0, H - 224, W, kPanelHeight),
      [weakHost](int code) {
        if (auto h = weakHost.lock()) h->selectionViewBlock(code);
      },
      host ? host->hostToType() : 0, host ? host->hostToId() : "");
  chatSelectionView->setBackgroundColor(rgb("#ebecee"));
  chatSelectionView->setHidden(true);

  // The face block holds the layout weakly because the layout owns the face view that owns the
  // block; a strong capture would form a cycle.
  std::weak_ptr<ChatViewControllerLayout> weak = shared_from_this();
  emotionPageView = EmotionPageView::initWithSelectBlock([weak](const std::string& face) {
    if (auto l = weak.lock()) l->faceChosen(face);
  });
  emotionPageView->setFrame(ui::Rect(0, H - 224, W, kPanelHeight));
  emotionPageView->setBackgroundColor(rgb("#ebecee"));
  emotionPageView->setHidden(true);

  // The order matters: the cover is added after the bar so it lies above it, and the panels come
  // last, above the rest.
  containerView->addSubview(tableView);
  containerView->addSubview(inputBarView);
  containerView->addSubview(inputBarCoverView);
  containerView->addSubview(chatSelectionView);
  containerView->addSubview(emotionPageView);
  // Brings button images and panel visibility in line with the initial flags.
  setInputType();
  setEmotionPageView();
  setChatSelectionView();
  return containerView;
}

void ChatViewControllerLayout::buildInputBar(double W) {
  const double H = screenHeight();
  auto self = shared_from_this();
  // The bar starts at the container's bottom, where setInputBarViewAnimation puts it for a rect of
  // height 0.
  inputBarView = std::make_shared<ui::View>(ui::Rect(0, H - 111, W, kBarHeight));
  addTopBorder(inputBarView, W);

  typeButton = ui::Button::make(ui::Rect(8, 8, 29, 29));
  typeButton->addTarget<ChatViewControllerLayout>(
      self, ui::ControlEvent::TouchUpInside,
      [](ChatViewControllerLayout& l, ui::Control&) { l.typeButtonClick(); });

  // The text field and the voice button share one frame, and setMsgTextView and setVoiceButton
  // show just one of them according to isTextType.
  msgTextView = std::make_shared<ResponderTextView>(ui::Rect(45, 6, W - 127, 35));
  if (auto h = host_.lock()) msgTextView->setTextDelegate(h->textDelegate());
  msgTextView->font = ui::Font::system(15);
  roundedField(*msgTextView);
  msgTextView->returnKeyType = ui::ReturnKeyType::Send;
  msgTextView->autocapitalization = false;
  msgTextView->autocorrection = false;
  // The version string is parsed as a number, so "7.1" gives 7.1, which falls in the range; only
  // that range gets the extra inset.
  const double version = std::atof(platform::Device::current().systemVersion.c_str());
  if (version >= 7.0 && version < 8.0) msgTextView->textContainerInset = {8, 0, 5, 0};

  voiceButton = ui::Button::make(ui::Rect(45, 6, W - 127, 35));
  roundedField(*voiceButton);
  voiceButton->setHidden(true);

  emotionButton = ui::Button::make(ui::Rect(W - 74, 8, 29, 29));
  emotionButton->addTarget<ChatViewControllerLayout>(
      self, ui::ControlEvent::TouchUpInside,
      [](ChatViewControllerLayout& l, ui::Control&) { l.emotionButtonClick(); });
  // The more and send buttons overlap at the right end; sendTextMsg, faceChosen and voice mode
  // switch which one shows.
  moreButton = ui::Button::make(ui::Rect(W - 37, 8, 29, 29));
  moreButton->addTarget<ChatViewControllerLayout>(
      self, ui::ControlEvent::TouchUpInside,
      [](ChatViewControllerLayout& l, ui::Control&) { l.moretButtonClick(); });

  sendButton = ui::Button::make(ui::Rect(W - 44, 8.5, 40, 30));
  sendButton->setTitle("发送");
  sendButton->titleLabel().font = ui::Font::system(15);
  sendButton->setTitleColor(rgb("#03a9f5"));
  sendButton->setTitleColor(rgb("#bddef4"), ui::ControlState::Highlighted);
  sendButton->setHidden(true);
  sendButton->addTarget<ChatViewControllerLayout>(
      self, ui::ControlEvent::TouchUpInside,
      [](ChatViewControllerLayout& l, ui::Control&) { l.sendTextMsg(); });

  for (const ui::View::Ptr& v : std::initializer_list<ui::View::Ptr>{
           typeButton, msgTextView, voiceButton, emotionButton, moreButton, sendButton}) {
    inputBarView->addSubview(v);
  }
  // Draws a second line along the bar's bottom edge, at 46.5 in the 47-point bar.
  drawLine = StyleUtil::drawLine(inputBarView, ui::Rect(0, 46.5, W, 0.5), rgb("#c8c7cc"));
}

void ChatViewControllerLayout::registerNotification() {
  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<ChatViewControllerLayout> weak = weak_from_this();
  // Each handler locks the weak layout first, so a notice arriving after the layout is gone does
  // nothing.
  auto bind = [weak](void (ChatViewControllerLayout::*fn)(const platform::Notification&)) {
    return [weak, fn](const platform::Notification& n) {
      if (auto l = weak.lock()) ((*l).*fn)(n);
    };
  };
  // Assigning a new token removes the earlier registration of the same notice.
  willShow_ = center.addObserver(ui::kKeyboardWillShowNotification,
                                 bind(&ChatViewControllerLayout::keyboardWillShow));
  willHide_ = center.addObserver(ui::kKeyboardWillHideNotification,
                                 bind(&ChatViewControllerLayout::keyboardWillHide));
  didChange_ = center.addObserver(ui::kKeyboardDidChangeFrameNotification,
                                  bind(&ChatViewControllerLayout::keyboardChange));
}

void ChatViewControllerLayout::unRegisterNotification() {
  // Clearing the tokens ends the three registrations, by the rule noted in registerNotification.
  willShow_ = {};
  willHide_ = {};
  didChange_ = {};
}

void ChatViewControllerLayout::typeButtonClick() {
  // Returning to text mode puts the bar back above the last stored keyboard frame. Voice mode
  // makes the host restyle with empty text and drops the bar to the bottom. Both panels close
  // either way.
  isTextType = !isTextType;
  if (isTextType) {
    setInputBarViewAnimation(keyboardRect, true);
  } else {
    if (auto h = host_.lock()) h->changeTextViewStyle("");
    setInputBarViewAnimation(ui::Rect(), true);
  }
  isShowEmotion = false;
  isShowMore = false;
  // The flags are settled before setMsgTextView changes the responder, so any keyboard notice that
  // change triggers sees the new state.
  setInputType();
  setMsgTextView();
  setEmotionPageView();
  setChatSelectionView();
}

void ChatViewControllerLayout::emotionButtonClick() {
  // Opening moves the bar above the 160-point panel, and closing returns it above keyboardRect.
  // Forcing text mode and closing the more panel keeps at most one panel open and none in voice
  // mode.
  isShowEmotion = !isShowEmotion;
  setInputBarViewAnimation(isShowEmotion ? emotionPageView->frame() : keyboardRect, true);
  isTextType = true;
  isShowMore = false;
  setInputType();
  setMsgTextView();
  setEmotionPageView();
  setChatSelectionView();
}

void ChatViewControllerLayout::moretButtonClick() {
  isShowMore = !isShowMore;
  // Works like emotionButtonClick with the roles of the two panels swapped.
  setInputBarViewAnimation(isShowMore ? chatSelectionView->frame() : keyboardRect, true);
  isTextType = true;
  isShowEmotion = false;
  setInputType();
  setMsgTextView();
  setEmotionPageView();
  setChatSelectionView();
}

void ChatViewControllerLayout::setInputType() {
  setButtonImages(typeButton,
                  isTextType ? "btn_chatting_setmode_voice" : "btn_chatting_setmode_msg");
}

// With a panel open the field gives up the keyboard, and keyboardWillHide then leaves the bar
// above the panel; with no panel it takes the keyboard. Voice mode drops any draft and puts the
// more button back in place of send.
void ChatViewControllerLayout::setMsgTextView() {
  if (isTextType) {
    msgTextView->setHidden(false);
    if (isShowEmotion || isShowMore) {
      msgTextView->resignFirstResponder();
    } else {
      msgTextView->becomeFirstResponder();
    }
  } else {
    msgTextView->setHidden(true);
    msgTextView->setText("");
    moreButton->setHidden(false);
    sendButton->setHidden(true);
    msgTextView->resignFirstResponder();
  }
  setVoiceButton();
}

void ChatViewControllerLayout::setVoiceButton() { voiceButton->setHidden(isTextType); }

void ChatViewControllerLayout::setEmotionPageView() {
  emotionPageView->setHidden(!isShowEmotion);
  // The emotion and more buttons show the msg image while their own panel is open.
  setButtonImages(emotionButton,
                  isShowEmotion ? "btn_chatting_setmode_msg" : "btn_chatting_setmode_emoji");
}

void ChatViewControllerLayout::setChatSelectionView() {
  chatSelectionView->setHidden(!isShowMore);
  setButtonImages(moreButton,
                  isShowMore ? "btn_chatting_setmode_msg" : "btn_chatting_setmode_more");
}

void ChatViewControllerLayout::setForbidButtonHidden(bool hidden) {
  chatSelectionView->setForbidButtonHidden(hidden);
}

// Only the height of rect is used. The bar's top is y = H − 64 − height − bar height, e.g. 667 −
// 64 − 216 − 47 = 340 for a 216-point keyboard, and the table's height becomes y so it ends where
// the bar begins.
void ChatViewControllerLayout::setInputBarViewAnimation(ui::Rect rect, bool scrollToBottom) {
  const double W = screenWidth(), H = screenHeight();
  const double h = inputBarView->frame().height();
  auto host = host_.lock();
  ui::View::animate(animationDuration, [&] {
    const double y = H - 64 - rect.height() - h;
    inputBarView->setFrame(ui::Rect(0, y, W, h));
    const ui::Rect t = tableView->frame();
    tableView->setFrame(ui::Rect(t.x(), t.y(), t.width(), y));
    // Scrolls to the last row of section 0 only when rows exist; with zero rows the index would be
    // −1.
    if (scrollToBottom && host && host->chatDataCount() > 0) {
      tableView->scrollToRow(ui::IndexPath{0, static_cast<int>(host->chatDataCount()) - 1},
                             ui::ScrollPosition::Bottom, true);
    }
  });
}

void ChatViewControllerLayout::keyboardWillShow(const platform::Notification& n) {
  // The frame and duration are stored even when the bar does not move, so later mode switches
  // reuse them.
  keyboardRect = ui::Keyboard::endFrame(n);
  animationDuration = ui::Keyboard::animationDuration(n);
  auto host = host_.lock();
  const auto view = host ? host->hostView() : nullptr;
  // A keyboard whose top is at or below the host view's bottom (e.g. y 667 in a 667-high view)
  // moves nothing, and neither does a missing host view.
  if (view && keyboardRect.y() < view->frame().height())
    setInputBarViewAnimation(keyboardRect, true);
}

void ChatViewControllerLayout::keyboardWillHide(const platform::Notification& n) {
  keyboardRect = ui::Keyboard::endFrame(n);
  animationDuration = ui::Keyboard::animationDuration(n);
  // While a panel shows, the bar stays above the panel instead of dropping.
  if (!isShowEmotion && !isShowMore) setInputBarViewAnimation(ui::Rect(), true);
}

void ChatViewControllerLayout::keyboardChange(const platform::Notification& n) {
  // Unlike keyboardWillShow, this handler neither stores the new frame in keyboardRect nor changes
  // the duration.
  const ui::Rect end = ui::Keyboard::endFrame(n);
  auto host = host_.lock();
  const auto view = host ? host->hostView() : nullptr;
  if (view && end.y() < view->frame().height()) setInputBarViewAnimation(end, true);
}

void ChatViewControllerLayout::sendTextMsg() {
  auto host = host_.lock();
  const ui::View::Ptr view = host ? host->hostView() : nullptr;
  // Surrounding whitespace, newlines included, is trimmed before the checks and is not sent.
  const auto text = StringUtils::trim(msgTextView->text());
  if (Validators::isEmpty(text)) {
    // A refusal leaves the typed text in the field.
    Toast::makeText(view, std::string(kBlankText), ToastPositionBottom);
    return;
  }
  // excess is the length beyond 1000 as StringUtils::length counts it; the test expects 1000
  // Chinese characters plus "ab" to give an excess of 1.
  const long excess = static_cast<long>(StringUtils::length(text)) - kMaxLength;
  if (excess > 0) {
    Toast::makeText(view, fmt::format("消息内容已超过{}个汉字", excess), ToastPositionMiddle);
    return;
  }
  // Face names in the text are replaced by the factory's markup, and an empty string is sent when
  // it returns no value.
  const auto markup = FaceFactory::sharedFaceFactory().replaceFaceName(text);
  if (host) host->sendTextMsg(markup.value_or(""));
  msgTextView->setText("");
  moreButton->setHidden(false);
  sendButton->setHidden(true);
  if (host) host->changeTextViewStyle("");
}

void ChatViewControllerLayout::faceChosen(const std::string& faceName) {
  // The face name is appended at the end, not at the cursor, and send replaces more because the
  // text is no longer empty.
  msgTextView->setText(msgTextView->text() + faceName);
  moreButton->setHidden(true);
  sendButton->setHidden(false);
  if (auto h = host_.lock()) h->changeTextViewStyle(msgTextView->text());
  // Scrolls to the last UTF-16 unit: "[酷]" has 3 units, giving location 2, and empty text is
  // clamped to 0.
  const size_t units = Utf16::length(msgTextView->text());
  msgTextView->scrollRangeToVisible(ui::TextRange{units > 0 ? units - 1 : 0, 0});
}

void ChatViewControllerLayout::handleTap() {
  // Leaves isTextType unchanged and moves the bar without scrolling the table.
  msgTextView->resignFirstResponder();
  setInputBarViewAnimation(ui::Rect(), false);
  isShowEmotion = false;
  isShowMore = false;
  setEmotionPageView();
  setChatSelectionView();
}

// Closes the keyboard and panels just as a tap on the table does.
void ChatViewControllerLayout::forbidEdit() { handleTap(); }

}  // namespace ql
