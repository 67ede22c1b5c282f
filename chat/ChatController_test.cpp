/*
 * Drives ChatController through fixture screens and checks what each user action leaves behind. A
 * chat is opened on a navigation stack, typed into and tapped with ui::driver, and fed pushes from
 * a simulated message server or notices posted straight to the notification center. Each test then
 * reads the controller's rows and cells, the toasts, the message and list stores, the app badge
 * and what the server or http log received. Time is moved with advance and awaited with runUntil
 * and settle, so request expiries, cache ages and the history loader's throttle can be reached in
 * order.
 */
#include "chat/ChatController.h"

#include <fmt/format.h>

#include "chat/ChatFixture.h"
#include "foundation/FileUtil.h"
#include "foundation/NetworkState.h"
#include "foundation/TavuAppUtils.h"
#include "media/MoviePlayView.h"
#include "messages/boxes/HomeworkViewController.h"
#include "messages/compose/Message.h"
#include "msgclient/MsgNotice.h"
#include "platform/device/Device.h"
#include "platform/media/CameraSource.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/VideoPlayer.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/Application.h"
#include "platform/ui/TestDriver.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailItem.h"
#include "store/MsgListDao.h"
#include "testing/LogCapture.h"
#include "testing/ScreenFixture.h"

namespace ql {
namespace {

class ChatControllerTest : public test::PeerScreenFixture {
 protected:
  // Each test starts with the network on, a logged-in user whose id is peer::kZhangId and a
  // ChatController opened on the stack.
  void SetUp() override {
    PeerScreenFixture::SetUp();
    NetworkState::setNetworkEnabled(true);
    auto user = std::make_shared<LoginedUser>();
    user->accountId = peer::kZhangId;  // a parent of the class
    LoginedUser::setLoginedUser(user);
    chat = openOnStack(std::make_shared<ChatController>());
  }
  // A card record with the given uuid, msgType 13 and toType 2; a missing uuid makes
  // selectHomeworkMsg toast without a request, as the second test shows.
  static MsgDetailItem card(std::optional<std::string> uuid) {
    MsgDetailItem item;
    item.uuid = std::move(uuid);
    item.msgType = 13;
    item.toType = 2;
    return item;
  }
  std::shared_ptr<ChatController> chat;
};

// Selecting a card fetches its homework over http with an accepted signature and presents the
// detail; the detail has no right bar button, so nothing can be deleted from it.
TEST_F(ChatControllerTest, AHomeworkCardOpensTheHomeworkWithoutDeletion) {
  chat->selectHomeworkMsg(card("h30101-0001"));
  ASSERT_TRUE(runUntil([] { return presentedNav() != nullptr; }));
  advance(ui::kTransitionSeconds);
  auto detail =
      std::dynamic_pointer_cast<HomeworkViewController>(presentedNav()->topViewController());
  ASSERT_TRUE(detail);
  const auto& m = *detail->message;
  EXPECT_EQ(m.messageId, "h30101-0001");
  EXPECT_EQ(m.title, "语文作业");
  EXPECT_EQ(m.homeWorkVoiceLength, 1);
  EXPECT_EQ(m.picTip, "48,64");
  EXPECT_FALSE(m.creationTimeDate);
  EXPECT_EQ(detail->layout()->senderLabel->text, "发件人：王芳");
  EXPECT_FALSE(detail->navigationItem().rightBarButtonItem());
  auto r = http().lastRequest(ChatController::kHomeworkPath);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
  EXPECT_EQ(r->param("messageId"), "h30101-0001");
}

TEST_F(ChatControllerTest, ADeletedOrUnknownCardOpensNothing) {
  // The missing uuid sends no request, since the wait below expects one request in all; the
  // unknown id's request completes and presents nothing.
  chat->selectHomeworkMsg(card(std::nullopt));
  EXPECT_EQ(lastToastText(), "消息已经被删除");
  chat->selectHomeworkMsg(card("h-unknown"));
  ASSERT_TRUE(waitForRequests(ChatController::kHomeworkPath, 1));
  ASSERT_TRUE(settle());
  EXPECT_FALSE(presentedNav());
}

}  // namespace
}  // namespace ql

namespace ql {
namespace {

using Chat = test::ChatFixture;

// The first page holds h00 to h19 with the newest at the back; the counts and the uniqueness check
// show that paging from the oldest shown row neither drops nor repeats h20 and h21, though they
// share h18 and h19's time.
TEST_F(Chat, HistoryPagesOnTheOldestShownAndStopsWhenNoneRemain) {
  // 45 messages, one a second; four share the boundary's time of the first page.
  for (int i = 0; i < 45; ++i) {
    // Messages 18 to 21 are all 18 seconds old; every other one is i seconds old.
    const double ago = (i >= 18 && i <= 21) ? 18 : i;
    MsgDetailDao::addOrModifyMsg(message(fmt::format("h{:02d}", i), kGroup, 2, ago));
  }
  auto chat = openChat(kGroup, 2, 1);
  ASSERT_EQ(chat->chatDataList().size(), 20u);
  EXPECT_EQ(uuids(*chat).back(), "h00");
  EXPECT_FALSE(chat->historyLoader()->isStopped());
  const auto topBefore = chat->chatDataList().front();
  advance(2);
  ASSERT_TRUE(chat->historyLoader()->pull());
  ASSERT_EQ(chat->chatDataList().size(), 40u);
  // After the second page the selection rests on row 19, the newest loaded row, directly above the
  // former top row, now row 20.
  EXPECT_EQ(chat->layout()->tableView->indexPathForSelectedRow(), (ui::IndexPath{0, 19}));
  // The former top row is 1 s younger than the row above it now: no time line.
  EXPECT_EQ(topBefore->previousTime, chat->chatDataList()[19]->msgDetailItem->receiveTime);
  advance(0.5);
  EXPECT_FALSE(chat->historyLoader()->pull());  // at most one load a second
  advance(1);
  // 1.5 s after the previous pull a load is allowed again and brings the last five messages.
  ASSERT_TRUE(chat->historyLoader()->pull());
  EXPECT_EQ(chat->chatDataList().size(), 45u);
  EXPECT_TRUE(chat->historyLoader()->isStopped());
  advance(2);
  // Once stopped, a pull fails however long one waits.
  EXPECT_FALSE(chat->historyLoader()->pull());
  auto ids = uuids(*chat);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());  // each message once
  EXPECT_EQ(uuids(*chat).front(), "h44");
}

TEST_F(Chat, OpeningMarksTextsReadLowersTheBadgeAndStoresTheRow) {
  auto text = message("t1", peer::kZhangId, 1, 30);
  auto voice = message("v1", peer::kZhangId, 1, 20, MsgType::kVoice);
  text.isReaded = voice.isReaded = false;
  MsgDetailDao::addOrModifyMsg(text);
  MsgDetailDao::addOrModifyMsg(voice);
  struct Case {
    int64_t badge, expected;
  };
  // Each round sets the text unread again; opening marks it read and lowers the badge by one,
  // never below zero, while the voice clip stays unread and is not counted.
  for (const Case c : {Case{5, 4}, Case{1, 0}, Case{0, 0}}) {
    MsgDetailItem again = text;
    again.isReaded = false;
    MsgDetailDao::addOrModifyMsg(again);
    platform::Application::shared().setApplicationIconBadgeNumber(c.badge);
    auto chat = openChat(peer::kZhangId, 1);
    EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), c.expected);
    EXPECT_TRUE(MsgDetailDao::getMsgById(std::string("t1"))->isReaded);
    EXPECT_FALSE(MsgDetailDao::getMsgById(std::string("v1"))->isReaded);
    ASSERT_TRUE(chat->msgListItem());
    // The conversation's list row is stored with the current time as its modify time.
    EXPECT_EQ(chat->msgListItem()->contactModifyTime, now());
    nav->pop(false);
  }
}

TEST_F(Chat, TitleFromTheCacheAskedAgainWhenStale) {
  struct Case {
    std::optional<double> age;
    size_t requests;
  };
  // A cached user with no update time, or one 301 s old, is asked for again; one 299 s old is not.
  // The cached name shows first in every case and is replaced once the answer arrives.
  for (const Case c : {Case{std::nullopt, 1}, Case{301, 1}, Case{299, 0}}) {
    UserItem peerUser;
    peerUser.accountId = peer::kZhangId;
    peerUser.name = "张家长(旧)";
    if (c.age) peerUser.updateTime = now() - std::chrono::seconds(static_cast<int>(*c.age));
    UserDao::addOrModifyUser(peerUser);
    http().clearLog();
    auto chat = openChat(peer::kZhangId, 1);
    EXPECT_EQ(chat->title(), "张家长(旧)");
    ASSERT_TRUE(settle());
    EXPECT_EQ(http().requestCount("/android/queryAccounts.htm"), c.requests);
    if (c.requests) {
      EXPECT_NE(chat->title(), "张家长(旧)");
      EXPECT_TRUE(UserDao::getUserByAccountId(peer::kZhangId)->updateTime);
    }
    nav->pop(false);
  }
  // A group that is not stored gets an empty title.
  EXPECT_EQ(openChat("g-missing", 2)->title(), "");
}

TEST_F(Chat, PushesForThisConversationAppearReadOthersDoNot) {
  loginMsgServer();
  auto chat = openChat(kGroup, 2, 1);
  // The message client raises the badge for each push; the open chat takes off what it reads.
  platform::Application::shared().setApplicationIconBadgeNumber(0);
  auto push = [&](const std::string& id, int32_t toType, const std::string& groupId, int32_t kind) {
    peer::PushedMessage m;
    m.fromAccountId = peer::kZhangId;
    m.toType = toType;
    m.groupId = groupId;
    m.msgType = kind;
    m.content = kind == MsgType::kText ? "收到" : std::string(10, 'a');
    m.fileFormat = kind == MsgType::kText ? "" : "amr";
    m.sendTimeMs = 1'788'000'000'000;
    m.msgId = id;
    m.toAccountId = peer::kWangId;
    msgServer().push(m);
    // Each push waits until the message is in the store.
    return runUntil([&] { return MsgDetailDao::hasMsgById(id); });
  };
  ASSERT_TRUE(push("p0000000000000000000000000000001", 2, kGroup, MsgType::kText));
  ASSERT_TRUE(runUntil([&] { return chat->chatDataList().size() == 1; }));
  EXPECT_TRUE(MsgDetailDao::getMsgById(std::string("p0000000000000000000000000000001"))->isReaded);
  // A text for this group is shown and marked read, so the badge goes back to zero.
  EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), 0);
  ASSERT_TRUE(push("p0000000000000000000000000000002", 2, kGroup, MsgType::kVoice));
  ASSERT_TRUE(runUntil([&] { return chat->chatDataList().size() == 2; }));
  EXPECT_FALSE(MsgDetailDao::getMsgById(std::string("p0000000000000000000000000000002"))->isReaded);
  // A voice clip is shown but stays unread, leaving the badge at 1.
  EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), 1);
  // A private push with toType 1 belongs to another conversation and adds no row.
  ASSERT_TRUE(push("p0000000000000000000000000000003", 1, "", MsgType::kText));
  ASSERT_TRUE(settle());
  EXPECT_EQ(chat->chatDataList().size(), 2u);
  EXPECT_TRUE(cell(*chat, 1));
}

TEST_F(Chat, ATextWithAFaceIsSentAndAcknowledged) {
  loginMsgServer();
  auto chat = openChat(kGroup, 2, 1);
  const auto listTime = MsgListDao::modifyTimeOf(peer::kWangId, kGroup);
  // Five seconds pass so the conversation's modify time visibly changes on acknowledgement.
  advance(5);
  ui::driver::type(chat->layout()->msgTextView, "好的[酷]");
  ui::driver::tap(chat->layout()->sendButton);
  ASSERT_EQ(chat->chatDataList().size(), 1u);
  const auto record = *chat->chatDataList()[0]->msgDetailItem;
  // The bracketed face code is converted before the row is stored, and the server receives the
  // same converted text.
  EXPECT_EQ(record.content, "好的<img src='07'>");
  // The row spins while waiting, and the field is cleared at once.
  EXPECT_TRUE(cell(*chat, 0)->loadingView->isAnimating());
  EXPECT_EQ(chat->layout()->msgTextView->text(), "");
  ASSERT_TRUE(runUntil([&] { return !msgServer().chat().messages().empty(); }));
  EXPECT_EQ(msgServer().chat().messages()[0].content, "好的<img src='07'>");
  ASSERT_TRUE(runUntil(
      [&] { return chat->chatDataList()[0]->msgDetailItem->sentStatus == SentStatus::kSent; }));
  EXPECT_FALSE(cell(*chat, 0)->loadingView->isAnimating());
  EXPECT_EQ(MsgDetailDao::getMsgById(record.uuid)->sentStatus, SentStatus::kSent);
  EXPECT_NE(MsgListDao::modifyTimeOf(peer::kWangId, kGroup), listTime);
}

TEST_F(Chat, AnUnsentTextLooksFailedAfterSixtySecondsAndIsResent) {
  // Without loginMsgServer the send fails at once with a toast, yet the row keeps spinning until
  // the request expiry has passed.
  auto chat = openChat(kGroup, 2, 1);
  ui::driver::type(chat->layout()->msgTextView, "稍后再发");
  ui::driver::tap(chat->layout()->sendButton);
  EXPECT_EQ(lastToastText(), ChatController::kSendFailedText);
  ASSERT_EQ(chat->chatDataList().size(), 1u);
  const std::string uuid = *chat->chatDataList()[0]->msgDetailItem->uuid;
  advance(MsgClientMng::requestExpiry());
  chat->reloadData(true);
  // At exactly the expiry it still spins; one second later the resend button shows.
  EXPECT_TRUE(cell(*chat, 0)->loadingView->isAnimating());
  advance(1);
  chat->reloadData(true);
  auto resend = cell(*chat, 0)->resendButton;
  ASSERT_TRUE(test::shows(resend));
  ui::driver::tap(resend);
  auto alert = ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title, ChatController::kResendTitle);
  EXPECT_EQ(alert->tag, ChatController::kResendAlertTag);
  EXPECT_EQ(alert->accessibilityValue, uuid);
  // Pressing 0 dismisses the alert without sending.
  alert->press(0);
  // Without a network the confirmation only says so.
  NetworkState::setNetworkEnabled(false);
  ui::driver::tap(resend);
  ui::AlertView::top()->press(1);
  EXPECT_EQ(lastToastText(), TavuAppUtils::kNoNetworkText);
  NetworkState::setNetworkEnabled(true);
  loginMsgServer();
  ASSERT_TRUE(settle());
  // Nothing reached the server while offline or cancelled.
  EXPECT_TRUE(msgServer().chat().messages().empty());
  ui::driver::tap(resend);
  ui::AlertView::top()->press(1);
  ASSERT_TRUE(runUntil([&] { return msgServer().chat().messages().size() == 1; }));
  // The resend reuses its row, so the list still holds one.
  EXPECT_EQ(chat->chatDataList().size(), 1u);
  ASSERT_TRUE(runUntil(
      [&] { return chat->chatDataList()[0]->msgDetailItem->sentStatus == SentStatus::kSent; }));
  EXPECT_EQ(MsgDetailDao::getMsgById(uuid)->sentStatus, SentStatus::kSent);
}

TEST_F(Chat, ARowShownFailedIsGivenUpSoItsResendGoesOutOnce) {
  loginMsgServer();
  msgServer().chat().setSendAck(std::nullopt);  // the server swallows the first send
  auto chat = openChat(kGroup, 2, 1);
  ui::driver::type(chat->layout()->msgTextView, "没有回音");
  ui::driver::tap(chat->layout()->sendButton);
  ASSERT_TRUE(runUntil([&] { return msgServer().chat().messages().size() == 1; }));
  // The unanswered send is given up after expiry; the resend with acknowledgements on is the
  // server's second message and no third follows, and the resend button goes away.
  advance(MsgClientMng::requestExpiry() + 1);
  chat->reloadData(true);
  auto resend = cell(*chat, 0)->resendButton;
  ASSERT_TRUE(test::shows(resend));
  msgServer().chat().setSendAck(peer::ChatService::SendAck{1, ""});
  ui::driver::tap(resend);
  ui::AlertView::top()->press(1);
  ASSERT_TRUE(runUntil(
      [&] { return chat->chatDataList()[0]->msgDetailItem->sentStatus == SentStatus::kSent; }));
  ASSERT_TRUE(settle());
  ASSERT_EQ(msgServer().chat().messages().size(), 2u);
  EXPECT_EQ(msgServer().chat().messages()[1].content, "没有回音");
  EXPECT_FALSE(test::shows(cell(*chat, 0)->resendButton));
}

TEST_F(Chat, AMessageToAnIdOfTheWrongWidthShowsFailedAtOnceAndNeverReachesTheServer) {
  loginMsgServer();
  // A conversation whose id is a five-character class id, not a 32-character group id.
  auto chat = openChat("30101", 2, 1);
  ui::driver::type(chat->layout()->msgTextView, "发不出去");
  ui::driver::tap(chat->layout()->sendButton);
  ASSERT_EQ(chat->chatDataList().size(), 1u);
  EXPECT_EQ(lastToastText(), ChatController::kSendFailedText);
  EXPECT_TRUE(test::shows(cell(*chat, 0)->resendButton));
  EXPECT_FALSE(cell(*chat, 0)->loadingView->isAnimating());
  const auto uuid = chat->chatDataList()[0]->msgDetailItem->uuid;
  // The client refused this send outright, so the store holds it failed and the row shows the
  // resend button without spinning, with no wait for the expiry.
  EXPECT_EQ(MsgDetailDao::getMsgById(uuid)->sentStatus, SentStatus::kFailed);
  // A resend is refused the same way; the connection stays usable for the next good message.
  ui::driver::tap(cell(*chat, 0)->resendButton);
  ui::AlertView::top()->press(1);
  EXPECT_EQ(lastToastText(), ChatController::kSendFailedText);
  nav->popToRoot(false);
  // A good group chat afterwards sends normally, and the server holds only this one complete
  // message.
  auto group = openChat(kGroup, 2, 1);
  group->sendTextMsg("这条能到");
  ASSERT_TRUE(runUntil(
      [&] { return group->chatDataList()[0]->msgDetailItem->sentStatus == SentStatus::kSent; }));
  ASSERT_TRUE(settle());
  ASSERT_EQ(msgServer().chat().messages().size(), 1u);
  EXPECT_EQ(msgServer().chat().messages()[0].content, "这条能到");
  EXPECT_TRUE(msgServer().chat().messages()[0].complete);
}

TEST_F(Chat, AcknowledgementsReplaceTextsAndFailuresToast) {
  loginMsgServer();
  auto chat = openChat(kGroup, 2, 1);
  // The server's acknowledgement for this text carries replacement text.
  msgServer().chat().setSendAckFor("原文", peer::ChatService::SendAck{1, "改过的文字"});
  chat->sendTextMsg("原文");
  ASSERT_TRUE(
      runUntil([&] { return chat->chatDataList()[0]->msgDetailItem->content == "改过的文字"; }));
  EXPECT_EQ(MsgDetailDao::getMsgById(chat->chatDataList()[0]->msgDetailItem->uuid)->content,
            "改过的文字");
  auto post = [](const std::string& success, const std::string& id) {
    MsgNotice n;
    n.values["success"] = success;
    n.values["key_retmatchid"] = id;
    platform::NotificationCenter::defaultCenter().post("MsgFromClientRespPDU_NOTICE", n);
  };
  // A success of "0" gives the acknowledgement-failed toast.
  post("0", "");
  EXPECT_EQ(lastToastText(), ChatController::kAckFailedText);
  // One for a message not shown only moves the conversation's time.
  advance(10);
  post("1", "u-unknown");
  // A success for an id not shown moves the list time to now and leaves the rows as they were.
  EXPECT_EQ(MsgListDao::modifyTimeOf(peer::kWangId, kGroup), now());
  EXPECT_EQ(chat->chatDataList().size(), 1u);
}

TEST_F(Chat, PicturesVoiceAndCardsSendTheirFilesOrAreRefused) {
  loginMsgServer();
  auto chat = openChat(kGroup, 2, 1);
  // A landscape picture: large and small files by the picture rules, the small one's bytes sent.
  chat->sendImageMsg(ui::Image::withColor(ui::Color::red(), {1200, 800}));
  ASSERT_EQ(chat->chatDataList().size(), 1u);
  const auto picture = *chat->chatDataList()[0]->msgDetailItem;
  ASSERT_TRUE(runUntil([&] { return msgServer().chat().messages().size() == 1; }));
  const auto sent = msgServer().chat().messages()[0];
  EXPECT_EQ(sent.fileFormat, "jpg");
  // The sent bytes are those of the small file named by the row's content; the large file lies
  // under the account's chat folder in a folder named by the uuid.
  EXPECT_EQ(sent.content, *platform::readFile(FileUtil::documents() / *picture.content));
  EXPECT_TRUE(FileUtil::exists(
      peer::kWangId + "/chat/" + *picture.uuid + "/" + *picture.uuid + ".jpg", false));
  // A voice clip of 3.9 s goes out as 3 s with the AMR bytes.
  const std::string clip = peer::kWangId + "/chat/clip.amr";
  platform::writeFileAtomically(FileUtil::documents() / clip, "#!AMR\nvoice-bytes");
  // The recorder callback gets a path relative to the documents folder and a 32-character name
  // that becomes the uuid.
  chat->amrRecorderRecordFinish(clip, "c0000000000000000000000000000001", 3.9);
  ASSERT_TRUE(runUntil([&] { return msgServer().chat().messages().size() == 2; }));
  EXPECT_EQ(msgServer().chat().messages()[1].content, "#!AMR\nvoice-bytes");
  EXPECT_EQ(msgServer().chat().messages()[1].fileFormat, "amr");
  // 3.9 s is truncated to 3.
  EXPECT_EQ(chat->chatDataList()[1]->msgDetailItem->voiceLength, 3);
  // A resent picture whose file was removed is refused and nothing goes out.
  std::filesystem::remove(FileUtil::documents() / *picture.content);
  chat->sendMsgData(picture, true);
  EXPECT_EQ(lastToastText(), ChatController::kSendFailedText);
  // A media path outside the documents folder is refused like a missing file.
  MsgDetailItem outside = picture;
  outside.content = "../../etc/passwd";
  // The outside path sends nothing, as the server's count of three after the card shows.
  chat->sendMsgData(outside, true);
  // An outgoing card goes again with its content's bytes.
  MsgDetailItem card = message("k0000000000000000000000000000001", kGroup, 2, 0, 8);
  card.isOut = true;
  card.content = "教师节快乐";
  chat->sendMsgData(card, true);
  ASSERT_TRUE(runUntil([&] { return msgServer().chat().messages().size() == 3; }));
  EXPECT_EQ(msgServer().chat().messages()[2].content, "教师节快乐");
  // The card is resent with its text as content under command 0x1101.
  EXPECT_EQ(msgServer().chat().messages()[2].command, 0x1101u);
}

// The sent picture's large file is local, so the first view opens a browser without a request; the
// altered values, one with a bad id and one with a path outside the chat folder, open nothing and
// request nothing.
TEST_F(Chat, PicturesOpenFromTheFileOrAfterTheLargePictureArrives) {
  loginMsgServer();
  auto chat = openChat(kGroup, 2, 1);
  chat->sendImageMsg(ui::Image::withColor(ui::Color::red(), {300, 200}));
  auto pictureCell = cell(*chat, 0);
  ASSERT_TRUE(pictureCell);
  chat->viewImage(pictureCell->picsView);
  EXPECT_EQ(ui::PhotoBrowser::shownBrowsers().size(), 1u);
  // Hostile values read back from the view do nothing.
  for (const std::string& hostile : {std::string("a/b,") + FileUtil::documents().string() + "/x",
                                     std::string("c0000000000000000000000000000001,/etc/x.jpg")}) {
    pictureCell->picsView->accessibilityValue = hostile;
    chat->viewImage(pictureCell->picsView);
  }
  EXPECT_EQ(ui::PhotoBrowser::shownBrowsers().size(), 1u);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(msgServer().chat().imageRequests().empty());
}

}  // namespace
}  // namespace ql

namespace ql {
namespace {

using ChatInput = test::ChatFixture;

TEST_F(ChatInput, TheTextViewSendsOnReturnAndGrowsWithItsText) {
  auto chat = openChat(kGroup, 2, 1);
  auto field = chat->layout()->msgTextView;
  platform::Device::current().keyboardLanguage = "emoji";
  // In emoji input mode the typed character is refused and the field stays empty.
  EXPECT_FALSE(ui::driver::type(field, "x") && field->text() == "x");
  EXPECT_EQ(field->text(), "");
  platform::Device::current().keyboardLanguage = "zh-Hans";
  ASSERT_TRUE(ui::driver::type(field, "在吗"));
  EXPECT_TRUE(test::shows(chat->layout()->sendButton));
  EXPECT_FALSE(test::shows(chat->layout()->moreButton));
  ui::driver::pressReturn(field);
  ASSERT_EQ(chat->chatDataList().size(), 1u);
  EXPECT_EQ(chat->chatDataList()[0]->msgDetailItem->content, "在吗");
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(test::shows(chat->layout()->sendButton));

  // Growth: lines of 18 points plus 16, at least 35, and above 73 back to 70, with the bar above
  // the system keyboard or the face keyboard.
  const double H = platform::Device::current().screenHeight;
  struct Case {
    std::string text;
    double field;
  };
  std::string line;
  // Fifteen characters make one line.
  for (int i = 0; i < 15; ++i) line += "字";  // one full line of 233 points
  const std::vector<Case> cases = {{"", 35},
                                   {"短", 35},
                                   {line + line, 52},
                                   {line + line + line, 70},
                                   {line + line + line + line, 70}};
  for (bool faces : {false, true}) {
    // The face panel is toggled only when its state differs from the one wanted.
    if (faces != chat->layout()->isShowEmotion) chat->layout()->emotionButtonClick();
    // The test expects 160 under the face panel, else the keyboard's height.
    const double below = faces ? 160 : chat->layout()->keyboardRect.height();
    for (const auto& c : cases) {
      chat->changeTextViewStyle(c.text);
      const double bar = c.field + 12;
      EXPECT_EQ(field->frame().height(), c.field) << c.text;
      EXPECT_EQ(chat->layout()->inputBarView->frame().height(), bar) << c.text;
      EXPECT_EQ(chat->layout()->inputBarView->frame().y(), H - 64 - bar - below) << c.text;
      EXPECT_EQ(chat->layout()->drawLine->frame().y(), bar - 0.5);
    }
  }
}

// A group stored with model 1 and one message: a user with the default owner type sees the input
// bar, one with ownerType "3" sees the cover instead.
TEST_F(ChatInput, AParentOfAClosedClassGroupGetsTheCoverATeacherTheBar) {
  MsgGroupItem closed;
  closed.uuid = kGroup;
  closed.model = 1;
  MsgGroupDao::modifyGroupModel(closed);
  MsgDetailDao::addOrModifyMsg(message("m1", kGroup, 2, 10));
  auto teacher = openChat(kGroup, 2, 1);
  EXPECT_TRUE(test::shows(teacher->layout()->inputBarView));
  nav->popToRoot(false);
  auto parent = LoginedUser::getLoginedUser();
  parent->ownerType = "3";
  LoginedUser::setLoginedUser(parent);
  auto chat = openChat(kGroup, 2, 1);
  EXPECT_FALSE(test::shows(chat->layout()->inputBarView));
  EXPECT_TRUE(test::shows(chat->layout()->inputBarCoverView));
}

TEST_F(ChatInput, FirstTimeNoticesShowOncePerKeyAndOnlyWhenLoggedIn) {
  // Returns the message of any visible alert after opening the chat, dismisses it with 0 and pops
  // back to the root.
  auto opened = [&](const std::string& toId, int32_t toType, int32_t groupType) {
    ui::AlertView::visibleAlerts();
    openChat(toId, toType, groupType);
    auto alert = ui::AlertView::top();
    std::string text = alert && alert->isVisible() ? alert->message : "";
    if (alert && alert->isVisible()) alert->press(0);
    nav->popToRoot(false);
    return text;
  };
  EXPECT_NE(opened(kGroup, 2, 1).find("班级群默认班主任为群主"), std::string::npos);
  // A second opening of the same group shows no notice.
  EXPECT_EQ(opened(kGroup, 2, 1), "");
  // A custom group, groupType 0, has its own notice, shown once as well.
  EXPECT_NE(opened("g-custom", 2, 0).find("自定义群默认创建者为群主"), std::string::npos);
  EXPECT_EQ(opened("g-custom", 2, 0), "");
  LoginedUser::forgetCurrent();
  auto visitor = std::make_shared<LoginedUser>();
  LoginedUser::setLoginedUser(visitor);
  // After forgetCurrent, a user with no account id sees no notice even for a first private chat.
  EXPECT_EQ(opened(peer::kZhangId, 1, 0), "");
}

TEST_F(ChatInput, ObserversFollowTheStackNotTheScreen) {
  loginMsgServer();
  auto chat = openChat(kGroup, 2, 1);
  chat->viewWillAppear(false);
  chat->viewWillAppear(false);  // registering again never doubles
  nav->push(std::make_shared<BaseViewController>(), false);
  MsgDetailItem record = message("o1", kGroup, 2, 0);
  MsgNotice n;
  n.values["success"] = "1";
  n.data = std::make_shared<MsgDetailItem>(record);
  platform::NotificationCenter::defaultCenter().post("MsgToClientPDU_NOTICE", n);
  // Two viewWillAppear calls still give one row for one notice, and a chat covered by another
  // screen still receives.
  EXPECT_EQ(chat->chatDataList().size(), 1u);  // covered, still receiving
  nav->pop(false);
  nav->pop(false);
  platform::NotificationCenter::defaultCenter().post("MsgToClientPDU_NOTICE", n);
  // Once the chat is popped, a notice adds nothing to it.
  EXPECT_EQ(chat->chatDataList().size(), 1u);  // popped: nothing
  // A "success" other than "1" toasts on an open chat; while a film plays rows wait for its end.
  chat = openChat(kGroup, 2, 1);
  n.values["success"] = "0";
  platform::NotificationCenter::defaultCenter().post("MsgToClientPDU_NOTICE", n);
  // A success other than "1" on an open chat gives the push-failed toast.
  EXPECT_EQ(lastToastText(), ChatController::kPushFailedText);
}

}  // namespace
}  // namespace ql

namespace ql {
namespace {

using ChatMedia = test::ChatFixture;

TEST_F(ChatMedia, AReceivedPictureIsFetchedLargeOrItsFailureToasts) {
  loginMsgServer();
  // A received picture whose large file is not here yet.
  const std::string id = "r0000000000000000000000000000001";
  // Only the small file is written, so viewing must fetch the large one.
  const std::string small = peer::kWangId + "/chat/" + id + "/" + id + "_small.jpg";
  ASSERT_TRUE(FileUtil::mkdirs(peer::kWangId + "/chat/" + id));
  ASSERT_TRUE(FileUtil::saveImage(*ui::Image::withColor(ui::Color::blue(), {40, 30}), small));
  auto received = message(id, kGroup, 2, 5, MsgType::kImage);
  received.content = small;
  MsgDetailDao::addOrModifyMsg(received);
  const auto large =
      FileUtil::compressImageQuality(*ui::Image::withColor(ui::Color::blue(), {400, 300}));
  ASSERT_TRUE(large);
  msgServer().chat().setPicture(id, *large);
  auto chat = openChat(kGroup, 2, 1);
  auto pictureCell = cell(*chat, 0);
  ASSERT_TRUE(pictureCell);
  chat->viewImage(pictureCell->picsView);
  ASSERT_TRUE(runUntil([] { return !ui::PhotoBrowser::shownBrowsers().empty(); }));
  // Viewing requests the large picture once, by the message id, and opens it from
  // documents/<account>/chat/<id>/<id>.jpg, animated from the cell's picture view.
  ASSERT_EQ(msgServer().chat().imageRequests().size(), 1u);
  EXPECT_EQ(msgServer().chat().imageRequests()[0].msgId, id);
  auto browser = ui::PhotoBrowser::shownBrowsers()[0].lock();
  ASSERT_TRUE(browser);
  EXPECT_EQ(browser->photos.at(0).path,
            (FileUtil::documents() / peer::kWangId / "chat" / id / (id + ".jpg")).string());
  EXPECT_EQ(browser->sourceView.lock(), cell(*chat, 0)->picsView);
  // A failed answer toasts; an answer for a row deleted meanwhile shows nothing.
  MsgNotice n;
  n.values["success"] = "0";
  platform::NotificationCenter::defaultCenter().post("ImageRespPDU_NOTICE", n);
  EXPECT_EQ(lastToastText(), ChatController::kImageFailedText);
  n.values["success"] = "1";
  n.values["key_retmatchid"] = "gone";
  platform::NotificationCenter::defaultCenter().post("ImageRespPDU_NOTICE", n);
  // An answer for an unknown id opens no second browser.
  EXPECT_EQ(ui::PhotoBrowser::shownBrowsers().size(), 1u);
}

TEST_F(ChatMedia, VideosWithoutAFilmAndExperienceUsersSendNothing) {
  loginMsgServer();
  auto chat = openChat(kGroup, 2, 1);
  test::LogCapture log;
  // A missing film.
  chat->sendVideoMsgData(peer::kWangId + "/upload/none.mp4",
                         (FileUtil::documents() / peer::kWangId / "upload/none.mp4").string());
  // A missing film gives the send-failed toast.
  EXPECT_EQ(lastToastText(), ChatController::kSendFailedText);
  // A file that is not a film logs the grab's failure.
  const std::string notFilm = peer::kWangId + "/upload/bad.mp4";
  platform::writeFileAtomically(FileUtil::documents() / notFilm, "not a film");
  chat->sendVideoMsgData(notFilm, (FileUtil::documents() / notFilm).string());
  // For a file that is not a film only the debug log line is checked.
  EXPECT_NE(log.text().find("[DEBUG] 截取视频缩略图时发生错误"), std::string::npos);
  // An experience user is told and nothing goes out.
  auto user = LoginedUser::getLoginedUser();
  user->isExpUser = "true";
  LoginedUser::setLoginedUser(user);
  chat = openChat(kGroup, 2, 1);
  chat->sendTextMsg("体验");
  // An experience user gets the no-permission toast, no row is added and nothing reaches the
  // server.
  EXPECT_EQ(lastToastText(), "该功能无操作权限");
  EXPECT_TRUE(chat->chatDataList().empty());
  ASSERT_TRUE(settle());
  EXPECT_TRUE(msgServer().chat().messages().empty());
}

TEST_F(ChatMedia, PushesWaitWhileAFilmPlaysAndShowWhenItEndsOrLeavesFullScreen) {
  auto chat = openChat(kGroup, 2, 1);
  auto post = [&](const std::string& id) {
    MsgNotice n;
    n.values["success"] = "1";
    n.data = std::make_shared<MsgDetailItem>(message(id, kGroup, 2, 0));
    platform::NotificationCenter::defaultCenter().post("MsgToClientPDU_NOTICE", n);
  };
  // In each round the stop-play notice marks a film playing and the push is held; ending play
  // through the end-of-play notification, or through a cell's moviePlayBlock with false, shows the
  // held row.
  for (bool fullScreenLeft : {false, true}) {
    platform::NotificationCenter::defaultCenter().post(MoviePlayView::kStopPlayNotification);
    EXPECT_TRUE(chat->isVideoPlaying());
    const int shown = chat->layout()->tableView->numberOfRows(0);
    post(fullScreenLeft ? "v2" : "v1");
    EXPECT_EQ(chat->layout()->tableView->numberOfRows(0), shown);
    if (fullScreenLeft) {
      auto anyCell = cell(*chat, shown - 1);
      ASSERT_TRUE(anyCell && anyCell->moviePlayBlock);
      anyCell->moviePlayBlock(false);
    } else {
      platform::NotificationCenter::defaultCenter().post(
          platform::kPlayerItemDidPlayToEndTimeNotification);
    }
    EXPECT_FALSE(chat->isVideoPlaying());
    EXPECT_EQ(chat->layout()->tableView->numberOfRows(0), shown + 1);
  }
}

}  // namespace
}  // namespace ql

namespace ql {
namespace {

using ChatVideo = test::ChatFixture;

TEST_F(ChatVideo, AFilmGoesOutWithItsThumbnailTakenAtOneSecond) {
  loginMsgServer();
  auto chat = openChat(kGroup, 2, 1);
  // A film of 1.5 s written with libav into the recorder's folder.
  const std::string rel = "20001/upload/film.mp4";
  ASSERT_TRUE(FileUtil::mkdirs("20001/upload"));
  const std::string abs = (FileUtil::documents() / rel).string();
  auto writer = platform::MovieWriter::create(abs);
  ASSERT_TRUE(writer && writer->startRecording());
  const auto start = now();
  // 45 frames at 30 per second make a 1.5 s film, so a frame at 1 s exists.
  for (int i = 0; i < 45; ++i) {
    platform::VideoFrame f;
    f.width = 480;
    f.height = 640;
    f.rgba = std::make_shared<const std::vector<uint8_t>>(
        platform::CameraSource::pattern(480, 640, static_cast<uint64_t>(i)));
    f.region = {0, 0, 480, 480};
    f.time = start + std::chrono::duration_cast<platform::Clock::duration>(
                         std::chrono::duration<double>(i / 30.0));
    f.index = static_cast<uint64_t>(i);
    writer->newFrame(f);
  }
  std::optional<bool> written;
  writer->finishRecording([&](bool ok, const std::string&) { written = ok; });
  // finishRecording reports through its callback, which is waited for up to 60 seconds.
  ASSERT_TRUE(runUntil([&] { return written.has_value(); }, std::chrono::seconds(60)));
  ASSERT_TRUE(*written);

  chat->sendVideoMsgData(rel, abs);
  ASSERT_EQ(chat->chatDataList().size(), 1u);
  const auto record = *chat->chatDataList()[0]->msgDetailItem;
  EXPECT_EQ(record.videoContent, rel);
  EXPECT_EQ(record.msgType, MsgType::kVideo);
  ASSERT_TRUE(runUntil([&] { return msgServer().chat().messages().size() == 1; }));
  const auto sent = msgServer().chat().messages()[0];
  // The film goes under command 0x1102 with ".mp4", the thumbnail's bytes as cover and the film's
  // bytes as video.
  EXPECT_EQ(sent.command, 0x1102u);
  EXPECT_EQ(sent.fileFormat, ".mp4");
  EXPECT_EQ(sent.cover, *platform::readFile(FileUtil::documents() / *record.content));
  EXPECT_EQ(sent.video, *platform::readFile(abs));
  // The thumbnail is the film's picture at 1 s as the film shows it (upright), made small.
  auto frame = platform::MediaAsset::open(abs)->frameAt(1.0);
  auto thumb =
      ui::Image::decode(*platform::readFile(FileUtil::documents() / *record.content)).image;
  ASSERT_TRUE(frame && thumb);
  // Only whether each is wider or taller is compared, since the thumbnail is made small.
  EXPECT_EQ(frame->pixelWidth() > frame->pixelHeight(), thumb->pixelWidth() > thumb->pixelHeight());
}

}  // namespace
}  // namespace ql

namespace ql {
namespace {

using ChatPicker = test::ChatFixture;

TEST_F(ChatPicker, APickedPictureWithAnExifTurnIsStoredUpright) {
  loginMsgServer();
  auto chat = openChat(kGroup, 2, 1);
  // Landscape pixels that the EXIF tag turns to portrait.
  auto turned = ui::Image::withColor(ui::Color::green(), {600, 400})
                    ->withOrientation(ui::ImageOrientation::Right);
  // Round-tripping through JPEG gives the picker a decoded image that carries the turn.
  auto decoded = ui::Image::decode(*turned->jpegData(0.9)).image;
  ASSERT_TRUE(decoded);
  auto picker = std::make_shared<ui::ImagePickerController>();
  picker->setDelegate(chat);
  chat->present(picker, false);
  ui::PickedMedia media;
  media.originalImage = decoded;
  picker->deliver(media);
  ASSERT_EQ(chat->chatDataList().size(), 1u);
  const auto record = *chat->chatDataList()[0]->msgDetailItem;
  // Decoding with EXIF ignored shows the pixels as they are stored.
  ui::DecodeOptions raw;
  raw.applyExifOrientation = false;
  auto small =
      ui::Image::decode(*platform::readFile(FileUtil::documents() / *record.content), raw).image;
  ASSERT_TRUE(small);
  EXPECT_GT(small->pixelHeight(), small->pixelWidth());  // the pixels themselves stand upright
  EXPECT_EQ(small->orientation(), ui::ImageOrientation::Up);
  ASSERT_TRUE(runUntil([&] { return msgServer().chat().messages().size() == 1; }));
  // The bytes sent equal the stored small file.
  EXPECT_EQ(msgServer().chat().messages()[0].content,
            *platform::readFile(FileUtil::documents() / *record.content));
}

}  // namespace
}  // namespace ql
