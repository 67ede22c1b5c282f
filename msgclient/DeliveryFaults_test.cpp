// Pushed messages under a misbehaving network and server: the peer keeps each push until the
// client acknowledges it and delivers it again after every login, while a seeded fault plan resets
// connections (between PDUs, inside one, between the fragments of a split message), goes silent,
// writes noise and cuts or joins writes. Afterwards every message is in the store file exactly
// once, was acknowledged only once stored, and the conversations agree with their messages.
// DISABLED_Soak is the long run of the same road (scripts/soak), run outside CI.
#include <SQLiteCpp/Database.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <set>

#include "foundation/FileUtil.h"
#include "msgclient/ChatMng.h"
#include "msgclient/MsgClientFixture.h"
#include "msgclient/proto/MsgKinds.h"
#include "platform/sandbox/Sandbox.h"
#include "store/MsgDetailDao.h"
#include "store/MsgListDao.h"
#include "testpeer/MsgServerDelivery.h"

namespace ql {
namespace {

namespace fs = std::filesystem;

class DeliveryFaultsTest : public test::MsgClientTest {
 protected:
  static constexpr const char* kOther = "C0000000000000000000000000000004";

  void SetUp() override {
    MsgClientTest::SetUp();
    // The user cache answers at once, so every push is announced in its own loop task.
    AppHooks::shared().cacheIfNotExistUser = [](const std::string&, std::function<void()> cb) {
      cb();
    };
    msgServer().chat().putGroup({kGroup, "三年级二班", "", {kMe, kPeer, kOther}});
    groupHash_ = msgServer().chat().group(kGroup)->memberHash;
  }

  // Message i of a run: texts, pictures, voice clips and split pictures over three conversations.
  peer::PushedMessage message(size_t i) const {
    peer::PushedMessage m;
    m.msgId = fmt::format("M{:031d}", i);
    m.toAccountId = kMe;
    m.sendTimeMs = 1'700'000'000'000 + static_cast<int64_t>(i) * 1000;
    switch (i % 3) {
      case 0:
        m.fromAccountId = kPeer;
        break;
      case 1:
        m.fromAccountId = kOther;
        break;
      default:
        m.fromAccountId = kPeer;
        m.toType = 2;
        m.groupId = kGroup;
        m.memberHash = groupHash_;
        break;
    }
    const size_t kind = (i / 3) % 10;
    auto bytes = [&](size_t n) {
      std::string b(n, '\0');
      for (size_t k = 0; k < n; ++k) b[k] = static_cast<char>((i * 131 + k * 7) & 0xFF);
      return b;
    };
    if (kind == 0 || kind == 5) {
      m.msgType = MsgType::kImage;
      m.fileFormat = "jpg";
      m.content = bytes(kind == 0 ? 12000 + (i % 20000) : 300 + (i % 900));
    } else if (kind == 3) {
      m.msgType = MsgType::kVoice;
      m.fileFormat = "amr";
      m.content = bytes(600 + (i % 1500));
    } else {
      m.content = fmt::format("第{}条消息 text {}", i, i * 7);
    }
    return m;
  }

  // Asked by the peer on its own thread at each acknowledgement: is the message in the file?
  peer::PushDelivery::StoredCheck storedCheck() {
    auto file = ObjectStore::shared().path();
    return [file, db = std::shared_ptr<SQLite::Database>()](const std::string& id) mutable {
      if (!db) db = std::make_shared<SQLite::Database>(file, SQLite::OPEN_READONLY);
      SQLite::Statement q(*db, "SELECT COUNT(*) FROM \"Msg_detail\" WHERE \"uuid\" = ?");
      q.bind(1, id);
      return q.executeStep() && q.getColumn(0).getInt() == 1;
    };
  }

  struct Run {
    size_t rounds = 0, stalls = 0;
    std::vector<double> ackSeconds;  // push to first acknowledgement, on the loop's clock
    peer::PushDelivery::Counts counts;
    std::map<std::string, peer::PushDelivery::PerId> perId;
  };

  // Pushes `total` messages in batches, letting the client's clock move 5 s per round (its tick)
  // with an Act from the server, until every message is acknowledged.
  Run run(size_t total, const peer::FaultPlan& plan) {
    peer::PushDelivery delivery(msgServer(), plan, storedCheck());
    Run r;
    login();
    size_t next = 0, acked = 0;
    const size_t batch = 40;
    std::map<std::string, platform::TimePoint> pushedAt;
    while (next < total || !delivery.allAcknowledged()) {
      if (next < total) {
        std::vector<peer::PushedMessage> ms;
        for (size_t end = std::min(total, next + batch); next < end; ++next) {
          ms.push_back(message(next));
          sent_[ms.back().msgId] = next;
          pushedAt[ms.back().msgId] = loop().now();
        }
        delivery.push(std::move(ms));
      }
      // Settled: the peer has nothing unanswered on a live connection, and the client is not in
      // the middle of a login (the next tick would abandon it).
      auto settled = [&] {
        auto& client = mng().rncfclient();
        auto conn = client.m_PConn();
        const bool attempting = !client.isLoginOK() && conn && conn->m_theSocket();
        return !attempting && delivery.idle();
      };
      // A stall: a live connection's push stays unacknowledged; the client lost it.
      if (!runUntil(settled, std::chrono::seconds(5)) && ++r.stalls > 2) break;
      for (const auto& id : delivery.acknowledgedSince(acked)) {
        r.ackSeconds.push_back(std::chrono::duration<double>(loop().now() - pushedAt[id]).count());
        ++acked;
      }
      advance(RNCFPClient::kTickSeconds);
      delivery.heartbeat();
      if (++r.rounds > total + 2000) break;
    }
    r.counts = delivery.counts();
    r.perId = delivery.perId();
    return r;
  }

  // Everything the store file and the documents folder hold agrees with what was pushed.
  void expectStoredExactlyOnce(const Run& r) {
    SQLite::Database db(ObjectStore::shared().path(), SQLite::OPEN_READONLY);
    std::map<std::string, int> rows;
    SQLite::Statement q(db, "SELECT \"uuid\", COUNT(*) FROM \"Msg_detail\" GROUP BY \"uuid\"");
    while (q.executeStep()) rows[q.getColumn(0).getString()] = q.getColumn(1).getInt();
    EXPECT_EQ(rows.size(), sent_.size());
    size_t twice = 0, missing = 0, unacknowledged = 0;
    std::set<fs::path> expectedFiles;
    std::map<std::string, size_t> perConversation;
    for (const auto& [id, i] : sent_) {
      const auto m = message(i);
      ++perConversation[m.toType == 2 ? m.groupId : m.fromAccountId];
      auto it = rows.find(id);
      if (it == rows.end()) {
        ++missing;
        continue;
      }
      twice += it->second != 1;
      auto per = r.perId.find(id);
      unacknowledged += per == r.perId.end() || per->second.acks == 0;
      auto stored = MsgDetailDao::getMsgById(id);
      ASSERT_TRUE(stored);
      EXPECT_EQ(stored->msgType, m.msgType) << id;
      if (m.msgType == MsgType::kImage || m.msgType == MsgType::kVoice) {
        auto file = FileUtil::documents() / stored->content.value_or("");
        expectedFiles.insert(file);
        EXPECT_EQ(platform::readFile(file).value_or(""), m.content) << id;
      } else {
        EXPECT_EQ(stored->content, m.content) << id;
      }
    }
    EXPECT_EQ(missing, 0u);
    EXPECT_EQ(twice, 0u);
    EXPECT_EQ(unacknowledged, 0u);
    EXPECT_EQ(r.counts.acksBeforeStored, 0u);
    // No half-written file: the chat folder holds the messages' files and nothing else.
    size_t strays = 0;
    for (const auto& e : fs::recursive_directory_iterator(FileUtil::documents() / kMe / "chat")) {
      if (e.is_regular_file() && !expectedFiles.count(e.path())) {
        ADD_FAILURE() << "stray file " << e.path();
        ++strays;
      }
    }
    EXPECT_EQ(strays, 0u);

    // One row per conversation, ordered by its newest message, counting every message unread.
    auto conversations = MsgListDao::getMsgListsByAccountId(std::string(kMe));
    ASSERT_EQ(conversations.size(), 3u);
    for (const auto& c : conversations) {
      const size_t n = perConversation[*c.toId];
      EXPECT_EQ(c.unreadNum, static_cast<int>(n)) << *c.toId;
      EXPECT_EQ(MsgDetailDao::getUnreadNumByAccountId(std::string(kMe), c.toId),
                static_cast<int>(n));
      auto last = MsgDetailDao::getLastMsgByAccountId(std::string(kMe), c.toId);
      ASSERT_TRUE(last);
      EXPECT_EQ(c.modifyTime, last->receiveTime) << *c.toId;
    }
  }

  std::string groupHash_;
  std::map<std::string, size_t> sent_;  // message id → its index
};

class DeliveryFaultsSeeds : public DeliveryFaultsTest,
                            public ::testing::WithParamInterface<uint64_t> {};

TEST_P(DeliveryFaultsSeeds, EveryPushIsStoredOnceAndAcknowledgedAfterIt) {
  const size_t total = 2000;
  Run r = run(total, peer::FaultPlan::everyKind(GetParam()));
  ASSERT_EQ(r.counts.acknowledged, total) << "rounds " << r.rounds;
  EXPECT_EQ(r.stalls, 0u);
  for (size_t k = 0; k < peer::kFaultKinds; ++k) {
    EXPECT_GE(r.counts.faults[k], 3u) << peer::faultName(static_cast<peer::PushFault>(k));
  }
  EXPECT_GT(r.counts.redelivered, 0u);
  expectStoredExactlyOnce(r);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DeliveryFaultsSeeds, ::testing::Values(11u, 2026u, 90417u));

// Sends while the server acknowledges, refuses, loses or delays acknowledgements past the time-out
// and drops the connection, each by a seeded draw per message: every record ends sent or failed,
// an early resend never reaches the server while the first send may still be acknowledged, and a
// resend of a failed record reaches it exactly once more.
TEST_F(DeliveryFaultsTest, SendsEndSentOrFailedAndResendsReachTheServerOnce) {
  enum Outcome { Ack, Refuse, Lose, Delay, Drop };
  struct Server {
    std::mutex mutex;
    std::mt19937_64 rng{20261213};
    bool ackAll = false;
    std::map<std::string, int> received;  // per record uuid, carried as the content
    std::map<std::string, Outcome> outcome;
    std::vector<std::pair<uint64_t, std::string>> delayed;  // connection, acknowledgement
    size_t handled = 0;
  };
  auto server = std::make_shared<Server>();
  msgServer().setHandler(
      peer::cmd::kMsgFromClient, [server](peer::MsgConnection& c, const peer::Frame& f) {
        auto m = peer::parseChatMessage(f.bytes);
        std::lock_guard lock(server->mutex);
        ++server->handled;
        if (!m) return;
        ++server->received[m->content];
        const Outcome o = server->ackAll ? Ack : static_cast<Outcome>(server->rng() % 5);
        server->outcome[m->content] = o;
        if (o == Ack || o == Refuse)
          c.send(peer::buildSendAck(f.header.sequence, o == Ack ? 1 : 0));
        if (o == Delay)
          server->delayed.emplace_back(c.id(), peer::buildSendAck(f.header.sequence, 1));
        if (o == Drop) c.reset();
      });
  auto handled = [&] {
    std::lock_guard lock(server->mutex);
    return server->handled;
  };
  auto record = [](size_t i) {
    MsgDetailItem r;
    r.uuid = fmt::format("S{:031d}", i);
    r.accountId = kMe;
    r.fromAccountId = kMe;
    r.toType = 1;
    r.toId = kPeer;
    r.isOut = true;
    r.msgType = MsgType::kText;
    r.content = r.realContentData = r.uuid;
    r.sentStatus = SentStatus::kSending;
    return r;
  };
  auto keepLoggedIn = [&] {
    advance(RNCFPClient::kTickSeconds);
    msgServer().sendAct();
    ASSERT_TRUE(runUntil([&] { return mng().rncfclient().isLoginAccepted(); }));
  };

  login();
  const size_t total = 500;
  for (size_t i = 0; i < total;) {
    size_t written = handled();
    for (size_t end = std::min(total, i + 10); i < end; ++i) {
      auto r = record(i);
      if (ChatMng::sendMsg(r, r.uuid)) ++written;
      // The user taps resend at once: the first send may still be acknowledged.
      if (i % 7 == 0) {
        EXPECT_TRUE(ChatMng::sendMsg(r, r.uuid));
      }
    }
    runUntil([&] { return handled() >= written || !mng().rncfclient().isLoginOK(); });
    keepLoggedIn();
  }
  // Past the time-out, then the delayed acknowledgements on the connections still open.
  for (int t = 0; t < 26; ++t) keepLoggedIn();
  size_t late = 0;
  {
    std::lock_guard lock(server->mutex);
    for (auto& [conn, ack] : server->delayed) {
      if (!msgServer().isOpen(conn)) continue;
      msgServer().send(ack, conn);
      ++late;
    }
  }
  auto unmatched = [&] {
    size_t n = 0;
    for (const auto& p : notices("MsgFromClientRespPDU_NOTICE"))
      n += !p.payload.values.contains("key_retmatchid");
    return n;
  };
  ASSERT_TRUE(runUntil([&] { return unmatched() >= late; }));

  std::set<std::string> failedNotices;
  for (const auto& p : notices("MsgFromClientRespPDU_NOTICE")) {
    if (p.payload.values.contains("key_retmatchid") && p.payload.text("success") == "0")
      failedNotices.insert(p.payload.text("key_retmatchid").value_or(""));
  }
  std::vector<MsgDetailItem> failed;
  {
    std::lock_guard lock(server->mutex);
    for (size_t i = 0; i < total; ++i) {
      auto r = record(i);
      auto stored = MsgDetailDao::getMsgById(r.uuid);
      ASSERT_TRUE(stored);
      EXPECT_LE(server->received[*r.uuid], 1) << *r.uuid;
      auto o = server->outcome.find(*r.uuid);
      if (stored->sentStatus == SentStatus::kSent) {
        EXPECT_TRUE(o != server->outcome.end() && (o->second == Ack || o->second == Refuse));
        continue;
      }
      ASSERT_EQ(stored->sentStatus, SentStatus::kFailed) << *r.uuid;
      EXPECT_TRUE(failedNotices.count(*r.uuid)) << *r.uuid;
      failed.push_back(r);
    }
    server->ackAll = true;
  }
  EXPECT_EQ(failed.size(), failedNotices.size());
  ASSERT_GT(failed.size(), total / 5);

  // Every failed record sent again reaches the server once more and ends sent.
  std::map<std::string, int> before;
  {
    std::lock_guard lock(server->mutex);
    before = server->received;
  }
  for (size_t k = 0; k < failed.size(); k += 10) {
    const size_t written = handled() + std::min<size_t>(10, failed.size() - k);
    for (size_t j = k; j < std::min(failed.size(), k + 10); ++j)
      ASSERT_TRUE(ChatMng::sendMsg(failed[j], failed[j].uuid));
    ASSERT_TRUE(runUntil([&] { return handled() >= written; }));
  }
  ASSERT_TRUE(runUntil([&] {
    for (const auto& r : failed)
      if (MsgDetailDao::getMsgById(r.uuid)->sentStatus != SentStatus::kSent) return false;
    return true;
  }));
  std::lock_guard lock(server->mutex);
  for (const auto& r : failed) EXPECT_EQ(server->received[*r.uuid], before[*r.uuid] + 1);
}

// The long run: QL_SOAK_PUSHES messages (100,000 by default) under the same plan, with its
// figures printed. Run by scripts/soak.
TEST_F(DeliveryFaultsTest, DISABLED_Soak) {
  const char* env = std::getenv("QL_SOAK_PUSHES");
  const size_t total = env ? std::strtoul(env, nullptr, 10) : 100000;
  const auto storeBefore = fs::file_size(ObjectStore::shared().path());
  Run r = run(total, peer::FaultPlan::everyKind(7));
  size_t lost = total - r.counts.acknowledged;
  std::cout << "pushed " << total << ", delivered " << r.counts.sent << ", redelivered "
            << r.counts.redelivered << ", acknowledgements " << r.counts.ackPdus << ", lost "
            << lost << "\n";
  for (size_t k = 0; k < peer::kFaultKinds; ++k)
    std::cout << "  " << peer::faultName(static_cast<peer::PushFault>(k)) << ": "
              << r.counts.faults[k] << "\n";
  auto& s = r.ackSeconds;
  std::sort(s.begin(), s.end());
  if (!s.empty())
    std::cout << "acknowledgement latency on the loop's clock: median " << s[s.size() / 2]
              << " s, p99 " << s[s.size() * 99 / 100] << " s\n";
  ObjectStore::shared().commit();
  std::cout << "store " << storeBefore << " -> " << fs::file_size(ObjectStore::shared().path())
            << " bytes\n";
  EXPECT_EQ(lost, 0u);
  SQLite::Database db(ObjectStore::shared().path(), SQLite::OPEN_READONLY);
  std::cout
      << "stored twice "
      << db.execAndGet("SELECT COUNT(*) - COUNT(DISTINCT \"uuid\") FROM \"Msg_detail\"").getInt()
      << "\n";
  expectStoredExactlyOnce(r);
}

}  // namespace
}  // namespace ql
