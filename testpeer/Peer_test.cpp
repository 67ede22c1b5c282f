/*
 * Tests the peer from outside, through its HTTP servers, its message server and the configuration
 * it writes. In-process tests use the fixture's peer or their own peers. The `qingluo peer` tests
 * run the command as a child process and read the lines it prints. Every check goes through plain
 * libcurl or socket clients, never the client's own code.
 */
#include "testpeer/Peer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <set>

#include "platform/config/Config.h"
#include "testing/CommandProcess.h"
#include "testing/PeerFixture.h"
#include "testpeer/PeerTestClients.h"
#include "testpeer/UrlForm.h"

namespace ql {
namespace {

using peer::probe::fetch;
using peer::probe::post;
using peer::probe::RawClient;

class PeerTest : public test::PeerFixture {};

TEST_F(PeerTest, ConfigurationPointsAtThePeer) {
  auto& config = platform::Config::shared();
  EXPECT_EQ(config.string("appServer"), peer().appServerUrl());
  EXPECT_EQ(config.string("portal"), peer().appServerUrl() + "/qmr");
  EXPECT_EQ(config.string("statisticsCollector"), peer().collectorUrl());
  EXPECT_EQ(config.string("msgServerHost"), "127.0.0.1");
  EXPECT_EQ(config.integer("msgServerPort"), peer().msgPort());
  // A connect to the configured message port succeeds, so the configuration names a live server.
  RawClient c;
  EXPECT_EQ(c.connect(static_cast<uint16_t>(config.integer("msgServerPort"))), 0);
}

TEST_F(PeerTest, DemoSchoolAnswersLoginsAndSameAccounts) {
  const std::string base = platform::Config::shared().string("appServer");
  auto login = [&](const std::string& user, const std::string& password) {
    return Json::parse(fetch(base +
                             "/api/loginV5.htm?fromAndroid=false&appPlatform=ios&"
                             "appVersion=3.1.2&auth=" +
                             peer::md5Hex(user + password) + "&username=" + user)
                           .body);
  };
  Json ok = login("13800000001", "wang1234");
  EXPECT_EQ(ok["success"], "1");
  // One phone and password answer two accounts, first the teacher's (ownerType "2") and then the
  // parent's ("3").
  ASSERT_EQ(ok["users"].size(), 2u);  // one person, a teacher's and a parent's account
  EXPECT_EQ(ok["users"][0]["ownerType"], "2");
  EXPECT_EQ(ok["users"][1]["ownerType"], "3");
  EXPECT_EQ(login("13800000001", "wrong")["success"], "0");

  peer::Params p{{"appPlatform", "ios"}, {"appVersion", "3.1.2"}, {"accountId", peer::kZhangId}};
  p.emplace_back("securyKey", peer::signatureOf(p));
  Json same =
      Json::parse(post(base + "/user/querySameAccountsByAccountId.htm", peer::encodeForm(p)).body);
  EXPECT_EQ(same["success"], "1");
  EXPECT_EQ(same["users"].size(), 1u);
  EXPECT_EQ(peer().school().password(peer::kZhangId), "zhang123");

  Json ticket = Json::parse(
      post(peer().portalUrl() + "/api/createTicket.htm?userId=20001", "userId=20001").body);
  // The ticket route answers its result as a number, unlike the "success" strings of the
  // application routes.
  EXPECT_EQ(ticket["result"], 1);
  EXPECT_FALSE(ticket["ticket"].get<std::string>().empty());
}

TEST_F(PeerTest, DownloadsAndMissingFiles) {
  const std::string base = peer().resourceUrl();
  struct Case {
    const char* path;
    const char* type;
    std::string magic;
  };
  // Each file must start with its type's signature bytes. Missing files still answer 200: JSON
  // failure for images, an HTML page for video.
  const Case cases[] = {{"/res/sample.jpg", "image/jpeg", "\xFF\xD8\xFF"},
                        {"/res/sample.png", "image/png", "\x89PNG"},
                        {"/res/sample.amr", "audio/amr", "#!AMR\n"},
                        {"/res/sample.mp4", "video/mp4", std::string("\0\0\0", 3)},
                        {"/res/missing.jpg", "application/json", "{\"success\":\"0\""},
                        {"/res/missing.mp4", "text/html", "<!DOCTYPE html>"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = fetch(base + c.path);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.contentType.rfind(c.type, 0), 0u) << r.contentType;
    EXPECT_EQ(r.body.substr(0, c.magic.size()), c.magic);
  }
}

TEST_F(PeerTest, CollectorCapturesRawBodiesAndAnswersScriptedReplies) {
  const std::string url = peer().collectorUrl() + "/statistic/log/userBehaviorBatch";
  // The body holds '&', '=', '+' and '%', so a decoded and re-encoded body would differ from what
  // was sent.
  const std::string body = R"(operArray=[{"a":"x&y=z+%"}])";
  EXPECT_EQ(Json::parse(post(url, body).body)["result"], 0);
  peer().collector().replyOnce("POST", "/statistic/log/userBehaviorBatch",
                               peer::Reply::json(Json{{"result", -1}, {"desc", "refused"}}));
  // The scripted reply replaces the default answer; the log below still records both requests.
  EXPECT_EQ(Json::parse(post(url, body).body)["result"], -1);
  auto log = peer().collector().requests();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].rawBody, body);
  // Collector traffic never reaches the application server.
  EXPECT_EQ(peer().http().requestCount(), 0u);
}

TEST(Peers, ManyRunAtOnceOnTheirOwnPorts) {
  std::vector<std::unique_ptr<peer::Peer>> peers;
  std::set<uint16_t> ports;
  for (int i = 0; i < 6; ++i) {
    peers.push_back(std::make_unique<peer::Peer>());
    auto& p = *peers.back();
    // The route takes unsigned requests, so a bare GET gets its text.
    p.http().setSignature("GET", "/who.htm", peer::SignatureRule::none());
    p.http().reply("GET", "/who.htm", peer::Reply::text(std::to_string(i)));
    ports.insert(
        static_cast<uint16_t>(std::stoi(p.appServerUrl().substr(p.appServerUrl().rfind(':') + 1))));
    ports.insert(p.msgPort());
    ports.insert(
        static_cast<uint16_t>(std::stoi(p.collectorUrl().substr(p.collectorUrl().rfind(':') + 1))));
  }
  // Six peers with three servers each give 18 distinct ports when none clash.
  EXPECT_EQ(ports.size(), 18u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(fetch(peers[i]->appServerUrl() + "/who.htm").body, std::to_string(i));
    // Each peer counted only its own request.
    EXPECT_EQ(peers[i]->http().requestCount(), 1u);
  }
}

// --- `qingluo peer` --------------------------------------------------------------------------

uint16_t portOf(const std::string& url) {
  return static_cast<uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)));
}

TEST(PeerCommand, StartsAnswersAndStopsOnEitherSignal) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    test::CommandProcess proc(QL_QINGLUO_EXE, {"peer"});
    // Waits for the command to announce its addresses before using them.
    auto app = proc.lineStarting("application server: ");
    ASSERT_TRUE(app);
    auto msg = proc.lineStarting("message server: ");
    ASSERT_TRUE(msg);
    auto r = fetch(*app + "/column/getAppBannerAndInitPic.htm?platformType=5");
    EXPECT_EQ(Json::parse(r.body)["success"], "1");
    RawClient c;
    ASSERT_EQ(c.connect(portOf(*msg)), 0);
    c.send(peer::buildLogin({2, "t", "n", "20260901080000", "n|d|0", true}));
    // The message server answers the login with 27 bytes.
    EXPECT_EQ(c.read(27).size(), 27u);

    auto status = proc.stop(signal);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    // The process exits with status 0 and prints "peer stopped" on either signal.
    EXPECT_NE(proc.rest().find("peer stopped"), std::string::npos);
    // Nothing is left listening, and the process is gone.
    RawClient after;
    // Once stopped, the port refuses connections.
    EXPECT_EQ(after.connect(portOf(*app)), ECONNREFUSED);
    // Signal 0 only tests for the process, and fails once it is gone.
    EXPECT_NE(::kill(proc.pid(), 0), 0);
  }
}

TEST(PeerCommand, UsesTheChosenPortsAndRefusesBadArguments) {
  // Ports borrowed from a peer that lets them go are free only until another server binds them,
  // and tests running beside this one bind ports all the time: a command that could not listen
  // (status 1) is tried again on fresh ones.
  for (int attempt = 1;; ++attempt) {
    uint16_t httpPort, msgPort;
    {
      // A short-lived peer lends two free ports; leaving the scope releases them for the command.
      peer::Peer probe;
      httpPort = portOf(probe.appServerUrl());
      msgPort = probe.msgPort();
    }
    test::CommandProcess proc(QL_QINGLUO_EXE, {"peer", "--http-port", std::to_string(httpPort),
                                               "--msg-port", std::to_string(msgPort)});
    auto app = proc.lineStarting("application server: ");
    if (!app) {
      auto status = proc.stop(0);
      // Only an exit with status 1 is retried, and at most four times.
      ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 1 && attempt < 5)
          << "the peer did not start on ports " << httpPort << " and " << msgPort;
      continue;
    }
    EXPECT_EQ(*app, "http://127.0.0.1:" + std::to_string(httpPort));
    EXPECT_EQ(proc.lineStarting("message server: "), "127.0.0.1:" + std::to_string(msgPort));
    ASSERT_TRUE(proc.stop(SIGTERM));
    break;
  }

  test::CommandProcess bad(QL_QINGLUO_EXE, {"peer", "--http-port", "http"});
  // A port that is not a number makes the command exit with status 2.
  auto status = bad.stop(0);  // signal 0: only wait for the exit
  ASSERT_TRUE(status);
  EXPECT_EQ(WEXITSTATUS(*status), 2);
}

}  // namespace
}  // namespace ql
