/*
 * Exercises ChatController's user actions through ChatFixture and its HTTP and message-server
 * peers: opening and closing class discussion, greeting and homework cards, the more panel's
 * codes, voice playback, copying and row deletion. ChatActions adds helpers that rewrite the
 * logged-in user, seed the stored group model and cached users, push switch messages, and read the
 * input bar and selection panel. ChatRows extends it with a recording audio sink and real AMR
 * clips. Each test opens a chat, then waits with settle or runUntil for asynchronous replies
 * before asserting. TearDown dismisses any presentation and pops to root so nothing carries into
 * the next test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "chat/ChatFixture.h"
#include "chat/ChatSelectionView.h"
#include "foundation/BrowserScreen.h"
#include "foundation/FileUtil.h"
#include "foundation/NetworkState.h"
#include "media/MediaTestSupport.h"
#include "media/VideoCamera.h"
#include "media/VoiceConverter.h"
#include "messages/compose/SendBlessMsgView.h"
#include "msgclient/MsgNotice.h"
#include "platform/media/AudioPlayer.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/Application.h"
#include "platform/ui/Alert.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "store/MsgListDao.h"

namespace ql {
namespace {

namespace fs = std::filesystem;
using test::ChatFixture;

// Group-state endpoint whose isMuzzled answer decides whether the input bar or its cover shows;
// groupChecks counts requests made to it.
constexpr const char* kGroupCheck = "/group/getMpGroupById.htm";
// Ticket endpoint queried before a greeting card opens the wish board in a browser screen.
constexpr const char* kTicket = "/qmr/api/createTicket.htm";

// The query pairs of an address, each value percent-decoded.
std::vector<std::pair<std::string, std::string>> queryPairs(const std::string& url) {
  // Turns each "%XX" into the byte whose two hex digits follow, for example "t%26k" becomes "t&k".
  // A '%' without two following characters is copied as is, and '+' is left unchanged.
  auto decode = [](const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '%' && i + 2 < s.size()) {
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        out += s[i];
      }
    }
    return out;
  };
  std::vector<std::pair<std::string, std::string>> out;
  // With no '?', find returns npos and npos + 1 wraps to 0, so the whole string is parsed as the
  // query.
  std::string rest = url.substr(url.find('?') + 1);
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    // When no '&' remains, substr(0, npos) takes everything left as the last pair.
    const std::string pair = rest.substr(0, amp);
    const auto eq = pair.find('=');
    // Only values are decoded; keys are kept raw, and pairs keep their order, duplicates included,
    // so a test can compare the exact sequence.
    out.emplace_back(pair.substr(0, eq), decode(pair.substr(eq + 1)));
    rest = amp == std::string::npos ? "" : rest.substr(amp + 1);
  }
  return out;
}

class ChatActions : public ChatFixture {
 protected:
  // Starts each test from a permissive device: network on, camera authorized and both image
  // sources available. Single tests then narrow these settings.
  void SetUp() override {
    ChatFixture::SetUp();
    NetworkState::setNetworkEnabled(true);
    ui::ImagePickerController::setCameraAuthorization(
        ui::ImagePickerController::CameraAuthorization::Authorized);
    ui::ImagePickerController::setAvailableSources(
        {ui::ImageSource::PhotoLibrary, ui::ImageSource::Camera});
  }
  void TearDown() override {
    // Nothing presented outlives the test.
    if (auto p = presented()) p->dismiss(false);
    // Runs after the dismissal so the pop is not blocked by a modal still on screen.
    nav->popToRoot(false);
    ChatFixture::TearDown();
  }
  // The logged-in user becomes a parent, or the class-charge teacher of `chargeClassId`.
  static void becomeParent() {
    auto user = LoginedUser::getLoginedUser();
    // ownerType is a string on the logged-in user, while the cached UserItem in cacheUser takes an
    // int.
    user->ownerType = "3";
    LoginedUser::setLoginedUser(user);
  }
  // chargeClassId may hold a comma-separated list with spaces, and flag is the string "true" or
  // "false"; the role cases below rely on both forms.
  static void becomeChargeTeacher(const std::string& chargeClassId,
                                  const std::string& flag = "true") {
    auto user = LoginedUser::getLoginedUser();
    user->chargeClassId = chargeClassId;
    user->isClassChargeTeacher = flag;
    LoginedUser::setLoginedUser(user);
  }
  // Writes the group's model directly to the store. The tests read 1 as closed (cover shown) and 0
  // as open.
  static void storeModel(int32_t model) {
    MsgGroupItem g;
    g.uuid = kGroup;
    g.model = model;
    MsgGroupDao::modifyGroupModel(g);
  }
  static int32_t storedModel() { return MsgGroupDao::getGroupById(kGroup)->model; }
  // Puts a sender into the user cache so that a pushed switch from them can be judged without
  // asking the server.
  static void cacheUser(const std::string& accountId, int32_t ownerType) {
    UserItem u;
    u.accountId = accountId;
    u.name = "缓存用户";
    u.ownerType = ownerType;
    UserDao::addOrModifyUser(u);
  }
  // Builds a group message (toType 2) addressed to kWangId, the logged-in account. Its content
  // follows the kind, and its send time is fixed so rows sort predictably.
  void pushSwitch(const std::string& id, const std::string& from, int32_t kind) {
    peer::PushedMessage m;
    m.fromAccountId = from;
    m.toType = 2;
    m.groupId = kGroup;
    m.msgType = kind;
    m.content = kind == MsgType::kCloseClassDiscussion ? "班级讨论已关闭" : "班级讨论已开启";
    m.sendTimeMs = 1'788'000'000'000;
    m.msgId = id;
    m.toAccountId = peer::kWangId;
    msgServer().push(m);
  }
  // Tests take this count before an action and compare it afterwards to prove whether a group
  // check was made.
  size_t groupChecks() { return http().requestsTo(kGroupCheck).size(); }
  static bool barShown(const ChatController& chat) {
    // Requires bar and cover to be exclusive, so a state where both or neither show fails both
    // barShown and coverShown.
    return test::shows(chat.layout()->inputBarView) &&
           !test::shows(chat.layout()->inputBarCoverView);
  }
  static bool coverShown(const ChatController& chat) {
    return !test::shows(chat.layout()->inputBarView) &&
           test::shows(chat.layout()->inputBarCoverView);
  }
  static bool openItemShown(const ChatController& chat) {
    auto panel = chat.layout()->chatSelectionView;
    // A null openButton yields false. forbidButton is dereferenced without a check, so both
    // buttons must exist once openButton does.
    return panel->openButton && !panel->openButton->isHidden() && panel->forbidButton->isHidden();
  }
  static bool closeItemShown(const ChatController& chat) {
    auto panel = chat.layout()->chatSelectionView;
    return panel->forbidButton && !panel->forbidButton->isHidden() && panel->openButton->isHidden();
  }
  // What the outermost container presents.
  ui::ViewController::Ptr presented() const {
    // Climbs from nav to the outermost parent, because a presentation made from any child is held
    // by that container.
    ui::ViewController::Ptr outer = nav;
    while (auto p = outer->parentViewController()) outer = p;
    return outer->presentedViewController();
  }
  std::shared_ptr<BrowserScreen> topBrowser() {
    // Null when the top screen is not a BrowserScreen, which the card tests use as "no browser
    // opened".
    return std::dynamic_pointer_cast<BrowserScreen>(nav->topViewController());
  }
};

// Discussion control against the peer.

TEST_F(ChatActions, AParentOfAClosedGroupGetsTheBarBackWhenTheServerSaysOpen) {
  becomeParent();
  // Stored model 1 makes the chat open covered; the server's isMuzzled 0 must then flip it to the
  // bar and persist 0.
  storeModel(1);
  MsgDetailDao::addOrModifyMsg(message("m1", kGroup, 2, 10));
  http().reply("POST", kGroupCheck, peer::Reply::success({{"isMuzzled", 0}}));
  auto chat = openChat(kGroup, 2, 1);
  EXPECT_TRUE(coverShown(*chat));
  ASSERT_TRUE(runUntil([&] { return barShown(*chat); }));
  EXPECT_EQ(storedModel(), 0);
  EXPECT_FALSE(chat->isForbidModel());
  // The check must be signed and carry this group's id.
  auto r = http().lastRequest(kGroupCheck);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
  EXPECT_EQ(r->param("groupId"), kGroup);
}

TEST_F(ChatActions, ServerAnswersWithoutIsMuzzledOrFailingChangeNothing) {
  becomeParent();
  storeModel(1);
  MsgDetailDao::addOrModifyMsg(message("m1", kGroup, 2, 10));
  // Three answers that decide nothing: no data, a failure, and an explicit null isMuzzled. Each
  // must leave the cover and the stored 1.
  for (auto reply : {peer::Reply::success(), peer::Reply::failure("no"),
                     peer::Reply::success({{"isMuzzled", nullptr}})}) {
    // replyOnce serves exactly one request, so every opening in the loop meets its own answer.
    http().replyOnce("POST", kGroupCheck, reply);
    auto chat = openChat(kGroup, 2, 1);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(coverShown(*chat));
    EXPECT_EQ(storedModel(), 1);
    nav->popToRoot(false);
  }
}

TEST_F(ChatActions, AKnownTeachersCloseLocksAParentOutAndStaysOnReopening) {
  becomeParent();
  // Caching the sender with ownerType 2 lets the close take effect locally, with no server round
  // trip.
  cacheUser(peer::kLiId, 2);
  loginMsgServer();
  auto chat = openChat(kGroup, 2, 1);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(barShown(*chat));
  pushSwitch("p0000000000000000000000000000014", peer::kLiId, MsgType::kCloseClassDiscussion);
  ASSERT_TRUE(runUntil([&] { return chat->chatDataList().size() == 1; }));
  EXPECT_TRUE(coverShown(*chat));
  EXPECT_TRUE(chat->isForbidModel());
  EXPECT_EQ(storedModel(), 1);
  // Reopening must show the cover again, because the stored model 1 outlives the controller.
  nav->popToRoot(false);
  auto again = openChat(kGroup, 2, 1);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(coverShown(*again));
}

TEST_F(ChatActions, ASwitchFromACachedParentOnlyAddsTheRow) {
  becomeParent();
  // The sender is cached with ownerType 3, so their close adds a row but neither locks the bar nor
  // triggers a server check.
  cacheUser(peer::kZhangId, 3);
  loginMsgServer();
  auto chat = openChat(kGroup, 2, 1);
  ASSERT_TRUE(settle());
  const size_t checks = groupChecks();
  pushSwitch("p0000000000000000000000000000015", peer::kZhangId, MsgType::kCloseClassDiscussion);
  ASSERT_TRUE(runUntil([&] { return chat->chatDataList().size() == 1; }));
  ASSERT_TRUE(settle());
  EXPECT_TRUE(barShown(*chat));
  EXPECT_EQ(storedModel(), 0);
  EXPECT_EQ(groupChecks(), checks);
}

TEST_F(ChatActions, ASwitchFromAnUnknownSenderIsCheckedWithTheServer) {
  becomeParent();
  loginMsgServer();
  auto chat = openChat(kGroup, 2, 1);
  ASSERT_TRUE(settle());
  const size_t checks = groupChecks();
  // Here isMuzzled is the string "1", and the chat must still read it as closed.
  http().reply("POST", kGroupCheck, peer::Reply::success({{"isMuzzled", "1"}}));
  // kChenId is not cached, so the chat must ask the server, adding exactly one group check.
  pushSwitch("p0000000000000000000000000000016", peer::kChenId, MsgType::kCloseClassDiscussion);
  ASSERT_TRUE(runUntil([&] { return chat->chatDataList().size() == 1; }));
  ASSERT_TRUE(runUntil([&] { return coverShown(*chat); }));
  EXPECT_EQ(groupChecks(), checks + 1);
}

TEST_F(ChatActions, ATeachersCloseIsSentAndItsAcknowledgementSwitchesTheItems) {
  // The group sits second in a comma list with a space after the comma, and still makes the user
  // its charge teacher.
  becomeChargeTeacher("30101, " + kGroup);
  loginMsgServer();
  auto chat = openChat(kGroup, 2, 1);
  ASSERT_TRUE(settle());
  EXPECT_EQ(chat->discussionRole(), DiscussionRole::ChargeTeacher);
  EXPECT_TRUE(closeItemShown(*chat));
  chat->selectionViewBlock(ChatSelectionView::kCloseDiscussion);
  auto alert = ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title, "确定要关闭班级讨论吗？（关闭后，仅允许班主任和任课教师发言）");
  EXPECT_EQ(alert->message, "");
  EXPECT_EQ(alert->tag, ChatController::kCloseAlertTag);
  EXPECT_EQ(alert->buttons(), (std::vector<std::string>{"取消", "确定"}));
  // Button 1 confirms. The local row is added at once with empty content, while the copy sent to
  // the server carries the closing text.
  alert->press(1);
  ASSERT_EQ(chat->chatDataList().size(), 1u);
  const auto row = *chat->chatDataList()[0]->msgDetailItem;
  EXPECT_EQ(row.msgType, MsgType::kCloseClassDiscussion);
  EXPECT_EQ(row.content, "");
  ASSERT_TRUE(runUntil([&] { return msgServer().chat().messages().size() == 1; }));
  EXPECT_EQ(msgServer().chat().messages()[0].msgType, MsgType::kCloseClassDiscussion);
  EXPECT_EQ(msgServer().chat().messages()[0].content, "班级讨论已关闭");
  // The close item switches to the open item only once the server acknowledges the send.
  ASSERT_TRUE(runUntil([&] { return openItemShown(*chat); }));
  EXPECT_EQ(storedModel(), 1);

  // The opening, acknowledged after its row was deleted, still switches back and stores 0.
  msgServer().chat().setSendAck(std::nullopt);
  // With the automatic acknowledgement turned off, the acknowledgement is posted by hand below,
  // after the new row is deleted.
  chat->selectionViewBlock(ChatSelectionView::kOpenDiscussion);
  EXPECT_EQ(ui::AlertView::top()->tag, ChatController::kOpenAlertTag);
  EXPECT_EQ(ui::AlertView::top()->title, "确定要开启班级讨论？");
  EXPECT_EQ(ui::AlertView::top()->message, "");
  ui::AlertView::top()->press(1);
  ASSERT_EQ(chat->chatDataList().size(), 2u);
  // Index {0, 1} is the opening row, the second in the list.
  chat->commitEditingStyle(*chat->layout()->tableView, ui::EditingStyle::Delete,
                           ui::IndexPath{0, 1});
  EXPECT_EQ(chat->chatDataList().size(), 1u);
  MsgNotice n;
  n.values["success"] = "1";
  n.values["msgType"] = "15";
  // Even with its row gone, the acknowledgement must switch the items back and store 0.
  platform::NotificationCenter::defaultCenter().post("MsgFromClientRespPDU_NOTICE", n);
  EXPECT_TRUE(closeItemShown(*chat));
  EXPECT_EQ(storedModel(), 0);
}

TEST_F(ChatActions, SwitchesRefusedWithoutTheMessageServerOrForExperienceUsers) {
  becomeChargeTeacher(kGroup);
  // The message server is not logged in, so both sends must toast their failure texts.
  auto chat = openChat(kGroup, 2, 1);
  chat->sendForbidMsg(MsgType::kCloseClassDiscussion, false);
  EXPECT_EQ(lastToastText(), ChatController::kCloseFailedText);
  chat->sendForbidMsg(MsgType::kOpenClassDiscussion, false);
  EXPECT_EQ(lastToastText(), ChatController::kOpenFailedText);
  // Both rows still appear in the list although each send reported failure.
  EXPECT_EQ(chat->chatDataList().size(), 2u);
  nav->popToRoot(false);

  auto user = LoginedUser::getLoginedUser();
  // With the server logged in, an experience user's close must add no row and send nothing.
  user->isExpUser = "true";
  LoginedUser::setLoginedUser(user);
  loginMsgServer();
  auto trial = openChat(kGroup, 2, 1);
  const size_t rows = trial->chatDataList().size();
  trial->sendForbidMsg(MsgType::kCloseClassDiscussion, false);
  ASSERT_TRUE(settle());
  EXPECT_EQ(trial->chatDataList().size(), rows);
  EXPECT_TRUE(msgServer().chat().messages().empty());
}

TEST_F(ChatActions, OnlyTheChargeTeacherOfThisGroupGetsTheTeachersColumn) {
  // Each case sets chargeClassId and the flag, then expects a role for kGroup. The id must match a
  // whole list entry: a longer string containing it does not count, surrounding spaces do not
  // matter, and flag "false" wins over a match.
  struct Case {
    const char* charge;
    const char* flag;
    DiscussionRole role;
  } cases[] = {
      {"g3010100000000000000000000000001", "true", DiscussionRole::ChargeTeacher},
      {" 30102 ,g3010100000000000000000000000001 ", "true", DiscussionRole::ChargeTeacher},
      {"g3010200000000000000000000000001", "true", DiscussionRole::Other},
      {"g30101000000000000000000000000012", "true", DiscussionRole::Other},  // contains the id
      {"", "true", DiscussionRole::Other},
      // The class matches, but the record says the teacher no longer is a class-charge teacher.
      {"g3010100000000000000000000000001", "false", DiscussionRole::Other},
  };
  for (const auto& c : cases) {
    becomeChargeTeacher(c.charge, c.flag);
    auto chat = openChat(kGroup, 2, 1);
    EXPECT_EQ(chat->discussionRole(), c.role) << c.charge << " " << c.flag;
    nav->popToRoot(false);
  }
  // becomeParent leaves the last case's chargeClassId and flag in place; ownerType alone must
  // yield Parent.
  becomeParent();
  auto chat = openChat(kGroup, 2, 1);
  EXPECT_EQ(chat->discussionRole(), DiscussionRole::Parent);
}

// Cards.

TEST_F(ChatActions, AGreetingCardOpensTheWishBoardWithAPortalTicketForNonTeachers) {
  becomeParent();
  auto chat = openChat(kGroup, 2, 1);
  // The uuid and group id contain '&', '=', '#' and spaces, as does the ticket below. queryPairs
  // must recover each exactly, which proves every value is percent-encoded.
  MsgDetailItem card = message("u&a=b#c d", "g&x=1#y z", 2, 1, MsgType::kTeachersDayGreeting);
  http().replyOnce("POST", kTicket,
                   peer::Reply::json(Json{{"result", 1}, {"ticket", "t&k=v#f g"}}));
  chat->selectGreetingMsg(card);
  ASSERT_TRUE(runUntil([&] { return topBrowser() != nullptr; }));
  auto browser = topBrowser();
  EXPECT_EQ(browser->title(), "祝福留言板");
  const std::string base = peer().portalUrl() + "/wishesMessages.htm?";
  // rfind(base, 0) == 0 checks that the URL starts with the portal's wish-board address.
  EXPECT_EQ(browser->url.rfind(base, 0), 0u) << browser->url;
  // The order token, groupId, msgId is checked along with the values.
  EXPECT_EQ(queryPairs(browser->url),
            (std::vector<std::pair<std::string, std::string>>{
                {"token", "t&k=v#f g"}, {"groupId", "g&x=1#y z"}, {"msgId", "u&a=b#c d"}}));
  auto r = http().lastRequest(kTicket);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
  EXPECT_EQ(r->param("accountId"), peer::kWangId);
  EXPECT_EQ(r->param("userId"), "20001");
  // Only the presence of securyKey is checked, not its value.
  EXPECT_TRUE(r->param("securyKey"));
}

TEST_F(ChatActions, RefusedTicketsToastAndTeachersSendNothing) {
  // Before becomeParent, the fixture's default user taps the card and no ticket request may be
  // made.
  auto chat = openChat(kGroup, 2, 1);
  const auto card = message("c1", kGroup, 2, 1, MsgType::kTeachersDayGreeting);
  chat->selectGreetingMsg(card);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(http().requestsTo(kTicket).empty());
  nav->popToRoot(false);
  becomeParent();
  chat = openChat(kGroup, 2, 1);
  // The server's words when it gave some, else the fallback.
  const std::string fallback = ChatController::kTicketFailedText;
  // Each refused ticket toasts either the server's non-empty message or the fallback. A string "1"
  // result counts as refusal, as does HTTP 500, and none opens a browser.
  for (const auto& [reply, toast] :
       std::vector<std::pair<peer::Reply, std::string>>{
           {peer::Reply::json(Json{{"result", 0}}), fallback},
           {peer::Reply::json(Json{{"result", 0}, {"message", "票据失败"}}), "票据失败"},
           {peer::Reply::json(Json{{"result", 0}, {"message", ""}}), fallback},
           {peer::Reply::json(Json{{"result", "1"}, {"ticket", "t"}}), fallback},
           {peer::Reply::json(Json{{"message", "x"}}, 500), fallback}}) {
    SCOPED_TRACE(toast);
    // replyOnce per pass, so each tap meets its own reply.
    http().replyOnce("POST", kTicket, reply);
    chat->selectGreetingMsg(card);
    ASSERT_TRUE(settle());
    EXPECT_EQ(lastToastText(), toast);
    EXPECT_FALSE(topBrowser());
  }
  // The pop-up's operations do nothing; looking needs a chosen message, which nothing sets.
  chat->showMask("c1");
  chat->choujiang();
  chat->removeMask();
  // Counted after the pop-up calls, so that only a request made by chankan would raise the number.
  const size_t before = http().requestsTo(kTicket).size();
  chat->chankan();
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestsTo(kTicket).size(), before);
  EXPECT_FALSE(topBrowser());
}

TEST_F(ChatActions, TappedCardsReachTheirHandlers) {
  becomeParent();
  // Homework is older (2 seconds ago) than the greeting (1 second), so rows sort oldest first:
  // homework is row 0 and greeting row 1.
  auto homework = message("h30101-0001", kGroup, 2, 2, MsgType::kHomeworkCard);
  auto greeting = message("c2", kGroup, 2, 1, MsgType::kTeachersDayGreeting);
  MsgDetailDao::addOrModifyMsg(homework);
  MsgDetailDao::addOrModifyMsg(greeting);
  auto chat = openChat(kGroup, 2, 1);
  ASSERT_EQ(chat->chatDataList().size(), 2u);
  auto c = cell(*chat, 1);
  ASSERT_TRUE(c && c->msgCardTapBlock);
  c->msgCardTapBlock(c->bubbleView);
  ASSERT_TRUE(runUntil([&] { return topBrowser() != nullptr; }));
  // The homework handler gets a null view and must still present a navigation controller.
  cell(*chat, 0)->msgCardTapBlock(nullptr);
  ASSERT_TRUE(runUntil([] { return presentedNav() != nullptr; }));
}

TEST_F(ChatActions, HomeworkCardRequestsKeepHostileIdsIntactAndBadRepliesPresentNothing) {
  auto chat = openChat(kGroup, 2, 1);
  // '+' is included because form decoding would turn it into a space; the request must carry the
  // id unchanged.
  const std::string hostile = "h&a=b#c d+e";
  // Failure, success without homework, homework as plain text, and HTTP 500 must each present
  // nothing.
  for (auto reply :
       {peer::Reply::json(Json{{"success", "0"}}), peer::Reply::json(Json{{"success", "1"}}),
        peer::Reply::json(Json{{"success", "1"}, {"homework", "text"}}),
        peer::Reply::json(Json{{"message", "x"}}, 500)}) {
    http().replyOnce("POST", ChatController::kHomeworkPath, reply);
    chat->selectHomeworkMsg(message(hostile, kGroup, 2, 1, MsgType::kHomeworkCard));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(presented());
  }
  auto r = http().lastRequest(ChatController::kHomeworkPath);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->param("messageId"), hostile);
  EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
}

// The more panel.

TEST_F(ChatActions, MorePanelCodes) {
  using Auth = ui::ImagePickerController::CameraAuthorization;
  auto chat = openChat(kGroup, 2, 1);
  // Null whenever nothing is presented or the presentation is not an image picker.
  auto picker = [&] { return std::dynamic_pointer_cast<ui::ImagePickerController>(presented()); };
  auto reset = [&] {
    if (auto p = presented()) p->dismiss(false);
    // Advances the clock by the transition time so the dismissal finishes before the next code
    // presents.
    advance(ui::kTransitionSeconds);
  };

  // Set to Default first so the LightContent check proves the photo picker changed it.
  ui::StatusBar::shared().setStyle(ui::StatusBarStyle::Default);
  chat->selectionViewBlock(ChatSelectionView::kPickPhoto);
  ASSERT_TRUE(picker());
  EXPECT_EQ(picker()->sourceType, ui::ImageSource::PhotoLibrary);
  EXPECT_FALSE(picker()->allowsEditing);
  EXPECT_EQ(ui::StatusBar::shared().style(), ui::StatusBarStyle::LightContent);
  reset();

  chat->selectionViewBlock(ChatSelectionView::kTakePicture);
  ASSERT_TRUE(picker());
  EXPECT_EQ(picker()->sourceType, ui::ImageSource::Camera);
  EXPECT_FALSE(picker()->allowsEditing);
  reset();
  // With the camera source gone, taking a picture toasts and presents nothing.
  ui::ImagePickerController::setAvailableSources({ui::ImageSource::PhotoLibrary});
  chat->selectionViewBlock(ChatSelectionView::kTakePicture);
  EXPECT_FALSE(presented());
  EXPECT_EQ(lastToastText(), ChatController::kNoCameraText);

  chat->selectionViewBlock(ChatController::kGreetingBoardCode);
  advance(ui::kTransitionSeconds);
  auto board = std::dynamic_pointer_cast<SendBlessMsgView>(nav->topViewController());
  ASSERT_TRUE(board);
  EXPECT_EQ(board->groupId, kGroup);
  nav->pop(false);

  // Both refusals show the same one-button alert; pressing it leaves nothing presented.
  for (Auth refused : {Auth::Restricted, Auth::Denied}) {
    ui::ImagePickerController::setCameraAuthorization(refused);
    chat->selectionViewBlock(ChatSelectionView::kVideoCamera);
    auto alert = ui::AlertView::top();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "无法拍摄");
    EXPECT_EQ(alert->message, "请在iPhone的“设置-隐私-相机”选项中，允许青萝学访问你的手机相机。");
    EXPECT_EQ(alert->buttons(), (std::vector<std::string>{"我知道了"}));
    alert->press(0);
    EXPECT_FALSE(presented());
  }
  // NotDetermined does not block: the video camera opens inside a navigation controller with its
  // bar hidden.
  ui::ImagePickerController::setCameraAuthorization(Auth::NotDetermined);
  chat->selectionViewBlock(ChatSelectionView::kVideoCamera);
  auto modal = std::dynamic_pointer_cast<ui::NavigationController>(presented());
  ASSERT_TRUE(modal);
  EXPECT_TRUE(modal->isNavigationBarHidden());
  auto camera = std::dynamic_pointer_cast<VideoCamera>(modal->topViewController());
  ASSERT_TRUE(camera);
  // The camera keeps a link back to this chat controller.
  EXPECT_EQ(std::dynamic_pointer_cast<ChatController>(camera->chatController), chat);
  reset();
  // An unknown code is ignored.
  chat->selectionViewBlock(999);
  EXPECT_FALSE(presented());
}

// Voice rows, copying and deletion.

class ChatRows : public ChatActions {
 protected:
  void SetUp() override {
    ChatActions::SetUp();
    // Routes playback into the recording sink, so clips play to their real length under the test
    // clock.
    platform::AudioPlayer::setOutputSink(speaker);
  }
  // A real AMR clip of `frames` 20 ms frames at a relative path.
  void writeClip(const std::string& relative, size_t frames) {
    auto wav = fs::path(FileUtil::documents()) / "src.wav";
    // 160 samples per 20 ms frame is 8000 samples a second; 100 frames gives 16000 samples, 2
    // seconds.
    test::writeBytes(wav, test::makeWav(test::toneSamples(160 * frames)));
    // Creates the clip's folder before converting; wavToAmr must return 0.
    FileUtil::mkdirs(fs::path(relative).parent_path().string());
    ASSERT_EQ(VoiceConverter::wavToAmr(wav.string(), FileUtil::getFullRootDir(relative)), 0);
  }
  MsgDetailItem voice(const std::string& uuid, const std::string& clip, double secondsAgo) {
    auto m = message(uuid, kGroup, 2, secondsAgo, MsgType::kVoice);
    // content holds the clip's relative path, while voiceLength is 1 whatever the clip's real
    // length.
    m.content = clip;
    m.voiceLength = 1;
    return m;
  }
  std::shared_ptr<platform::RecordingPcmSink> speaker =
      std::make_shared<platform::RecordingPcmSink>();
};

TEST_F(ChatRows, VoiceRowsPlayStopSwitchAndAreHeardOnce) {
  const std::string a = peer::kWangId + "/chat/a/a.amr", b = peer::kWangId + "/chat/b/b.amr";
  writeClip(a, 100);  // 2 s
  writeClip(b, 100);
  // va is unread, vb already heard, and vc names a clip never written. At 20, 10 and 5 seconds ago
  // they become rows 0, 1 and 2.
  MsgDetailDao::addOrModifyMsg(voice("va", a, 20));
  auto heard = voice("vb", b, 10);
  heard.isReaded = true;
  MsgDetailDao::addOrModifyMsg(heard);
  auto broken = voice("vc", peer::kWangId + "/chat/c/c.amr", 5);
  MsgDetailDao::addOrModifyMsg(broken);
  // A badge of 1 must drop to 0 when the unread clip is first played.
  platform::Application::shared().setApplicationIconBadgeNumber(1);
  auto chat = openChat(kGroup, 2, 1);
  ASSERT_EQ(chat->chatDataList().size(), 3u);
  auto first = cell(*chat, 0);
  ASSERT_TRUE(test::shows(first->unreadView));

  first->soundsPlayBlcok(first->soundsButton);
  EXPECT_TRUE(chat->isPlaying());
  EXPECT_EQ(chat->playIndex(), 0);
  EXPECT_TRUE(first->playSoundTimer);
  // One frame of animation time moves the playing image index to 1.
  advance(ChatTableViewCell::kVoiceFrameSeconds);
  EXPECT_EQ(first->playImgIndex, 1);
  EXPECT_TRUE(MsgDetailDao::getMsgById(std::string("va"))->isReaded);
  EXPECT_FALSE(test::shows(first->unreadView));
  EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), 0);

  // A second tap stops; played again, the heard clip lowers nothing more.
  first->soundsPlayBlcok(first->soundsButton);
  EXPECT_FALSE(chat->isPlaying());
  EXPECT_FALSE(first->playSoundTimer);
  first->soundsPlayBlcok(first->soundsButton);
  EXPECT_TRUE(chat->isPlaying());
  EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), 0);

  // Another row switches; the clip's end stops its animation.
  auto second = cell(*chat, 1);
  second->soundsPlayBlcok(second->soundsButton);
  EXPECT_EQ(chat->playIndex(), 1);
  EXPECT_FALSE(first->playSoundTimer);
  EXPECT_TRUE(second->playSoundTimer);
  // 2.5 seconds passes the 2-second clip, so playback and its timer end on their own.
  advance(2.5);
  EXPECT_FALSE(chat->isPlaying());
  EXPECT_FALSE(second->playSoundTimer);

  // "stopPlaying" during playback stops it.
  second->soundsPlayBlcok(second->soundsButton);
  EXPECT_TRUE(chat->isPlaying());
  // Posted with no object; the notice alone must stop playback.
  platform::NotificationCenter::defaultCenter().post("stopPlaying", nullptr);
  EXPECT_FALSE(chat->isPlaying());
  EXPECT_FALSE(second->playSoundTimer);

  // An unplayable clip: no start and no animation.
  auto third = cell(*chat, 2);
  third->soundsPlayBlcok(third->soundsButton);
  EXPECT_FALSE(chat->isPlaying());
  EXPECT_FALSE(third->playSoundTimer);
}

TEST_F(ChatRows, CopyPutsFaceNamesOfTextRowsOnly) {
  auto text = message("t1", kGroup, 2, 30);
  // The img tag is a face, which copying replaces by its bracketed name.
  text.content = "好的<img src='07'>";
  MsgDetailDao::addOrModifyMsg(text);
  MsgDetailDao::addOrModifyMsg(message("g1", kGroup, 2, 20, MsgType::kTeachersDayGreeting));
  auto chat = openChat(kGroup, 2, 1);
  auto& board = ui::Pasteboard::general();
  board.clear();
  // Row 1 is the greeting card, so copying it puts nothing on the board, and forward on the text
  // row writes nothing either.
  chat->menuDidSelect(1, ChatTableViewCell::kCopyCode);
  chat->menuDidSelect(0, ChatTableViewCell::kForwardCode);
  EXPECT_FALSE(board.string());
  EXPECT_FALSE(board.url());
  // The cell's own menu block copies the text row.
  cell(*chat, 0)->menuDidSelectBlock(ChatTableViewCell::kCopyCode);
  EXPECT_EQ(board.string(), "好的[酷]");
}

TEST_F(ChatRows, DeletionRemovesOnlyTheRowsOwnFiles) {
  const std::string me = peer::kWangId;
  const std::string other = peer::kZhangId;
  struct Case {
    const char* name;
    int32_t kind;
    std::string content;
    std::vector<std::string> gone, kept;
    // videoContent and isOut; only an outgoing video's film in an upload folder is deleted with
    // it.
    std::string film = "";
    bool out = false;
  } cases[] = {
      {"picture",
       MsgType::kImage,
       me + "/chat/p/p_small.jpg",
       {me + "/chat/p/p_small.jpg", me + "/chat/p/p.jpg"},
       {}},
      {"voice",
       MsgType::kVoice,
       me + "/chat/v/v.amr",
       {me + "/chat/v/v.amr", me + "/chat/v/v.wav"},
       {}},
      {"video",
       MsgType::kVideo,
       me + "/chat/f/f_small.jpg",
       {me + "/chat/f/f_small.jpg", me + "/chat/f/f.jpg"},
       {}},
      {"outgoing video",
       MsgType::kVideo,
       me + "/chat/w/w_small.jpg",
       {me + "/chat/w/w_small.jpg", me + "/chat/w/w.jpg", "20001/upload/w/w.mp4"},
       {},
       "20001/upload/w/w.mp4",
       true},
      {"received video naming a film",
       MsgType::kVideo,
       me + "/chat/x/x_small.jpg",
       {me + "/chat/x/x_small.jpg"},
       {"20001/upload/x/x.mp4"},
       "20001/upload/x/x.mp4",
       false},
      {"outgoing video naming another folder",
       MsgType::kVideo,
       me + "/chat/y/y_small.jpg",
       {me + "/chat/y/y_small.jpg"},
       {"20001/files/y.mp4"},
       "20001/files/y.mp4",
       true},
      {"text", MsgType::kText, me + "/chat/t/t.jpg", {}, {me + "/chat/t/t.jpg"}},
      {"greeting", MsgType::kTeachersDayGreeting, me + "/chat/g/g.jpg", {}, {me + "/chat/g/g.jpg"}},
      {"homework", MsgType::kHomeworkCard, me + "/files/h.amr", {}, {me + "/files/h.amr"}},
      {"spring", MsgType::kSpringGreeting, me + "/chat/s/s.jpg", {}, {me + "/chat/s/s.jpg"}},
      {"climbing", MsgType::kImage, me + "/chat/../../sentinel.jpg", {}, {"sentinel.jpg"}},
      {"other account",
       MsgType::kImage,
       other + "/chat/o/o_small.jpg",
       {},
       {other + "/chat/o/o_small.jpg"}},
  };
  // A file outside the documents folder, named by an absolute path.
  const fs::path outside = fs::path(FileUtil::documents()).parent_path() / "outside.jpg";
  // Written before the cases; the "dabs" row below names it by its absolute path.
  platform::writeFileAtomically(outside, "x");
  int n = 0;
  for (const auto& c : cases) {
    for (const auto& f : c.gone) platform::writeFileAtomically(FileUtil::documents() / f, "x");
    for (const auto& f : c.kept) platform::writeFileAtomically(FileUtil::documents() / f, "x");
    ++n;
    // Seconds ago run 99, 98, … so rows follow case order, and "dabs" at 1 second comes last.
    auto record = message("d" + std::to_string(n), kGroup, 2, 100 - n, c.kind);
    record.content = c.content;
    record.videoContent = c.film;
    record.isOut = c.out;
    MsgDetailDao::addOrModifyMsg(record);
  }
  auto absolute = message("dabs", kGroup, 2, 1, MsgType::kImage);
  absolute.content = outside.string();
  MsgDetailDao::addOrModifyMsg(absolute);

  auto chat = openChat(kGroup, 2, 1);
  const size_t rows = chat->chatDataList().size();
  ASSERT_EQ(rows, std::size(cases) + 1);
  // Always deletes index 0, so each pass removes the current first row until the list is empty.
  for (size_t i = 0; i < rows; ++i) {
    chat->commitEditingStyle(*chat->layout()->tableView, ui::EditingStyle::Delete,
                             ui::IndexPath{0, 0});
  }
  EXPECT_TRUE(chat->chatDataList().empty());
  for (const auto& c : cases) {
    for (const auto& f : c.gone) EXPECT_FALSE(fs::exists(FileUtil::documents() / f)) << c.name;
    for (const auto& f : c.kept) EXPECT_TRUE(fs::exists(FileUtil::documents() / f)) << c.name;
  }
  EXPECT_TRUE(fs::exists(outside));
  nav->popToRoot(false);
  // A fresh controller reads the store, proving the deletions were persisted and not only removed
  // from the list.
  auto again = openChat(kGroup, 2, 1);
  EXPECT_TRUE(again->chatDataList().empty());
  // The conversation row stays.
  const auto lists = MsgListDao::getMsgListsByAccountId(peer::kWangId);
  // Deleting every message must keep the group's row in the conversation list.
  EXPECT_TRUE(std::any_of(lists.begin(), lists.end(),
                          [&](const MsgListItem& l) { return l.toId == kGroup; }));
}

}  // namespace
}  // namespace ql
