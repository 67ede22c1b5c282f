// Pushed messages from the peer: stored, acknowledged, announced, badges and notifications, and
// everything that must not be stored or written.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/FileUtil.h"
#include "msgclient/MsgClientFixture.h"
#include "msgclient/proto/MsgKinds.h"
#include "platform/log/Log.h"
#include "platform/sandbox/Sandbox.h"
#include "store/MsgDetailDao.h"
#include "store/MsgGroupDao.h"
#include "store/MsgListDao.h"
#include "store/UserDao.h"
#include "testpeer/ChatWire.h"

namespace fs = std::filesystem;

namespace ql {
namespace {

// Tests pushed messages end to end. The fixture's peer pushes a message, the test waits until the
// peer holds the expected number of acknowledgements, and then it checks the store, notices,
// files, badge and local notifications. The helpers build a push to the logged-in account with a
// fixed member hash and send time, store a group with a chosen hash, and count notices and the
// badge. The cases also cover unsafe media ids and formats, duplicates, pushes for another
// account, unusable ids and a store that refuses writes.
class IncomingTest : public test::MsgClientTest {
 protected:
  static std::string id(char c) { return std::string(32, c); }
  // Group pushes (toType 2) carry the fixture's group id and one-to-one pushes carry none; the
  // send time in milliseconds comes back as a receive time of whole seconds.
  peer::PushedMessage push(const std::string& msgId, int32_t kind, std::string content,
                           int32_t toType = 1) {
    peer::PushedMessage m;
    m.fromAccountId = kPeer;
    m.toType = toType;
    m.groupId = toType == 2 ? kGroup : "";
    m.memberHash = "h0000000000000000000000000000000";
    m.msgType = kind;
    m.content = std::move(content);
    m.sendTimeMs = 1'773'100'800'123;
    m.msgId = msgId;
    m.toAccountId = kMe;
    return m;
  }
  size_t acks() { return msgServer().chat().acks().size(); }
  // Pushes and waits for the acknowledgement.
  void deliver(const peer::PushedMessage& m, size_t expectedAcks) {
    msgServer().push(m);
    ASSERT_TRUE(runUntil([&] { return acks() == expectedAcks; }));
  }
  // Storing the group with the push's hash means no detail request is needed; storing a different
  // hash triggers one.
  void storeGroup(const std::string& hash) {
    MsgGroupItem g;
    g.uuid = kGroup;
    g.name = "一班";
    g.memberHash = hash;
    g.type = 1;
    ASSERT_TRUE(MsgGroupDao::addOrModifyGroup(g));
  }
  size_t announced() { return notices("MsgToClientPDU_NOTICE").size(); }
  int64_t badge() { return platform::Application::shared().applicationIconBadgeNumber(); }
};

TEST_F(IncomingTest, GroupMessageIsStoredAcknowledgedAndAnnounced) {
  storeGroup("h0000000000000000000000000000000");
  login();
  // The observer checks at notice time that the record and the conversation row are both stored
  // already, because storing comes before announcing.
  bool storedAtNotice = false;
  auto token = platform::NotificationCenter::defaultCenter().addObserver(
      "MsgToClientPDU_NOTICE", [&](const platform::Notification&) {
        storedAtNotice = MsgDetailDao::hasMsgById(id('m')) &&
                         MsgListDao::getMsgListsByAccountId(std::string(kMe)).size() == 1;
      });
  deliver(push(id('m'), MsgType::kText, "大家好", 2), 1);
  ASSERT_EQ(announced(), 1u);
  EXPECT_TRUE(storedAtNotice);
  const auto& data = *notices("MsgToClientPDU_NOTICE")[0].payload.data;
  EXPECT_EQ(data.toId, kGroup);
  EXPECT_EQ(data.fromAccountId, kPeer);
  EXPECT_EQ(data.content, "大家好");
  EXPECT_FALSE(data.isOut);
  EXPECT_FALSE(data.isReaded);
  EXPECT_EQ(data.receiveTime,
            std::chrono::system_clock::time_point(std::chrono::seconds(1773100800)));
  auto ack = msgServer().chat().acks()[0];
  EXPECT_EQ(ack.toType, 2);
  EXPECT_EQ(ack.msgId, id('m'));
  // An equal hash asks for nothing; the badge went up by one.
  EXPECT_TRUE(msgServer().chat().groupDetails().empty());
  EXPECT_EQ(badge(), 1);
}

TEST_F(IncomingTest, OneToOneIsAnnouncedOnlyWhenTheUserCacheAnswers) {
  login();
  deliver(push(id('m'), MsgType::kText, "hi"), 1);
  // A one-to-one push first asks the user cache about the sender, and the notice waits until the
  // fixture answers that request.
  EXPECT_EQ(cacheRequests, std::vector<std::string>{kPeer});
  EXPECT_EQ(announced(), 0u);
  answerUserCache();
  ASSERT_EQ(announced(), 1u);
  EXPECT_EQ(notices("MsgToClientPDU_NOTICE")[0].payload.data->toId, kPeer);
}

TEST_F(IncomingTest, MediaFilesAndPlaceholders) {
  login();
  deliver(
      [&] {
        auto m = push(id('p'), MsgType::kImage, "JPEG");
        m.fileFormat = "jpg";
        return m;
      }(),
      1);
  deliver(
      [&] {
        auto m = push(id('v'), MsgType::kVoice, "AMR");
        m.fileFormat = "amr";
        return m;
      }(),
      2);
  deliver(
      [&] {
        auto m = push(id('x'), MsgType::kVideo, "COVER");
        m.fileFormat = "mp4";
        return m;
      }(),
      3);
  deliver(
      [&] {
        auto m = push(id('f'), MsgType::kFile, "DOC");
        m.fileFormat = "doc";
        return m;
      }(),
      4);
  // A picture is saved as id_small.format and a voice as id.format, each in a folder named by the
  // id; video and file become placeholder texts.
  const std::string picture = std::string(kMe) + "/chat/" + id('p') + "/" + id('p') + "_small.jpg";
  const std::string voice = std::string(kMe) + "/chat/" + id('v') + "/" + id('v') + ".amr";
  EXPECT_EQ(MsgDetailDao::getMsgById(id('p'))->content, picture);
  EXPECT_EQ(platform::readFile(FileUtil::documents() / picture), "JPEG");
  EXPECT_EQ(MsgDetailDao::getMsgById(id('v'))->content, voice);
  EXPECT_EQ(platform::readFile(FileUtil::documents() / voice), "AMR");
  auto video = MsgDetailDao::getMsgById(id('x'));
  EXPECT_EQ(video->msgType, MsgType::kText);
  EXPECT_EQ(video->content, "暂不支持视频");
  EXPECT_EQ(MsgDetailDao::getMsgById(id('f'))->content, "暂不支持文件");
}

TEST_F(IncomingTest, HostileIdsAndFormatsWriteNothingOutsideTheChatFolder) {
  login();
  struct Case {
    std::string msgId, format;
  };
  // The ids are made of separators or contain a slash, and the formats either carry path parts or
  // are not allowed; each case must end as the unsupported-file placeholder.
  const std::vector<Case> cases = {
      {"../../../../../../../../../../..", "jpg"},  // 32 bytes of separators
      {"aaaaaaaaaaaaaaaa/bbbbbbbbbbbbbbb", "jpg"},
      {id('a'), "../../x"},
      {id('b'), "jpg/../../y"},
      {id('c'), "exe"},
  };
  size_t n = 0;
  for (const auto& c : cases) {
    auto m = push(c.msgId, MsgType::kImage, "EVIL");
    m.fileFormat = c.format;
    deliver(m, ++n);
    auto stored = MsgDetailDao::getMsgById(c.msgId);
    ASSERT_TRUE(stored) << c.msgId;
    EXPECT_EQ(stored->msgType, MsgType::kText);
    EXPECT_EQ(stored->content, "暂不支持文件");
  }
  // Walks everything above documents to show that the pushed bytes were written nowhere.
  size_t files = 0;
  for (auto& e :
       fs::recursive_directory_iterator(platform::Sandbox::current().documents().parent_path()))
    if (e.is_regular_file() && platform::readFile(e.path()) == "EVIL") ++files;
  EXPECT_EQ(files, 0u);
}

TEST_F(IncomingTest, GroupRefreshAndDiscussionSwitch) {
  login();
  // Unknown group: a detail request with the group id as match id.
  deliver(push(id('1'), MsgType::kText, "a", 2), 1);
  ASSERT_TRUE(runUntil([&] { return notices("GroupDetailRespPDU_NOTICE").size() == 1; }));
  EXPECT_EQ(notices("GroupDetailRespPDU_NOTICE")[0].payload.text("key_retmatchid"), kGroup);
  // A different hash asks again; kind 14 closes the discussion, kind 15 opens it.
  storeGroup("another0000000000000000000000000");
  // The stored hash now differs, so a second detail request goes out, and the close switch sets
  // the group model to 1.
  deliver(push(id('2'), MsgType::kCloseClassDiscussion, "", 2), 2);
  ASSERT_TRUE(runUntil([&] { return msgServer().chat().groupDetails().size() == 2; }));
  ASSERT_TRUE(runUntil([&] { return notices("GroupDetailRespPDU_NOTICE").size() == 2; }));
  EXPECT_EQ(MsgGroupDao::getGroupById(std::string(kGroup))->model, 1);
  deliver(push(id('3'), MsgType::kOpenClassDiscussion, "", 2), 3);
  EXPECT_EQ(MsgGroupDao::getGroupById(std::string(kGroup))->model, 0);
  // From a sender the cache knows as a parent, the switch changes nothing but is stored.
  UserItem parent;
  parent.accountId = kPeer;
  parent.ownerType = 3;
  ASSERT_TRUE(UserDao::addOrModifyUser(parent));
  // The cache knows the sender with owner type 3 rather than the teacher's 2, so the model stays
  // 0, but the record is still stored.
  deliver(push(id('4'), MsgType::kCloseClassDiscussion, "", 2), 4);
  EXPECT_EQ(MsgGroupDao::getGroupById(std::string(kGroup))->model, 0);
  EXPECT_TRUE(MsgDetailDao::hasMsgById(id('4')));
}

TEST_F(IncomingTest, BadgeAndLocalNotification) {
  storeGroup("h0000000000000000000000000000000");
  login();
  auto& app = platform::Application::shared();
  app.setApplicationIconBadgeNumber(3);
  // A homework card and a text containing the notice marker raise no badge, so it stays 3; the
  // next plain text raises it to 4 while active, with no local notification.
  deliver(push(id('1'), MsgType::kHomeworkCard, "{}", 2), 1);
  deliver(push(id('2'), MsgType::kText, "[通知]：明天放假", 2), 2);
  EXPECT_EQ(badge(), 3);
  deliver(push(id('3'), MsgType::kText, "好<img src='12'>", 2), 3);
  EXPECT_EQ(badge(), 4);
  EXPECT_TRUE(app.scheduledLocalNotifications().empty());

  // In the background the new badge goes into a local notification set five seconds ahead, and the
  // app's own badge stays at 4.
  app.setApplicationState(platform::ApplicationState::Background);
  auto sentAt = loop().now();
  deliver(push(id('4'), MsgType::kText, "早<img src='12'>", 2), 4);
  ASSERT_EQ(app.scheduledLocalNotifications().size(), 1u);
  const auto& n = app.scheduledLocalNotifications()[0];
  EXPECT_EQ(n.alertBody, "早[微笑]");
  EXPECT_EQ(n.applicationIconBadgeNumber, 5);
  EXPECT_EQ(n.fireDate, sentAt + std::chrono::seconds(5));
  EXPECT_EQ(n.actionTitles, (std::vector<std::string>{"打开", "关闭"}));
  EXPECT_FALSE(n.soundName);
  EXPECT_EQ(badge(), 4);  // the notification carries the badge
  // An empty text gives an empty body, so no notification is scheduled and the badge rises
  // directly to 5.
  deliver(push(id('5'), MsgType::kText, "", 2), 5);
  EXPECT_EQ(app.scheduledLocalNotifications().size(), 1u);
  EXPECT_EQ(badge(), 5);
}

TEST_F(IncomingTest, DuplicatesAndForeignPushesAreOnlyAcknowledged) {
  storeGroup("h0000000000000000000000000000000");
  login();
  deliver(push(id('1'), MsgType::kText, "once", 2), 1);
  // The record is marked read here; the redelivered duplicate is only acknowledged, so it neither
  // announces again, raises the badge nor resets the read flag.
  MsgDetailDao::clearUnreadNumByAccountId(std::string(kMe), std::string(kGroup));
  deliver(push(id('1'), MsgType::kText, "once", 2), 2);
  EXPECT_EQ(announced(), 1u);
  EXPECT_EQ(badge(), 1);
  EXPECT_TRUE(MsgDetailDao::getMsgById(id('1'))->isReaded);

  auto foreign = push(id('2'), MsgType::kText, "not mine", 2);
  // A push addressed to another account is acknowledged but neither stored nor announced.
  foreign.toAccountId = id('z');
  deliver(foreign, 3);
  EXPECT_FALSE(MsgDetailDao::hasMsgById(id('2')));
  EXPECT_EQ(announced(), 1u);
}

TEST_F(IncomingTest, APushWithoutAUsableIdIsAcknowledgedAsSentAndDropped) {
  storeGroup("h0000000000000000000000000000000");
  login();
  const auto logFile = platform::Sandbox::current().tmp() / "incoming.log";
  platform::Logger::redirectToFile(logFile.string());
  // One id has a byte that is not UTF-8 and the other is all zero bytes; neither may be stored.
  const std::string notText = std::string(31, 'a') + "\xff";  // not UTF-8
  const std::string blank(32, '\0');
  size_t n = 0;
  // Each comes twice, as a server redelivers what it got no answer for.
  for (const auto& msgId : {notText, notText, blank, blank}) {
    deliver(push(msgId, MsgType::kText, "secret words", 2), ++n);
    // Each acknowledgement returns the id's bytes unchanged and complete, even though nothing was
    // stored.
    EXPECT_EQ(msgServer().chat().acks().back().msgId, msgId);
    EXPECT_TRUE(msgServer().chat().acks().back().complete);
    EXPECT_EQ(msgServer().chat().acks().back().toType, 2);
  }
  platform::Logger::redirectToFile("");
  EXPECT_EQ(ObjectStore::shared().database().execAndGet("SELECT COUNT(*) FROM Msg_detail").getInt(),
            0);
  EXPECT_EQ(announced(), 0u);
  EXPECT_EQ(badge(), 0);
  // The log names only the kind and the 12 bytes of content, never the content itself or the id.
  const std::string log = platform::readFile(logFile).value_or("");
  EXPECT_NE(log.find("push with an unusable id dropped: kind 1, 12 bytes"), std::string::npos);
  EXPECT_EQ(log.find("secret words"), std::string::npos);
  EXPECT_EQ(log.find(std::string(31, 'a')), std::string::npos);
}

TEST_F(IncomingTest, APushTheStoreRefusesIsNotAcknowledged) {
  storeGroup("h0000000000000000000000000000000");
  login();
  // A temporary trigger aborts every insert into the record table, so the batch cannot commit.
  ObjectStore::shared().database().exec(
      "CREATE TEMP TRIGGER refuse BEFORE INSERT ON Msg_detail BEGIN SELECT RAISE(ABORT, 'full'); "
      "END");
  msgServer().push(push(id('1'), MsgType::kText, "lost?", 2));
  // The Act after the push: once it is answered, the push has been handled.
  msgServer().sendAct();
  ASSERT_TRUE(runUntil([&] { return msgServer().actRepliesMatched() == 1; }));
  // A refused store means no acknowledgement and no notice, so the server would deliver the push
  // again.
  EXPECT_EQ(acks(), 0u);
  EXPECT_EQ(announced(), 0u);
  ObjectStore::shared().database().exec("DROP TRIGGER refuse");
  // Once the trigger is dropped, the same push is stored and acknowledged once.
  deliver(push(id('1'), MsgType::kText, "lost?", 2), 1);
  EXPECT_TRUE(MsgDetailDao::hasMsgById(id('1')));
}

}  // namespace
}  // namespace ql
