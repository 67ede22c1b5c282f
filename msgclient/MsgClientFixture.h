#pragma once
// Test-only: the message client against the local peer's message server over loopback, with a
// real store in the sandbox, a logged-in account, recording hooks and a log of every notice.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "foundation/SecurityUtils.h"
#include "msgclient/MsgClientMng.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/services/Application.h"
#include "store/AppHooks.h"
#include "store/LoginedUser.h"
#include "store/ObjectStore.h"
#include "testing/PeerFixture.h"

namespace ql::test {

class MsgClientTest : public PeerFixture {
 protected:
  static constexpr const char* kMe = "A0000000000000000000000000000001";
  static constexpr const char* kPeer = "B0000000000000000000000000000002";
  static constexpr const char* kGroup = "G0000000000000000000000000000003";

  struct Posted {
    std::string name;
    MsgNotice payload;
  };

  void SetUp() override {
    PeerFixture::SetUp();
    ASSERT_TRUE(ObjectStore::shared().open());
    auto me = std::make_shared<LoginedUser>();
    me->accountId = kMe;
    me->userId = "U1";
    me->autoLogin = "true";
    LoginedUser::setLoginedUser(me);
    auto& hooks = AppHooks::shared();
    hooks.cacheIfNotExistUser = [this](const std::string& ids, std::function<void()> cb) {
      cacheRequests.push_back(ids);
      pendingCallbacks.push_back(std::move(cb));
    };
    hooks.currentViewController = [this] { return currentScreen; };
    hooks.pushBrowserController = [this](const ui::ViewController::Ptr& host,
                                         const std::string& url) {
      browserOpened.push_back({host, url});
    };
    for (const char* name :
         {kLoginRespNotification, kQuitNotification, "MsgToClientPDU_NOTICE",
          "MsgFromClientRespPDU_NOTICE", "ImageRespPDU_NOTICE", "GroupCreateRespPDU_NOTICE",
          "GroupExitRespPDU_NOTICE", "GroupDetailRespPDU_NOTICE"}) {
      tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
          name, [this](const platform::Notification& n) {
            const MsgNotice* p = MsgNotice::from(n.object);
            posted.push_back({n.name, p ? *p : MsgNotice{}});
          }));
    }
  }
  void TearDown() override {
    // The shared manager outlives the test: nothing it awaits may reach the next one.
    mng().disConnect();
    tokens_.clear();
    ObjectStore::shared().close();
    PeerFixture::TearDown();
  }

  MsgClientMng& mng() { return MsgClientMng::sharedMsgClientMng(); }

  // Logs in as kMe with the peer accepting, and waits for the ready PDU.
  void login() {
    msgServer().setLoginResult(0);
    ASSERT_TRUE(mng().initByUserName(kMe, SecurityUtils::md5HexDigest(std::string(kMe))));
    ASSERT_TRUE(runUntil(
        [&] { return mng().rncfclient().isLoginAccepted() && msgServer().readyCount() == 1; }));
  }

  std::vector<Posted> notices(const std::string& name) const {
    std::vector<Posted> out;
    for (const auto& p : posted)
      if (p.name == name) out.push_back(p);
    return out;
  }
  // Runs the user-cache callbacks held so far (the cache answering late).
  void answerUserCache() {
    auto cbs = std::move(pendingCallbacks);
    pendingCallbacks.clear();
    for (auto& cb : cbs) cb();
  }

  std::vector<Posted> posted;
  std::vector<std::string> cacheRequests;
  std::deque<std::function<void()>> pendingCallbacks;
  ui::ViewController::Ptr currentScreen;
  std::vector<std::pair<ui::ViewController::Ptr, std::string>> browserOpened;

 private:
  std::vector<platform::ObserverToken> tokens_;
};

}  // namespace ql::test
