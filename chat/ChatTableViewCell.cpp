/*
 * Lays out one chat row inside a reused table cell, driven entirely by the row record passed to
 * setCellContent. That call first clears everything a previous row showed. It then places the
 * time, head and name, chooses the bubble picture for the message kind, and fills exactly one
 * content view: face text, voice button, picture, video or card. Last it adds the state marks.
 * Taps, the long-press edit menu and the video view report back through the screen's blocks,
 * always via weak captures. Voice playback is animated by a repeating timer that playSound starts
 * and stops.
 */
#include "chat/ChatTableViewCell.h"

#include <fmt/format.h>

#include "chat/ChatCellData.h"
#include "chat/ChatFaceView.h"
#include "foundation/AppColor.h"
#include "foundation/DateUtils.h"
#include "foundation/FileUtil.h"
#include "foundation/MUITextView.h"
#include "foundation/StyleUtil.h"
#include "media/MoviePlayView.h"
#include "msgclient/MsgClientMng.h"
#include "msgclient/proto/MsgKinds.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Gesture.h"

namespace ql {
namespace {

// Action names shared by the edit menu items and canPerformAction; the menu asks the responder
// with these exact strings.
constexpr const char* kCopyAction = "copyMsg:";
constexpr const char* kForwardAction = "forwardMsg:";
// Every headed row shows this same picture; no per-user head is loaded here.
constexpr const char* kDefaultHead = "icon_touxiang_default";

// Turns hex text such as "#ffffff" into a colour through the app's colour utility.
const ui::Color& rgb(std::string_view text) { return UIColorRGB::colorWithString(text); }

std::shared_ptr<ui::Label> makeLabel(double fontSize, std::string_view color) {
  auto label = std::make_shared<ui::Label>();
  label->font = ui::Font::system(fontSize);
  label->textColor = rgb(color);
  return label;
}

// The two class-discussion kinds show in the tips bubble with white text, without head or name,
// and cannot be copied.
bool isNotice(int32_t kind) {
  return kind == MsgType::kCloseClassDiscussion || kind == MsgType::kOpenClassDiscussion;
}

// Kinds the row record lays out; any other kind is a bare 20-point row.
bool hasBubble(int32_t kind) {
  switch (kind) {
    case MsgType::kText:
    case MsgType::kImage:
    case MsgType::kVoice:
    case MsgType::kVideo:
    case MsgType::kTeachersDayGreeting:
    case MsgType::kHomeworkCard:
    case MsgType::kSpringGreeting:
    case MsgType::kCloseClassDiscussion:
    case MsgType::kOpenClassDiscussion:
      return true;
    default:
      return false;
  }
}

// A picture or cover named by a row's content: read only from below the documents folder. A path
// that leaves it, or a missing or undecodable file, gives no picture.
ui::ImagePtr confinedPicture(const std::string& content) {
  auto path = FileUtil::resolveConfinedPath(platform::Sandbox::current().documents(), content);
  if (!path) return nullptr;
  // The path is read only after it has been resolved inside documents, so a rejected path never
  // touches the file system.
  auto bytes = platform::readFile(*path);
  if (!bytes) return nullptr;
  return ui::Image::decode(*bytes).image;
}

bool isWebAddress(const std::string& text) {
  return text.starts_with("http://") || text.starts_with("https://");
}

// Picture name and stretch cap insets for the outgoing (out) and incoming (in) bubble of one kind.
struct BubbleLook {
  const char* out;
  ui::EdgeInsets outCaps;
  const char* in;
  ui::EdgeInsets inCaps;
};

// The plain bubble covers text, picture, voice and video; both discussion kinds use one picture
// for either direction.
BubbleLook bubbleLook(int32_t kind) {
  switch (kind) {
    case MsgType::kTeachersDayGreeting:
      return {"msg_jsj_jz_normal", {10, 20, 20, 50}, "msg_jsj_ls_normal", {10, 25, 10, 10}};
    case MsgType::kSpringGreeting:
      return {"msg_me_chaihongbao_normal",
              {20, 10, 10, 25},
              "msg_other_chaihongbao_normal",
              {20, 25, 10, 10}};
    case MsgType::kHomeworkCard:
      return {"msg_me_homework_normal",
              {20, 10, 10, 25},
              "msg_other_homework_normal",
              {20, 25, 10, 10}};
    case MsgType::kCloseClassDiscussion:
    case MsgType::kOpenClassDiscussion:
      return {"bg_bjql_msgtips", {22, 30, 22, 30}, "bg_bjql_msgtips", {22, 30, 22, 30}};
    default:
      return {"msg_me_normal", {20, 27, 20, 20}, "msg_other_normal", {20, 20, 20, 27}};
  }
}

// The greeting (8) and homework (13) cards: the outgoing card has its picture on the left, the
// incoming one on the right with its texts on the left.
struct CardLook {
  const char* picture;
  double pictureHeight;
  const char* title;
  const char* titleColor;
  const char* lineColor;
  const char* type;
  const char* typeColor;
};

// Any kind other than the teachers' day greeting gets the homework look; showCard reaches here
// only for kinds 8 and 13, because the spring greeting returns earlier.
CardLook cardLook(int32_t kind) {
  if (kind == MsgType::kTeachersDayGreeting)
    return {"icon_jsj_gift",    45,       "发送了一条祝福留言", "#c32929", "#e4cc6c",
            "教师节送祝福活动", "#e4cc6c"};
  return {"icon_chatting_homework",
          49.5,
          "发送了一条作业消息",
          "#ffffff",
          "#ffc26c",
          "老师说",
          "#f8d4a1"};
}

}  // namespace

// initSubviews runs after make_shared so the cell already has a shared owner when self<> is taken
// for the weak captures; a cell built with the constructor alone has no subviews.
std::shared_ptr<ChatTableViewCell> ChatTableViewCell::make() {
  auto cell = std::make_shared<ChatTableViewCell>();
  cell->initSubviews();
  return cell;
}

ChatTableViewCell::ChatTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::CellStyle::Default, reuseIdentifier) {
  // No selection highlight and a clear background, so the table's own background shows around the
  // bubble.
  selectionStyle = ui::SelectionStyle::None;
  setBackgroundColor(ui::Color::clear());
}

ChatTableViewCell::~ChatTableViewCell() {
  // Stops a timer still held so it cannot fire into a cell being destroyed.
  if (playSoundTimer) playSoundTimer->invalidate();
}

void ChatTableViewCell::initSubviews() {
  auto content = contentView();
  // Gesture and button closures capture this weak pointer; a strong one would form a cycle through
  // the cell's own subviews and never free the cell.
  std::weak_ptr<ChatTableViewCell> weak = self<ChatTableViewCell>();

  timeLabel = makeLabel(11, "#8e8e8e");
  timeLabel->alignment = ui::TextAlignment::Center;
  content->addSubview(timeLabel);

  headView = std::make_shared<ui::ImageView>();
  headView->setCornerRadius(25);
  headView->setClipsToBounds(true);
  headView->setUserInteractionEnabled(false);
  content->addSubview(headView);

  nameLabel = makeLabel(12, "#797979");
  content->addSubview(nameLabel);

  bubbleView = std::make_shared<ui::ImageView>();
  bubbleView->setUserInteractionEnabled(true);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addAction([weak](ui::GestureRecognizer&) {
    auto cell = weak.lock();
    // The bubble's tag is the cell's tag (set in setCellContent), so the block can tell which row
    // was tapped.
    if (cell && cell->msgCardTapBlock) cell->msgCardTapBlock(cell->bubbleView);
  });
  bubbleView->addGestureRecognizer(tap);
  auto press = std::make_shared<ui::LongPressGestureRecognizer>();
  press->addAction([weak](ui::GestureRecognizer& g) {
    auto cell = weak.lock();
    // A long press reports several states; acting only on Began opens the menu once per press.
    if (cell && g.state() == ui::GestureState::Began) cell->longPressGestureRecognized();
  });
  bubbleView->addGestureRecognizer(press);
  content->addSubview(bubbleView);

  msgView = std::make_shared<ChatFaceView>();
  bubbleView->addSubview(msgView);

  image1 = std::make_shared<ui::ImageView>();
  bubbleView->addSubview(image1);
  label1 = makeLabel(15, "#ffffff");
  label2 = makeLabel(15, "#ffffff");
  typeLabel = makeLabel(12, "#ffffff");
  for (const auto& label : {label1, label2, typeLabel}) bubbleView->addSubview(label);

  soundsButton = ui::Button::make();
  soundsButton->titleLabel().font = ui::Font::system(15);
  soundsButton->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    auto cell = weak.lock();
    if (cell && cell->soundsPlayBlcok) cell->soundsPlayBlcok(cell->soundsButton);
  });
  bubbleView->addSubview(soundsButton);

  picsView = std::make_shared<ui::ImageView>();
  picsView->setContentMode(ui::ContentMode::AspectFill);
  picsView->setCornerRadius(8);
  picsView->setClipsToBounds(true);
  picsView->setUserInteractionEnabled(true);
  auto picsTap = std::make_shared<ui::TapGestureRecognizer>();
  picsTap->addAction([weak](ui::GestureRecognizer&) {
    auto cell = weak.lock();
    if (cell && cell->viewImageBlock) cell->viewImageBlock(cell->picsView);
  });
  picsView->addGestureRecognizer(picsTap);
  bubbleView->addSubview(picsView);

  // The 130 x 130 frame is only a starting size; setCellContent replaces it with the row's content
  // frame.
  movieView = MoviePlayView::make({0, 0, 130, 130});
  movieView->setCornerRadius(8);
  movieView->setClipsToBounds(true);
  movieView->setUserInteractionEnabled(true);
  movieView->setSelectionBlock([weak](bool fullScreen) {
    auto cell = weak.lock();
    if (cell && cell->moviePlayBlock) cell->moviePlayBlock(fullScreen);
  });
  bubbleView->addSubview(movieView);

  loadingView = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicator::Style::Gray);
  // x = -30 places the spinner just outside the bubble's left edge.
  loadingView->setFrame({-30, 2, 30, 30});
  bubbleView->addSubview(loadingView);

  // The unread dot sits inside the bubble at (103, 2), 6 points wide and round through its radius
  // of 3.
  unreadView = std::make_shared<ui::View>(ui::Rect{103, 2, 6, 6});
  unreadView->setBackgroundColor(ui::Color::red());
  unreadView->setCornerRadius(3);
  bubbleView->addSubview(unreadView);

  resendButton = ui::Button::make();
  resendButton->setImageNamed("icon_faild");
  resendButton->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    auto cell = weak.lock();
    // The value is the message uuid that showMarks stored on a failed row, so the block knows
    // which message to send again.
    if (cell && cell->resendMsgBlcok) cell->resendMsgBlcok(cell->resendButton->accessibilityValue);
  });
  content->addSubview(resendButton);

  forbidButton = ui::Button::make();
  forbidButton->setImageNamed("icon_bjql_msgforbid");
  content->addSubview(forbidButton);

  // Starts with every optional view hidden, the same state each row begins from.
  resetContent();
}

void ChatTableViewCell::resetContent() {
  // The head and bubble are not in this list: setCellContent sets the head's visibility and both
  // frames on every row.
  for (const ui::View::Ptr& v : std::initializer_list<ui::View::Ptr>{
           timeLabel, nameLabel, resendButton, forbidButton, unreadView, msgView, soundsButton,
           picsView, movieView, image1, label1, label2, typeLabel})
    v->setHidden(true);
  if (line) {
    // The card line is made anew per card row, so it is taken out of the bubble and dropped rather
    // than hidden.
    line->removeFromSuperview();
    line.reset();
  }
  loadingView->stopAnimating();
  copyEnabled = false;
  forwardEnabled = false;
}

void ChatTableViewCell::setCellContent(const ChatCellData& data) {
  resetContent();
  // Without a message record the cell stays cleared, apart from the head and bubble, which keep
  // whatever they last had.
  if (!data.msgDetailItem) return;
  const MsgDetailItem& m = *data.msgDetailItem;
  isSender = m.isOut;
  // Copies the cell's tag onto the bubble; the card-tap block receives the bubble and reads the
  // row from it.
  bubbleView->setTag(tag());

  // A zero-height time frame means the row record chose not to show a time.
  if (data.timeFrame.height() != 0 && m.receiveTime) {
    timeLabel->setFrame(data.timeFrame);
    timeLabel->setText(DateUtils::getTimeSimpleStr(*m.receiveTime));
    timeLabel->setHidden(false);
  }

  // Notices, and kinds the row record does not lay out, show neither head nor name: such a row
  // has no room for them.
  const bool withHead = hasBubble(m.msgType) && !isNotice(m.msgType);
  // The name is shown only for rows whose toType is 2, and never without a head.
  if (withHead && m.toType == 2) {
    nameLabel->setFrame(data.nameFrame);
    // If no user is cached for the sender, the name is empty and the label is still shown.
    nameLabel->setText(data.userItem ? data.userItem->name.value_or("") : "");
    nameLabel->setHidden(false);
  }
  headView->setFrame(data.headFrame);
  headView->setImageNamed(kDefaultHead);
  headView->setHidden(!withHead);

  bubbleView->setFrame(data.bubbleFrame);
  // showBubble reads isSender, so it must come after the assignment above.
  showBubble(m.msgType);

  switch (m.msgType) {
    case MsgType::kText:
    case MsgType::kCloseClassDiscussion:
    case MsgType::kOpenClassDiscussion:
      // The subview list is copied before the loop because removing views changes it; this drops
      // the previous row's text view before the new one is added.
      for (auto v : std::vector<ui::View::Ptr>(msgView->subviews())) v->removeFromSuperview();
      if (data.messageView) msgView->addSubview(data.messageView);
      msgView->setFrame(data.contentFrame);
      msgView->setHidden(false);
      // Notices share the text view but stay non-copyable.
      copyEnabled = m.msgType == MsgType::kText;
      break;
    case MsgType::kVoice:
      soundsButton->setFrame(data.contentFrame);
      showVoice(m.isOut, m.voiceLength);
      break;
    case MsgType::kImage:
      picsView->setFrame(data.contentFrame);
      showPicture(m.uuid.value_or(""), m.content.value_or(""));
      break;
    case MsgType::kVideo:
      movieView->setFrame(data.contentFrame);
      showVideo(m.isOut, m.content.value_or(""), m.videoContent.value_or(""));
      break;
    case MsgType::kTeachersDayGreeting:
    case MsgType::kHomeworkCard:
    case MsgType::kSpringGreeting:
      showCard(m.msgType, m.isOut, m.content.value_or(""));
      break;
    default:
      break;
  }
  // Marks come last, after the content view for the kind is set.
  showMarks(data);
}

void ChatTableViewCell::showBubble(int32_t msgType) {
  // Kinds without a bubble keep the bubble view, and its frame, but show no picture.
  if (!hasBubble(msgType)) {
    bubbleView->setImage(nullptr);
    return;
  }
  const BubbleLook look = bubbleLook(msgType);
  auto picture = ui::Image::named(isSender ? look.out : look.in);
  // A missing picture name leaves the bubble without an image instead of failing the resize.
  bubbleView->setImage(picture ? picture->resizable(isSender ? look.outCaps : look.inCaps)
                               : nullptr);
}

void ChatTableViewCell::showVoice(bool isOut, int32_t voiceLength) {
  // The button carries the row's tag to soundsPlayBlcok.
  soundsButton->setTag(tag());
  if (isOut) {
    // voiceLength 7 gives the title "7''". The insets move the title 70 points left and the image
    // 75 points right within the button.
    soundsButton->setTitle(fmt::format("{}''", voiceLength));
    soundsButton->setTitleColor(rgb("#ffffff"));
    soundsButton->titleEdgeInsets = {0, -70, 0, 0};
    soundsButton->imageEdgeInsets = {0, 0, 0, -75};
  } else {
    soundsButton->setTitle("");
    soundsButton->setTitleColor(rgb("#000000"));
    soundsButton->titleEdgeInsets = {};
    soundsButton->imageEdgeInsets = {};
  }
  soundsButton->setImageNamed(isOut ? "msg_right_voice" : "msg_left_voice");
  soundsButton->setHidden(false);
}

void ChatTableViewCell::showPicture(const std::string& uuid, const std::string& content) {
  auto picture = confinedPicture(content);
  // A rejected or unreadable path sets no image, which also clears the previous row's picture.
  picsView->setImage(picture);
  // The chat screen splits this at the first comma: picture rows' uuids are the client's own or
  // were checked by the message client to be 32 letters or digits, so they never hold one.
  picsView->accessibilityValue =
      fmt::format("{},{}", uuid,
                  FileUtil::resolveConfinedPath(platform::Sandbox::current().documents(), content)
                      ? FileUtil::getFullRootDir(content)
                      : std::string());
  picsView->setHidden(false);
}

void ChatTableViewCell::showVideo(bool isOut, const std::string& content,
                                  const std::string& videoContent) {
  // The cover goes through the same documents check as pictures; null clears any earlier cover.
  movieView->setBgImage(confinedPicture(content));
  // An outgoing film is our own file below the documents folder; an incoming one is played only
  // from a web address, never from a path another writer put into the row.
  std::string film;
  if (isOut) {
    if (FileUtil::resolveConfinedPath(platform::Sandbox::current().documents(), videoContent))
      film = FileUtil::getFullRootDir(videoContent);
  } else if (isWebAddress(videoContent)) {
    film = videoContent;
  }
  // An empty path is set when neither rule matched, so the previous row's film is not kept.
  movieView->setMoviePath(film);
  movieView->show();
  movieView->setHidden(false);
}

void ChatTableViewCell::showCard(int32_t msgType, bool isOut, const std::string& content) {
  image1->setHidden(false);
  label1->setHidden(false);
  // The spring greeting is a single wrapped, justified text beside the picture; label2, the type
  // label and the line stay hidden from resetContent.
  if (msgType == MsgType::kSpringGreeting) {
    image1->setImageNamed("icon_chatting_chaihongbao");
    image1->setFrame({16, 10, 44, 44});
    label1->numberOfLines = 0;
    label1->setFrame({69, 5, 140, 60});
    label1->alignment = ui::TextAlignment::Justified;
    label1->font = ui::Font::system(12);
    label1->textColor = rgb("#ffffff");
    label1->setText(content);
    return;
  }
  const CardLook look = cardLook(msgType);
  // Outgoing text starts at 66.5, right of the picture at 9 + 49.5 + 8 of spacing; incoming text
  // starts at 18, with the picture moved to 170.
  const double textX = isOut ? 66.5 : 18;
  image1->setImageNamed(look.picture);
  // Width is fixed at 49.5; height is 45 for the greeting card and 49.5 for the homework card.
  image1->setFrame({isOut ? 9.0 : 170.0, 11, 49.5, look.pictureHeight});
  label1->numberOfLines = 1;
  label1->alignment = ui::TextAlignment::Left;
  label1->font = ui::Font::system(15);
  label1->textColor = rgb(look.titleColor);
  label1->setText(look.title);
  label1->setFrame({textX, 10, 150, 15});
  label2->alignment = ui::TextAlignment::Left;
  label2->textColor = rgb(look.titleColor);
  label2->setText("点击查看");
  label2->setFrame({textX, 28, 150, 15});
  label2->setHidden(false);
  // Drawn into the bubble and kept in line so resetContent can remove it when the cell is reused.
  line = StyleUtil::drawLine(bubbleView, {textX, 48, 145, 0.5}, rgb(look.lineColor));
  typeLabel->alignment = ui::TextAlignment::Left;
  typeLabel->textColor = rgb(look.typeColor);
  typeLabel->setText(look.type);
  // The type label is 12 points high on outgoing cards and 15 on incoming ones.
  typeLabel->setFrame({textX, 53, 150, isOut ? 12.0 : 15.0});
  typeLabel->setHidden(false);
}

void ChatTableViewCell::showMarks(const ChatCellData& data) {
  const MsgDetailItem& m = *data.msgDetailItem;
  if (!m.isOut) {
    // Only an incoming voice not yet heard shows the dot; any other incoming row hides it again on
    // reuse.
    unreadView->setHidden(!(m.msgType == MsgType::kVoice && !m.isReaded));
    return;
  }
  int32_t s = m.sentStatus;
  // Drawn as failed once the message client no longer waits for the acknowledgement.
  if (s == SentStatus::kSending && m.receiveTime &&
      platform::MainLoop::main().now() - *m.receiveTime >
          std::chrono::duration<double>(MsgClientMng::requestExpiry()))
    s = SentStatus::kFailed;
  if (s == SentStatus::kSending) {
    loadingView->startAnimating();
  } else if (s == SentStatus::kFailed) {
    resendButton->setFrame(data.resendFrame);
    resendButton->accessibilityValue = m.uuid.value_or("");
    resendButton->setHidden(false);
  } else if (s == 3) {  // refused by the server; the client itself never writes it
    forbidButton->setFrame(data.forbidFrame);
    forbidButton->setHidden(false);
  }
}

// Hides the dot only; the next setCellContent shows it again unless the record's isReaded has been
// set.
void ChatTableViewCell::markAsRead() { unreadView->setHidden(true); }

// Height is capped at 200 points, so a long text is measured only as wide as its first 200 points
// of lines need.
double ChatTableViewCell::getTextWidth(const std::string& text, double contentWidth) {
  return ui::TextMeasurer::measure(text, ui::Font::system(12), {contentWidth, 200},
                                   ui::LineBreakMode::WordWrap)
      .width;
}

bool ChatTableViewCell::canPerformAction(const std::string& action) const {
  // copyEnabled is set only on text rows, so the copy item appears only there.
  if (action == kCopyAction) return copyEnabled;
  if (action == kForwardAction) return false;  // forwarding is never offered
  // Actions other than these two get the base cell's answer.
  return ui::TableViewCell::canPerformAction(action);
}

void ChatTableViewCell::copyMsg() {
  // Reports kCopyCode (100); without a block the choice is dropped.
  if (menuDidSelectBlock) menuDidSelectBlock(kCopyCode);
}

void ChatTableViewCell::forwardMsg() {
  if (menuDidSelectBlock) menuDidSelectBlock(kForwardCode);
}

void ChatTableViewCell::longPressGestureRecognized() {
  auto self = this->self<ChatTableViewCell>();
  // When the input field holds focus, it stays first responder and hands menu actions on to the
  // cell; otherwise the cell takes focus so the menu can ask it which items to show.
  if (auto input = msgTextView.lock(); input && input->isFirstResponder())
    input->setOverrideNextResponder(self);  // the keyboard stays up, the menu reaches the cell
  else
    becomeFirstResponder();
  forwardEnabled = false;
  std::weak_ptr<ChatTableViewCell> weak = self;
  auto& menu = ui::EditMenu::shared();
  // Both items are always registered; canPerformAction decides which are visible, so on a text row
  // only copy shows.
  menu.items = {{"复制", kCopyAction,
                 [weak] {
                   if (auto cell = weak.lock()) cell->copyMsg();
                 }},
                {"转发", kForwardAction, [weak] {
                   if (auto cell = weak.lock()) cell->forwardMsg();
                 }}};
  // The menu points at the whole bubble, in the bubble's own coordinates.
  menu.setTarget(bubbleView->bounds());
  menu.setVisible(true);
}

void ChatTableViewCell::playSound(bool play) {
  // Resetting here makes each start begin from the still picture, whatever frame the last run
  // ended on.
  playImgIndex = 0;
  // Any running timer is stopped first, so two timers never animate one button.
  if (playSoundTimer) {
    playSoundTimer->invalidate();
    playSoundTimer.reset();
  }
  if (play) {
    // The running timer keeps the cell alive until the screen stops it.
    auto self = this->self<ChatTableViewCell>();
    // Repeats every kVoiceFrameSeconds (0.4 s). The timer's closure holds the cell strongly, so
    // the cell lives until playSound(false) drops the timer.
    playSoundTimer = platform::scheduledTimer(
        kVoiceFrameSeconds, true, [self](platform::Timer&) { self->playSoundTimerTick(); });
  } else {
    // Stopping restores the still picture under its bundle name, without the ".png" that the
    // animation frames use.
    soundsButton->setImageNamed(isSender ? "msg_right_voice" : "msg_left_voice");
  }
}

void ChatTableViewCell::playSoundTimerTick() {
  // The index runs 1, 2, 0, 1, …, so from a fresh start the frames go voice02, voice01, voice,
  // voice02.
  if (++playImgIndex > 2) playImgIndex = 0;
  static constexpr const char* kFrames[] = {"msg_{}_voice.png", "msg_{}_voice02.png",
                                            "msg_{}_voice01.png"};
  // fmt::runtime is needed because the format text is chosen at run time; voiceSide() fills in
  // "right" or "left".
  soundsButton->setImageNamed(fmt::format(fmt::runtime(kFrames[playImgIndex]), voiceSide()));
}

}  // namespace ql
