/*
 * Drives the event queue end to end against the fixture's local collector. Each test queues
 * events, through the service or the fixture's send helper, and scripts the collector's answer: a
 * reply, a held reply released later, a dropped connection or a refused one. It then checks three
 * things: what the collector received, what is left in the queue file (read back with queued() and
 * one field per event with field()), and which component lines were logged. Held replies make the
 * one-upload-in-flight state and the file between upload and reply observable.
 */
#include "statistics/ROVAEEventQueue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/config/Config.h"
#include "platform/device/Device.h"
#include "platform/http/HttpTransport.h"
#include "platform/keychain/Keychain.h"
#include "platform/services/PropertyList.h"
#include "statistics/ROVAEUtils.h"
#include "statistics/ROVAExpressManager.h"
#include "statistics/ROVAExpressService.h"
#include "statistics/StatisticsTesting.h"
#include "testpeer/TestCertificate.h"

namespace ql {
namespace {

namespace fs = std::filesystem;
using peer::Reply;

// A fixed device identifier is put in the keychain so the uploaded "v2" field can be compared
// exactly, and so the test can search every log line for it.
const char* kDeviceId = "0123456789abcdef0123456789abcdef01234567";

class ROVAEEventQueueTest : public test::StatisticsPeerFixture {
 protected:
  // Returns only the nine permission bits of the path, so a file written with 0600 compares equal
  // to 0600 whatever its type bits are.
  unsigned mode(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
  }
};

// Pins the clock, the device facts, the keychain identifier and the province code so that every
// field of the launch event is predictable. It also holds the reply, so the queue file can be
// inspected before the reply removes it.
TEST_F(ROVAEEventQueueTest, LaunchEventEndToEnd) {
  // A manual clock makes the event's "operTime" field deterministic.
  loop().useManualClock(platform::TimePoint(std::chrono::seconds(1456794307)));
  auto& device = platform::Device::current();
  device.timeZone = "Asia/Shanghai";
  device.modelIdentifier = "x86_64";
  device.systemVersion = "9.3.2";
  device.carrier = device.mobileCountryCode = device.mobileNetworkCode = "";
  device.interfaces = {{"lo0", "127.0.0.1"}};
  platform::Keychain::shared().set(ROVAEUtils::kKeychainService, ROVAEUtils::kKeychainAccount,
                                   kDeviceId);
  platform::Config::shared().set("provinceRegionCode", "430000");
  // holdOnce keeps the reply back until release(), so the upload stays in flight while the file is
  // checked.
  collector().holdOnce(Reply::json(Json{{"result", 0}, {"desc", "ok"}}));

  ROVAExpressManager::runROVAExpressService();
  ASSERT_TRUE(runUntil([&] { return collector().heldCount() == 1; }));

  // The expected operArray is compact with sorted keys and has no "rovaeSendStatus", because
  // startUpload strips that marker from the copies it sends.
  const std::string json =
      R"([{"actionId":"113001","appId":"113",)"
      R"("cardType":"mobileCountryCode:-mobileNetworkCode:-carrierName:","city":"0",)"
      R"("k1":"appversion","k2":"IME","k3":"","k4":"","latitude":"","longitude":"",)"
      R"("objectId":"","objectName":"","objectUrl":"","operTime":"2016-03-01 09-05-07",)"
      R"("operUserIp":"error","province":"430000","termBrowser":"Safari",)"
      R"("termManufacturer":"apple","termSystem":"iOS9.3.2","termType":"iPhone Simulator",)"
      R"("userId":"0","userType":"0","v1":"3.1.2","v2":"0123456789abcdef0123456789abcdef01234567",)"
      R"("v3":"","v4":""}])";
  const auto upload = collector().received().at(0);
  EXPECT_EQ(upload.method, "POST");
  EXPECT_EQ(upload.path, "/statistic/log/userBehaviorBatch");
  ASSERT_EQ(upload.form.size(), 1u);
  EXPECT_EQ(upload.form[0].first, "operArray");
  EXPECT_EQ(upload.form[0].second, json);
  // The raw body is the same JSON percent-encoded as a single form pair.
  EXPECT_EQ(upload.rawBody, "operArray=" + platform::percentEncode(json));
  EXPECT_EQ(upload.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(peer::Collector::batchOf(upload)[0].size(), 26u);

  // Before the reply: the event waits in the file, marked, readable by the owner only.
  const fs::path file = ROVAEEventQueue::path();
  EXPECT_EQ(file, platform::Sandbox::current().caches() / "rovae" / "rovaexpress.plist");
  // The stored event still carries the "1" marker: only the uploaded copy loses it.
  const Json stored = queued();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]["rovaeSendStatus"], "1");
  EXPECT_EQ(stored[0]["v2"], kDeviceId);
  // The file mode comes from the 0600 given to PropertyList::write, and the folder mode comes from
  // the owner_all permissions set in save.
  EXPECT_EQ(mode(file), 0600u);
  EXPECT_EQ(mode(file.parent_path()), 0700u);
  EXPECT_EQ(log().componentLines(), std::vector<std::string>{"ROVAExpressSDK SUCCESS:启动成功"});

  // On release, onReply sees an object reply with sent 1 and dropped 0, so it erases one event;
  // saving the then empty list deletes the file.
  collector().release();
  ASSERT_TRUE(settle());
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(log().componentLines(),
            (std::vector<std::string>{"ROVAExpressSDK SUCCESS:启动成功",
                                      "ROVAExpressSDK SUCCESS:ok ,本次上传数量:1"}));
  // The device identifier never reaches the log.
  for (const auto& line : log().lines()) EXPECT_EQ(line.find(kDeviceId), std::string::npos);
}

// Each case starts from an empty queue, scripts one reply, sends one event whose appId is the case
// name, and states the single log line expected and whether the reply emptied the queue.
TEST_F(ROVAEEventQueueTest, RepliesDecideLogLineAndQueue) {
  struct Case {
    const char* name;
    std::function<void()> script;
    std::string line;  // "" for none; a trailing "*" matches any rest
    bool cleared;
  };
  // The text holds CR, LF, U+2028 and ESC, followed by 300 'y's. collectorText escapes each
  // control character and stops once the next character would pass 200 bytes.
  const std::string forged =
      "x\r\nROVAExpressSDK SUCCESS:forged\u2028\x1b[2J" + std::string(300, 'y');
  const std::string escaped = "x\\x0d\\x0aROVAExpressSDK SUCCESS:forged\\u2028\\x1b[2J";
  // The escaped prefix is topped up with single-byte 'y's to exactly 200 bytes. The cut marker
  // then reports the byte count of the whole original text.
  const std::string forgedLine = "ROVAExpressSDK ERROR:" + escaped +
                                 std::string(200 - escaped.size(), 'y') + "...[cut, " +
                                 std::to_string(forged.size()) + " bytes]";
  const Case cases[] = {
      {"result 0",
       [&] {
         // An object reply empties the queue whatever its "result" says, because onReply erases
         // the batch before it reads "result" and "desc".
         collector().replyOnce(Reply::json(Json{{"result", 0}, {"desc", "ok"}}));
       },
       "ROVAExpressSDK SUCCESS:ok ,本次上传数量:1", true},
      {"no result",
       [&] {
         // A missing "result" is not -1, so the reply counts as success.
         collector().replyOnce(Reply::json(Json{{"desc", "收到"}}));
       },
       "ROVAExpressSDK SUCCESS:收到 ,本次上传数量:1", true},
      {"result -1 as text",
       [&] {
         // A "-1" given as text still selects the error line, although the batch has already left
         // the queue.
         collector().replyOnce(Reply::json(Json{{"result", "-1"}, {"desc", "bad"}}));
       },
       "ROVAExpressSDK ERROR:bad", true},
      {"array", [&] { collector().replyOnce(Reply::json(Json::array())); }, "", false},
      {"text", [&] { collector().replyOnce(Reply::text("ok")); }, "ROVAExpressSDK ERROR:ok", false},
      {"status 503", [&] { collector().replyOnce(Reply::text("busy", "text/plain", 503)); },
       "ROVAExpressSDK ERROR:busy", false},
      {"empty", [&] { collector().replyOnce(Reply::text("")); }, "ROVAExpressSDK ERROR:", false},
      // A collector's text cannot forge log lines, and a long one is cut.
      {"forged lines", [&] { collector().replyOnce(Reply::text(forged)); }, forgedLine, false},
      {"dropped", [&] { collector().dropOnce(); }, "ROVAExpressSDK ERROR:*", false},
      {"refused", [&] { collectorDown(); }, "ROVAExpressSDK ERROR:*", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(ROVAEEventQueue::path());
    collectorUp();
    const size_t before = log().componentLines().size();
    c.script();
    send(Json{{"appId", c.name}});
    auto lines = log().componentLines();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
    // An empty expectation means no line at all; a trailing '*' checks only the prefix and that
    // some transport text follows it.
    if (c.line.empty()) {
      EXPECT_TRUE(lines.empty());
    } else if (c.line.back() == '*') {
      ASSERT_EQ(lines.size(), 1u);
      const std::string prefix = c.line.substr(0, c.line.size() - 1);
      // rfind with position 0 is a starts-with test.
      EXPECT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
      EXPECT_GT(lines[0].size(), prefix.size()) << "the transport's text";
    } else {
      EXPECT_EQ(lines, std::vector<std::string>{c.line});
    }
    // The file is gone exactly when the case's reply emptied the queue. Otherwise the one event
    // sent must still wait in it.
    EXPECT_EQ(fs::exists(ROVAEEventQueue::path()), !c.cleared);
    if (!c.cleared) {
      EXPECT_EQ(field(queued(), "appId"), std::vector<std::string>{c.name});
    }
  }

  // With the switch off nothing is written, and the event still goes out.
  fs::remove(ROVAEEventQueue::path());
  collectorUp();
  const size_t lines = log().lines().size();
  const size_t uploads = collector().count();
  // With logging switched off nothing is logged, yet the upload still reaches the collector.
  ROVAExpressService::logFlags(false);
  ROVAExpressService::startWithAppkey("pelmox", Json{{"appId", "quiet"}});
  ASSERT_TRUE(settle());
  EXPECT_EQ(collector().count(), uploads + 1);
  EXPECT_EQ(log().lines().size(), lines);
}

// Each 503 is a non-JSON reply, so onReply logs an error and removes nothing, and each new event
// uploads the whole queue again. The fourth event's upload gets the collector's unscripted answer,
// which empties the queue.
TEST_F(ROVAEEventQueueTest, FailedUploadsLeaveEventsForTheNextBatch) {
  for (int i = 1; i <= 3; ++i) {
    collector().replyOnce(Reply::text("down", "text/plain", 503));
    send(Json{{"objectId", std::to_string(i)}});
  }
  const Json file = queued();
  EXPECT_EQ(field(file, "objectId"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(field(file, "rovaeSendStatus"), (std::vector<std::string>{"1", "1", "1"}));

  auto uploads = collector().received();
  // Three events gave three uploads, one per add, because each failure clears the in-flight state.
  ASSERT_EQ(uploads.size(), 3u);
  const Json third = peer::Collector::batchOf(uploads[2]);
  EXPECT_EQ(field(third, "objectId"), (std::vector<std::string>{"1", "2", "3"}));
  // The sent copies carry no marker, while the stored events keep it.
  EXPECT_EQ(field(third, "rovaeSendStatus"),
            (std::vector<std::string>{"(none)", "(none)", "(none)"}));

  send(Json{{"objectId", "4"}});
  EXPECT_EQ(field(peer::Collector::batchOf(collector().received().at(3)), "objectId"),
            (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_FALSE(fs::exists(ROVAEEventQueue::path()));
  ASSERT_FALSE(log().componentLines().empty());
  EXPECT_EQ(log().componentLines().back(), "ROVAExpressSDK SUCCESS:成功 ,本次上传数量:4");
}

// Checks the transport's certificate checking, with the collector started on TLS using a
// self-signed certificate generated in the sandbox.
TEST_F(ROVAEEventQueueTest, HttpsCollectorIsReachedOnlyWhenItsCertificateIsTrusted) {
  const fs::path tls = sandboxRoot() / "tls";
  peer::TestCertificate::generate().writeTo(tls);
  peer().collector().startTls(peer::TestCertificate::certFile(tls).string(),
                              peer::TestCertificate::keyFile(tls).string());
  auto& config = platform::Config::shared();
  config.set(platform::Config::kStatisticsCollector, peer().collector().tlsBaseUrl());

  // Self-signed and not trusted: the handshake fails, nothing arrives and the event stays queued.
  config.set("caBundle", "");
  send(Json{{"objectId", "1"}});
  // The handshake fails before any request is read, so the collector counts none and the error
  // line comes from the transport.
  EXPECT_EQ(collector().count(), 0u);
  EXPECT_EQ(field(queued(), "objectId"), std::vector<std::string>{"1"});
  ASSERT_FALSE(log().componentLines().empty());
  EXPECT_EQ(log().componentLines().back().rfind("ROVAExpressSDK ERROR:", 0), 0u);

  // Trusted through the configured bundle: the batch with both events arrives over TLS.
  config.set("caBundle", peer::TestCertificate::certFile(tls).string());
  // The second event uploads the whole queue, so both events arrive in one batch.
  send(Json{{"objectId", "2"}});
  ASSERT_EQ(collector().count(), 1u);
  EXPECT_EQ(field(peer::Collector::batchOf(collector().received()[0]), "objectId"),
            (std::vector<std::string>{"1", "2"}));
  EXPECT_FALSE(fs::exists(ROVAEEventQueue::path()));
  EXPECT_EQ(log().componentLines().back(), "ROVAExpressSDK SUCCESS:成功 ,本次上传数量:2");
  // Clears the bundle again so that later tests start untrusted.
  config.set("caBundle", "");
}

// While a reply is held, further events are only stored. onReply then erases just the events it
// sent and uploads the rest in one batch.
TEST_F(ROVAEEventQueueTest, OneUploadInFlight) {
  collector().holdOnce(Reply::json(Json{{"result", 0}, {"desc", "ok"}}));
  ROVAExpressService::statisticsWithParams(Json{{"objectId", "A"}});
  ASSERT_TRUE(runUntil([&] { return collector().heldCount() == 1; }));
  // add sees the active flight, so B and C are saved but start no upload of their own.
  ROVAExpressService::statisticsWithParams(Json{{"objectId", "B"}});
  ROVAExpressService::statisticsWithParams(Json{{"objectId", "C"}});
  // The transport still carries exactly one request.
  loop().poll();
  EXPECT_EQ(platform::HttpTransport::shared().inFlight(), 1u);
  EXPECT_EQ(field(queued(), "objectId"), (std::vector<std::string>{"A", "B", "C"}));

  // The reply takes A off the queue and sends B and C at once, in one upload.
  collector().release();
  // onReply computes sent 1 and dropped 0, erases A, finds B and C left and starts their upload at
  // once.
  ASSERT_TRUE(runUntil([&] { return collector().count() == 2 && !ROVAEEventQueue::uploading(); }));
  EXPECT_EQ(field(peer::Collector::batchOf(collector().received()[1]), "objectId"),
            (std::vector<std::string>{"B", "C"}));
  EXPECT_FALSE(fs::exists(ROVAEEventQueue::path()));

  // An event made during a flight that fails goes out with the next event.
  collector().holdOnce(Reply::text("busy", "text/plain", 503));
  ROVAExpressService::statisticsWithParams(Json{{"objectId", "D"}});
  ASSERT_TRUE(runUntil([&] { return collector().heldCount() == 1; }));
  ROVAExpressService::statisticsWithParams(Json{{"objectId", "E"}});
  collector().release();
  ASSERT_TRUE(settle());
  // A failed reply returns before the re-upload step, so E waits in the file.
  EXPECT_EQ(collector().count(), 3u);  // no upload of its own after a failure
  // F uploads D, E and F together, and the success empties the file.
  send(Json{{"objectId", "F"}});
  EXPECT_FALSE(fs::exists(ROVAEEventQueue::path()));

  std::vector<std::string> sent;
  const auto uploads = collector().received();
  for (const auto& r : uploads) {
    // The failed upload carried only D, which is sent again later; skipping it shows that every
    // event arrived exactly once and in order.
    if (&r == &uploads[2]) continue;  // the failed one
    for (auto& id : field(peer::Collector::batchOf(r), "objectId")) sent.push_back(id);
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
}

TEST_F(ROVAEEventQueueTest, ValuesReachTheCollectorIntact) {
  // The value mixes form separators, a valid and an invalid percent escape, spaces, slash, query
  // and fragment marks, non-ASCII text, a quote and a backslash.
  const std::string tricky = "a&b=c+d%20e %zz /x?y#z 中文\"\\";
  send(Json{{"objectName", tricky}, {"objectUrl", "http://x/y?a=1&b=2"}, {"extra", 2.5}});
  const auto upload = collector().received().at(0);
  for (char c : {'&', '+', ' ', '/', '"'}) {
    // Every reserved character is percent-encoded in the raw body, so none appears literally.
    EXPECT_EQ(upload.rawBody.find(c), std::string::npos) << c;
  }
  const Json event = peer::Collector::batchOf(upload).at(0);
  EXPECT_EQ(event["objectName"], tricky);
  EXPECT_EQ(event["objectUrl"], "http://x/y?a=1&b=2");
  EXPECT_EQ(event["extra"], 2.5);
  // Inside the decoded operArray the URL appears as written, with no escaped slashes.
  EXPECT_NE(upload.form[0].second.find(R"("objectUrl":"http://x/y?a=1&b=2")"), std::string::npos);
}

// With a cap of 3, add drops the oldest events. Drops made while an upload flies are counted, so
// that the reply removes only the part of its batch still at the head.
TEST_F(ROVAEEventQueueTest, CapKeepsTheNewestAndAccountsForDropsDuringAFlight) {
  platform::Config::shared().set(ROVAEEventQueue::kCapKey, 3);
  // Every upload fails, so the queue only grows. Events 4 and 5 each push the size to 4, which
  // drops one event and logs one line each.
  collectorDown();
  for (int i = 1; i <= 5; ++i) send(Json{{"objectId", std::to_string(i)}});
  EXPECT_EQ(field(queued(), "objectId"), (std::vector<std::string>{"3", "4", "5"}));
  size_t drops = 0;
  for (const auto& l : log().componentLines()) {
    if (l.find("丢弃") != std::string::npos) ++drops;
  }
  EXPECT_EQ(drops, 2u);

  // The held upload carries 3, 4, 5 and 6 would exceed the cap, 7 too: 3 and 4 are dropped while
  // it flies, so its success takes only 5 off the queue and 6, 7 go out next.
  fs::remove(ROVAEEventQueue::path());
  collectorUp();
  collector().holdOnce(Reply::json(Json{{"result", 0}}));
  // Events 3 and 4 are written straight into the file, which starts no upload. Event 5 goes
  // through the service, queues behind them and starts one held upload of 3, 4 and 5, with count
  // 3.
  for (int i = 3; i <= 5; ++i) {
    Json list = queued();
    list.push_back(ROVAExpressService::eventWithConfigure(Json{{"objectId", std::to_string(i)}}));
    if (i < 5) {
      ASSERT_TRUE(platform::PropertyList::write(ROVAEEventQueue::path(), list, 0600));
    } else {
      ROVAExpressService::statisticsWithParams(Json{{"objectId", "5"}});
    }
  }
  ASSERT_TRUE(runUntil([&] { return collector().heldCount() == 1; }));
  // 6 makes four events, so 3 is dropped and dropped becomes 1. 7 drops 4, so dropped becomes 2.
  ROVAExpressService::statisticsWithParams(Json{{"objectId", "6"}});
  ROVAExpressService::statisticsWithParams(Json{{"objectId", "7"}});
  EXPECT_EQ(field(queued(), "objectId"), (std::vector<std::string>{"5", "6", "7"}));
  // onReply computes done = min(3 - 2, 3) = 1, erases only 5 and uploads 6 and 7.
  collector().release();
  ASSERT_TRUE(runUntil([&] { return collector().count() == 2 && !ROVAEEventQueue::uploading(); }));
  auto uploads = collector().received();
  EXPECT_EQ(field(peer::Collector::batchOf(uploads[0]), "objectId"),
            (std::vector<std::string>{"3", "4", "5"}));
  EXPECT_EQ(field(peer::Collector::batchOf(uploads[1]), "objectId"),
            (std::vector<std::string>{"6", "7"}));
  EXPECT_FALSE(fs::exists(ROVAEEventQueue::path()));
}

// A truncated plist reads as an empty queue, so the new event is the only one stored and sent.
TEST_F(ROVAEEventQueueTest, UnreadableQueueFileCountsAsEmpty) {
  fs::create_directories(ROVAEEventQueue::path().parent_path());
  ASSERT_TRUE(platform::writeFileAtomically(ROVAEEventQueue::path(), "<plist><dict><key>x"));
  // An array reply removes nothing, so the event stays in the rewritten file.
  collector().replyOnce(Reply::json(Json::array()));
  send(Json{{"objectId", "1"}});
  EXPECT_EQ(field(queued(), "objectId"), std::vector<std::string>{"1"});
  EXPECT_EQ(field(peer::Collector::batchOf(collector().received().at(0)), "objectId"),
            std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace ql
