/*
 * Checks the chat row cell on a fixed 320 x 568 screen, with every picture it asks for registered
 * by name. Each test builds message records, lets the row record compute frames, fills the cell
 * and compares views, frames, pictures and colours. Tables of cases cover state marks, bubble
 * pictures and cards. Other tests drive the cell through the UI test driver for long presses, menu
 * choices and taps, and advance the clock for the voice animation. The last test writes real files
 * to check that pictures and films are read only from below the documents folder.
 */
#include "chat/ChatTableViewCell.h"

#include <gtest/gtest.h>

#include <fstream>

#include "chat/ChatCellData.h"
#include "chat/ChatFaceView.h"
#include "foundation/FileUtil.h"
#include "foundation/MUITextView.h"
#include "media/MoviePlayView.h"
#include "msgclient/proto/MsgKinds.h"
#include "platform/device/Device.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

std::string pictureName(const ui::ImagePtr& image) { return image ? image->name() : "<none>"; }
std::string hexOf(const std::optional<ui::Color>& c) { return c ? c->toString() : "<none>"; }
std::string hexOf(const char* text) { return ui::Color::hex(text).toString(); }

// A cell in a key window on a 320 x 568 screen, with the app's pictures in the bundle.
class ChatTableViewCellTest : public test::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // The screen size is fixed because the row record computes its frames from it.
    platform::Device::current().screenWidth = 320;
    platform::Device::current().screenHeight = 568;
    // Registers every picture name the cell or its frames ask for, so named lookups return images
    // that can be compared by name.
    for (const char* name : {"msg_me_normal",
                             "msg_other_normal",
                             "msg_jsj_jz_normal",
                             "msg_jsj_ls_normal",
                             "msg_me_chaihongbao_normal",
                             "msg_other_chaihongbao_normal",
                             "msg_me_homework_normal",
                             "msg_other_homework_normal",
                             "bg_bjql_msgtips",
                             "icon_touxiang_default",
                             "msg_right_voice",
                             "msg_left_voice",
                             "msg_right_voice.png",
                             "msg_right_voice01.png",
                             "msg_right_voice02.png",
                             "msg_left_voice.png",
                             "msg_left_voice01.png",
                             "msg_left_voice02.png",
                             "icon_jsj_gift",
                             "icon_chatting_homework",
                             "icon_chatting_chaihongbao",
                             "icon_faild",
                             "icon_bjql_msgforbid"})
      ui::Image::registerNamed(name);
    window = ui::Window::make();
    window->makeKeyAndVisible();
    cell = ChatTableViewCell::make();
    cell->setFrame({0, 0, 320, 300});
    // Tag 4 is what the tests expect to find copied onto the bubble and the voice button.
    cell->setTag(4);
    window->addSubview(cell);
  }

  // Defaults give a sent, read message received just now, with a fixed 32-character uuid made of
  // letters and digits.
  std::shared_ptr<MsgDetailItem> message(int32_t kind, bool out, int32_t toType = 1) {
    auto m = std::make_shared<MsgDetailItem>();
    m->uuid = "0123456789abcdef0123456789abcdef";
    m->msgType = kind;
    m->isOut = out;
    m->toType = toType;
    m->content = "好";
    m->receiveTime = loop().now();
    m->sentStatus = SentStatus::kSent;
    m->isReaded = true;
    return m;
  }
  // calcHeight fills the row's frames before the cell reads them; runPendingPasses settles layout
  // so frames can be compared.
  std::shared_ptr<ChatCellData> show(const std::shared_ptr<MsgDetailItem>& m) {
    auto row = std::make_shared<ChatCellData>();
    row->msgDetailItem = m;
    row->calcHeight();
    cell->setCellContent(*row);
    ui::View::runPendingPasses();
    return row;
  }
  std::vector<std::string> menuTitles() {
    std::vector<std::string> titles;
    for (const auto& item : ui::EditMenu::shared().visibleItems()) titles.push_back(item.title);
    return titles;
  }
  // A null view counts as not shown.
  static bool shows(const ui::View::Ptr& v) { return v && !v->isHidden(); }
  std::vector<ui::View::Ptr> cardViews() const {
    return {cell->image1, cell->label1, cell->label2, cell->typeLabel};
  }

  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ChatTableViewCell> cell;
};

TEST_F(ChatTableViewCellTest, MarksByStatusAndAge) {
  struct Case {
    const char* name;
    int32_t status;
    int ageMs;
    bool spinner, resend, forbid;
  };
  // The sending cases straddle the request expiry: exactly at it the spinner stays, one
  // millisecond past it the row shows resend.
  const std::vector<Case> cases = {
      {"sending, 60 s", SentStatus::kSending, 60'000, true, false, false},
      {"sending, 60.001 s", SentStatus::kSending, 60'001, false, true, false},
      {"sending, 61 s", SentStatus::kSending, 61'000, false, true, false},
      {"failed", SentStatus::kFailed, 0, false, true, false},
      {"sent", SentStatus::kSent, 90'000, false, false, false},
      {"refused", 3, 0, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = message(MsgType::kVoice, true);
    m->sentStatus = c.status;
    m->receiveTime = loop().now() - milliseconds(c.ageMs);
    auto row = show(m);
    EXPECT_EQ(cell->loadingView->isAnimating(), c.spinner);
    EXPECT_EQ(shows(cell->resendButton), c.resend);
    EXPECT_EQ(shows(cell->forbidButton), c.forbid);
    if (c.resend) {
      EXPECT_EQ(cell->resendButton->frame(), row->resendFrame);
      EXPECT_EQ(cell->resendButton->accessibilityValue, *m->uuid);
    }
    if (c.forbid) {
      EXPECT_EQ(cell->forbidButton->frame(), row->forbidFrame);
    }
    // The failed drawing changes the cell only, never the record's status.
    EXPECT_EQ(m->sentStatus, c.status);  // drawn only; the record stays
    EXPECT_FALSE(shows(cell->unreadView));
  }
  // Incoming: only an unheard voice has the dot, until it is played.
  auto voice = message(MsgType::kVoice, false);
  voice->isReaded = false;
  show(voice);
  EXPECT_TRUE(shows(cell->unreadView));
  EXPECT_EQ(cell->unreadView->frame(), ui::Rect(103, 2, 6, 6));
  // markAsRead hides the dot at once, but the next fill shows it again while isReaded is still
  // false.
  cell->markAsRead();
  EXPECT_FALSE(shows(cell->unreadView));
  show(voice);
  EXPECT_TRUE(shows(cell->unreadView));
  voice->isReaded = true;
  // The same cell reused for the heard voice must hide the dot left from before.
  show(voice);  // the same cell reused for a heard voice
  EXPECT_FALSE(shows(cell->unreadView));
  auto text = message(MsgType::kText, false);
  text->isReaded = false;
  // An unread row of any other kind has no dot.
  show(text);
  EXPECT_FALSE(shows(cell->unreadView));
  EXPECT_FALSE(cell->loadingView->isAnimating());
}

TEST_F(ChatTableViewCellTest, BubblePicturesAndCaps) {
  struct Case {
    int32_t kind;
    bool out;
    const char* picture;
    ui::EdgeInsets caps;
  };
  // Each kind and direction gets its own picture and cap insets; kinds 14 and 15 share one picture
  // in both directions.
  const std::vector<Case> cases = {
      {8, true, "msg_jsj_jz_normal", {10, 20, 20, 50}},
      {8, false, "msg_jsj_ls_normal", {10, 25, 10, 10}},
      {16, true, "msg_me_chaihongbao_normal", {20, 10, 10, 25}},
      {16, false, "msg_other_chaihongbao_normal", {20, 25, 10, 10}},
      {13, true, "msg_me_homework_normal", {20, 10, 10, 25}},
      {13, false, "msg_other_homework_normal", {20, 25, 10, 10}},
      {14, true, "bg_bjql_msgtips", {22, 30, 22, 30}},
      {15, false, "bg_bjql_msgtips", {22, 30, 22, 30}},
      {1, true, "msg_me_normal", {20, 27, 20, 20}},
      {3, false, "msg_other_normal", {20, 20, 20, 27}},
      {2, true, "msg_me_normal", {20, 27, 20, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.out ? " out" : " in"));
    auto row = show(message(c.kind, c.out));
    EXPECT_EQ(cell->bubbleView->frame(), row->bubbleFrame);
    ASSERT_TRUE(cell->bubbleView->image());
    EXPECT_EQ(cell->bubbleView->image()->name(), c.picture);
    EXPECT_EQ(cell->bubbleView->image()->capInsets(), c.caps);
    // The bubble carries the fixture's tag 4 on every row.
    EXPECT_EQ(cell->bubbleView->tag(), 4);
  }
}

TEST_F(ChatTableViewCellTest, HeadNameAndTextOrNotice) {
  // toType 2 is the value for which the name is shown.
  auto m = message(MsgType::kText, false, 2);
  auto row = std::make_shared<ChatCellData>();
  row->msgDetailItem = m;
  UserItem sender;
  sender.name = "王老师";
  row->userItem = sender;
  row->calcHeight();
  cell->setCellContent(*row);
  EXPECT_TRUE(shows(cell->timeLabel));  // a first row
  EXPECT_EQ(cell->timeLabel->frame(), row->timeFrame);
  EXPECT_EQ(cell->nameLabel->text, "王老师");
  EXPECT_EQ(cell->nameLabel->frame(), row->nameFrame);
  EXPECT_TRUE(shows(cell->headView));
  EXPECT_EQ(pictureName(cell->headView->image()), "icon_touxiang_default");
  EXPECT_EQ(cell->headView->frame(), row->headFrame);
  ASSERT_TRUE(shows(cell->msgView));
  EXPECT_EQ(cell->msgView->frame(), row->contentFrame);
  ASSERT_EQ(cell->msgView->subviews().size(), 1u);
  EXPECT_EQ(cell->msgView->subviews()[0], row->messageView);

  // Not cached: an empty name. A notice: no head, white text in the tips bubble.
  row->userItem.reset();
  cell->setCellContent(*row);
  EXPECT_EQ(cell->nameLabel->text, "");
  auto notice = show(message(MsgType::kCloseClassDiscussion, false, 2));
  EXPECT_FALSE(shows(cell->headView));
  EXPECT_FALSE(shows(cell->nameLabel));
  // The text row's view has been replaced, not kept beside the notice's.
  ASSERT_EQ(cell->msgView->subviews().size(), 1u);  // the text row's view is gone
  EXPECT_EQ(cell->msgView->subviews()[0], notice->messageView);
  // The notice's white text is set by the row record's view.
  EXPECT_EQ(notice->messageView->fontColor, "#ffffff");

  // A kind the row record does not lay out: a bare row, neither head nor name.
  show(message(9, false, 2));
  EXPECT_FALSE(shows(cell->headView));
  EXPECT_FALSE(shows(cell->nameLabel));
  EXPECT_FALSE(shows(cell->msgView));
  EXPECT_FALSE(cell->bubbleView->image());
}

TEST_F(ChatTableViewCellTest, VoiceByDirection) {
  auto out = message(MsgType::kVoice, true);
  out->voiceLength = 7;
  auto row = show(out);
  auto& b = *cell->soundsButton;
  EXPECT_TRUE(shows(cell->soundsButton));
  EXPECT_EQ(b.frame(), row->contentFrame);
  EXPECT_EQ(b.tag(), 4);
  // A 7-second outgoing voice is titled 7 followed by two apostrophes.
  EXPECT_EQ(b.currentTitle(), "7''");
  EXPECT_EQ(b.currentTitleColor(), ui::Color::hex("#ffffff"));
  EXPECT_EQ(b.titleEdgeInsets, (ui::EdgeInsets{0, -70, 0, 0}));
  EXPECT_EQ(b.imageEdgeInsets, (ui::EdgeInsets{0, 0, 0, -75}));
  EXPECT_EQ(pictureName(b.currentImage()), "msg_right_voice");
  EXPECT_EQ(b.titleLabel().font, ui::Font::system(15));

  // The incoming row resets title, colour and insets that the outgoing row had set.
  show(message(MsgType::kVoice, false));
  EXPECT_EQ(b.currentTitle(), "");
  EXPECT_EQ(b.currentTitleColor(), ui::Color::hex("#000000"));
  EXPECT_EQ(b.titleEdgeInsets, ui::EdgeInsets{});
  EXPECT_EQ(b.imageEdgeInsets, ui::EdgeInsets{});
  EXPECT_EQ(pictureName(b.currentImage()), "msg_left_voice");
}

TEST_F(ChatTableViewCellTest, CardsInBothDirections) {
  struct Case {
    int32_t kind;
    bool out;
    ui::Rect image;
    const char* picture;
    const char* title;
    const char* titleColor;
    const char* lineColor;
    const char* type;
    const char* typeColor;
    double textX, typeHeight;
  };
  // The four cases cover both directions of both card kinds; only the picture's x, the text x and
  // the type label's height depend on direction.
  const std::vector<Case> cases = {
      {8,
       true,
       {9, 11, 49.5, 45},
       "icon_jsj_gift",
       "发送了一条祝福留言",
       "#c32929",
       "#e4cc6c",
       "教师节送祝福活动",
       "#e4cc6c",
       66.5,
       12},
      {8,
       false,
       {170, 11, 49.5, 45},
       "icon_jsj_gift",
       "发送了一条祝福留言",
       "#c32929",
       "#e4cc6c",
       "教师节送祝福活动",
       "#e4cc6c",
       18,
       15},
      {13,
       true,
       {9, 11, 49.5, 49.5},
       "icon_chatting_homework",
       "发送了一条作业消息",
       "#ffffff",
       "#ffc26c",
       "老师说",
       "#f8d4a1",
       66.5,
       12},
      {13,
       false,
       {170, 11, 49.5, 49.5},
       "icon_chatting_homework",
       "发送了一条作业消息",
       "#ffffff",
       "#ffc26c",
       "老师说",
       "#f8d4a1",
       18,
       15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.out ? " out" : " in"));
    show(message(c.kind, c.out));
    EXPECT_EQ(cell->image1->frame(), c.image);
    EXPECT_EQ(pictureName(cell->image1->image()), c.picture);
    EXPECT_EQ(cell->label1->text, c.title);
    EXPECT_EQ(hexOf(cell->label1->textColor), hexOf(c.titleColor));
    EXPECT_EQ(cell->label1->frame(), ui::Rect(c.textX, 10, 150, 15));
    EXPECT_EQ(cell->label1->font, ui::Font::system(15));
    EXPECT_EQ(cell->label2->text, "点击查看");
    EXPECT_EQ(hexOf(cell->label2->textColor), hexOf(c.titleColor));
    EXPECT_EQ(cell->label2->frame(), ui::Rect(c.textX, 28, 150, 15));
    EXPECT_EQ(cell->typeLabel->text, c.type);
    EXPECT_EQ(hexOf(cell->typeLabel->textColor), hexOf(c.typeColor));
    EXPECT_EQ(cell->typeLabel->frame(), ui::Rect(c.textX, 53, 150, c.typeHeight));
    EXPECT_EQ(cell->typeLabel->font, ui::Font::system(12));
    ASSERT_TRUE(cell->line);
    EXPECT_EQ(cell->line->frame(), ui::Rect(c.textX, 48, 145, 0.5));
    EXPECT_EQ(hexOf(cell->line->backgroundColor()), hexOf(c.lineColor));
    // The line must be drawn inside the bubble so resetContent can remove it later.
    EXPECT_EQ(cell->line->superview(), cell->bubbleView);
    for (const auto& v : cardViews()) EXPECT_TRUE(shows(v));
  }
  // The spring greeting shows its own text in one label and has no second label or line.
  auto spring = message(MsgType::kSpringGreeting, true);
  spring->content = "新春快乐";
  show(spring);
  EXPECT_EQ(cell->image1->frame(), ui::Rect(16, 10, 44, 44));
  EXPECT_EQ(pictureName(cell->image1->image()), "icon_chatting_chaihongbao");
  EXPECT_EQ(cell->label1->text, "新春快乐");
  EXPECT_EQ(cell->label1->frame(), ui::Rect(69, 5, 140, 60));
  EXPECT_EQ(cell->label1->numberOfLines, 0);
  EXPECT_EQ(cell->label1->alignment, ui::TextAlignment::Justified);
  EXPECT_EQ(cell->label1->font, ui::Font::system(12));
  EXPECT_FALSE(shows(cell->label2));
  EXPECT_FALSE(cell->line);

  // Reused for a text row: nothing of the card stays.
  show(message(MsgType::kHomeworkCard, false));
  auto oldLine = cell->line;
  show(message(MsgType::kText, false));
  for (const auto& v : cardViews()) EXPECT_FALSE(shows(v));
  EXPECT_FALSE(cell->line);
  // The previous line has been detached from the bubble, not only forgotten.
  EXPECT_FALSE(oldLine->superview());
  EXPECT_TRUE(shows(cell->msgView));
}

TEST_F(ChatTableViewCellTest, EditMenuOffersCopyOnTextRowsOnly) {
  std::vector<int> codes;
  cell->menuDidSelectBlock = [&](int code) { codes.push_back(code); };
  // None of these kinds offers copy, and forwarding is always refused, so the shown menu has no
  // items.
  for (int32_t kind : {2, 3, 4, 8, 13, 14, 16}) {
    show(message(kind, false));
    ASSERT_TRUE(ui::driver::longPress(cell->bubbleView)) << kind;
    EXPECT_TRUE(ui::EditMenu::shared().isVisible());
    EXPECT_EQ(menuTitles(), std::vector<std::string>{}) << kind;
    ui::EditMenu::shared().setVisible(false);
  }
  // Kind 5 has no bubble; the menu is still asked about copy and must refuse it.
  show(message(5, false));  // no bubble to press, and nothing to copy
  EXPECT_FALSE(cell->canPerformAction("copyMsg:"));
  show(message(MsgType::kText, false));
  ASSERT_TRUE(ui::driver::longPress(cell->bubbleView));
  EXPECT_TRUE(cell->isFirstResponder());
  const auto& menu = ui::EditMenu::shared();
  ASSERT_EQ(menu.items.size(), 2u);
  EXPECT_EQ(menu.items[0].title, "复制");
  EXPECT_EQ(menu.items[1].title, "转发");
  EXPECT_EQ(menu.targetRect, cell->bubbleView->bounds());
  EXPECT_EQ(menuTitles(), std::vector<std::string>{"复制"});
  // Choosing copy reports 100; calling forwardMsg directly reports 101, even though the menu never
  // shows it.
  ASSERT_TRUE(ui::driver::chooseMenuItem("复制"));
  cell->forwardMsg();
  EXPECT_EQ(codes, (std::vector<int>{100, 101}));

  // With the input field focused the keyboard stays: the cell answers behind it.
  auto input = std::make_shared<ResponderTextView>(ui::Rect{0, 400, 320, 40});
  window->addSubview(input);
  cell->msgTextView = input;
  ASSERT_TRUE(ui::driver::focus(input));
  ASSERT_TRUE(ui::driver::longPress(cell->bubbleView));
  EXPECT_TRUE(input->isFirstResponder());
  EXPECT_EQ(input->overrideNextResponder(), cell);
  EXPECT_EQ(menuTitles(), std::vector<std::string>{"复制"});
}

TEST_F(ChatTableViewCellTest, TouchesReachTheirBlocks) {
  // Unset blocks: nothing happens, nothing fails.
  auto voice = message(MsgType::kVoice, true);
  voice->sentStatus = SentStatus::kFailed;
  show(voice);
  EXPECT_TRUE(ui::driver::tap(cell->soundsButton));
  EXPECT_TRUE(ui::driver::tap(cell->resendButton));
  // With no blocks set, every touch is ignored without error.
  cell->movieView->selectionBlock()(true);

  std::vector<std::string> calls;
  cell->msgCardTapBlock = [&](const std::shared_ptr<ui::View>& v) {
    calls.push_back("card " + std::to_string(v == cell->bubbleView) + " " +
                    std::to_string(v->tag()));
  };
  cell->soundsPlayBlcok = [&](const std::shared_ptr<ui::Button>& b) {
    calls.push_back("voice " + std::to_string(b->tag()));
  };
  cell->resendMsgBlcok = [&](const std::string& uuid) { calls.push_back("resend " + uuid); };
  cell->viewImageBlock = [&](const std::shared_ptr<ui::ImageView>& v) {
    calls.push_back("image " + std::to_string(v == cell->picsView));
  };
  cell->moviePlayBlock = [&](bool full) { calls.push_back("movie " + std::to_string(full)); };

  EXPECT_TRUE(ui::driver::tap(cell->soundsButton));
  EXPECT_TRUE(ui::driver::tap(cell->resendButton));
  show(message(MsgType::kHomeworkCard, false));
  EXPECT_TRUE(ui::driver::tap(cell->bubbleView));
  show(message(MsgType::kImage, false));
  EXPECT_TRUE(ui::driver::tap(cell->picsView));
  show(message(MsgType::kVideo, false));
  cell->movieView->selectionBlock()(false);
  cell->movieView->selectionBlock()(true);
  // Voice and card report tag 4, resend reports the uuid, and the image and card blocks receive
  // the cell's own views.
  EXPECT_EQ(calls, (std::vector<std::string>{"voice 4", "resend 0123456789abcdef0123456789abcdef",
                                             "card 1 4", "image 1", "movie 0", "movie 1"}));
}

TEST_F(ChatTableViewCellTest, VoiceAnimationOnTheClock) {
  show(message(MsgType::kVoice, true));
  cell->playSound(true);
  std::vector<std::string> frames;
  // Each 0.4 s tick moves one frame: voice02, voice01, the still frame, then voice02 again.
  for (int i = 0; i < 4; ++i) {
    advance(ChatTableViewCell::kVoiceFrameSeconds);
    frames.push_back(pictureName(cell->soundsButton->currentImage()));
  }
  EXPECT_EQ(frames, (std::vector<std::string>{"msg_right_voice02.png", "msg_right_voice01.png",
                                              "msg_right_voice.png", "msg_right_voice02.png"}));
  // A new start begins again at the still picture.
  cell->playSound(true);
  advance(0.4);
  EXPECT_EQ(pictureName(cell->soundsButton->currentImage()), "msg_right_voice02.png");
  cell->playSound(false);
  EXPECT_EQ(pictureName(cell->soundsButton->currentImage()), "msg_right_voice");
  // After stopping, no further frames appear however long the clock runs.
  advance(2);
  EXPECT_EQ(pictureName(cell->soundsButton->currentImage()), "msg_right_voice");

  // The running timer keeps the cell alive; stopping lets it go.
  show(message(MsgType::kVoice, false));
  cell->playSound(true);
  advance(0.4);
  EXPECT_EQ(pictureName(cell->soundsButton->currentImage()), "msg_left_voice02.png");
  std::weak_ptr<ChatTableViewCell> weak = cell;
  // With the cell out of the window and both test handles dropped, only the running timer still
  // holds it.
  cell->removeFromSuperview();
  auto kept = cell;
  cell.reset();
  kept.reset();
  ASSERT_FALSE(weak.expired());
  // Stopping drops the timer and, with it, the last owner of the cell.
  weak.lock()->playSound(false);
  EXPECT_TRUE(weak.expired());
}

TEST_F(ChatTableViewCellTest, PictureAndVideoFilesStayInsideDocuments) {
  const auto documents = platform::Sandbox::current().documents();
  const std::string relative = "acc/chat/u1/u1_small.jpg";
  // A real JPEG is written under documents, and a copy outside it in the sandbox root.
  std::filesystem::create_directories(documents / "acc/chat/u1");
  auto jpeg = ui::Image::withColor(ui::Color::red(), {8, 6})->jpegData(0.8);
  ASSERT_TRUE(jpeg);
  {
    std::ofstream(documents / relative, std::ios::binary) << *jpeg;
    std::ofstream(sandboxRoot() / "outside.jpg", std::ios::binary) << *jpeg;
  }
  auto picture = message(MsgType::kImage, true);
  picture->content = relative;
  auto row = show(picture);
  EXPECT_TRUE(shows(cell->picsView));
  EXPECT_EQ(cell->picsView->frame(), row->contentFrame);
  ASSERT_TRUE(cell->picsView->image());
  EXPECT_EQ(cell->picsView->image()->pixelWidth(), 8);
  EXPECT_EQ(cell->picsView->accessibilityValue,
            *picture->uuid + "," + FileUtil::getFullRootDir(relative));

  // A path climbing out of documents, an absolute path and a missing file each give no picture.
  for (const std::string outside : {"../../outside.jpg", "/etc/hostname", "acc/missing.jpg"}) {
    picture->content = outside;
    show(picture);
    EXPECT_FALSE(cell->picsView->image()) << outside;
  }
  picture->content = "../../outside.jpg";
  show(picture);
  // A rejected path leaves only the uuid and the comma.
  EXPECT_EQ(cell->picsView->accessibilityValue, *picture->uuid + ",");

  // Video: the cover from our file; our own film by its absolute path, another's only from the
  // web.
  auto video = message(MsgType::kVideo, true);
  video->content = relative;
  video->videoContent = "acc/chat/u1/u1.mp4";
  show(video);
  EXPECT_TRUE(shows(cell->movieView));
  ASSERT_TRUE(cell->movieView->bgImage());
  EXPECT_EQ(cell->movieView->moviePath(), FileUtil::getFullRootDir("acc/chat/u1/u1.mp4"));
  // show() leaves the play button visible.
  EXPECT_FALSE(cell->movieView->playBtn->isHidden());
  video->isOut = false;
  video->videoContent = "https://files.example/v.mp4";
  show(video);
  EXPECT_EQ(cell->movieView->moviePath(), "https://files.example/v.mp4");
  // An incoming film given as an absolute path is refused and leaves the movie path empty.
  video->videoContent = "/etc/passwd";
  show(video);
  EXPECT_EQ(cell->movieView->moviePath().value_or(""), "");
  // A cover outside documents is refused just as a picture is.
  video->content = "../../outside.jpg";
  show(video);
  EXPECT_FALSE(cell->movieView->bgImage());
}

}  // namespace
}  // namespace ql
