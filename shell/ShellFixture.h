#pragma once
// Test-only: the shell against the local peer: recording platform services installed, the call
// journal on, every background job recorded instead of run, helpers to launch the app the way the
// platform does, to store a user and to read the stack and the toasts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/notify/NotificationCenter.h"
#include "platform/services/Application.h"
#include "platform/services/CallJournal.h"
#include "platform/services/PushService.h"
#include "platform/services/ScriptEngine.h"
#include "platform/services/VersionChecker.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Image.h"
#include "portal/AsyncUtil.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "store/AppHooks.h"
#include "store/LoginedUser.h"
#include "store/ObjectStore.h"
#include "testing/PeerFixture.h"

namespace ql::test {

class ShellFixture : public PeerFixture {
 protected:
  void SetUp() override {
    PeerFixture::SetUp();
    application = std::make_shared<platform::RecordingApplication>();
    platform::Application::setShared(application);
    push = std::make_shared<platform::RecordingPushService>();
    platform::PushService::setShared(push);
    checker = std::make_shared<platform::RecordingVersionChecker>();
    platform::VersionChecker::setShared(checker);
    scripts = std::make_shared<platform::RecordingScriptEngine>();
    platform::ScriptEngine::setShared(scripts);
    platform::CallJournal::setEnabled(true);
    AsyncUtil::setRunner([this](int code, const std::any&) {
      jobs.push_back(code);
      platform::CallJournal::record("job " + std::to_string(code));
    });
    for (const char* name : {"welcome640x960", "welcome750x1334"}) ui::Image::registerNamed(name);
  }
  void TearDown() override {
    tokens_.clear();
    ObjectStore::shared().close();
    PeerFixture::TearDown();
  }

  // The platform hands the process to the delegate; the intro counts as seen unless told.
  bool launchApp(const Json& options = Json::object(), bool introSeen = true) {
    if (introSeen) platform::Settings::standard().setBool("intro_screen_viewed", true);
    auto delegate = AppDelegate::shared();
    return platform::Application::shared().launch(options);
  }
  // A logged-in user (automatic login on); owner type 2 is a teacher.
  std::shared_ptr<LoginedUser> logIn(const std::string& ownerType = "2",
                                     const std::string& userId = "U1") {
    auto user = std::make_shared<LoginedUser>();
    user->accountId = "a1000000000000000000000000000001";
    user->userId = userId;
    user->username = "13800000001";
    user->name = "王老师";
    user->ownerType = ownerType;
    user->classId = "C1,C2";
    user->autoLogin = "true";
    LoginedUser::setLoginedUserAndSaveToFile(user);
    return user;
  }
  // The screens of the app's stack, by their names.
  static std::vector<std::string> stackNames() {
    std::vector<std::string> out;
    for (const auto& vc : AppDelegate::getNavController()->viewControllers()) {
      out.push_back(vc->screenName());
    }
    return out;
  }
  // Counts posts of a notification from now on.
  size_t& countPosts(const std::string& name) {
    counts_.push_back(std::make_unique<size_t>(0));
    size_t* n = counts_.back().get();
    tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        name, [n](const platform::Notification&) { ++*n; }));
    return *n;
  }
  // Keeps the objects of a notification's posts from now on.
  std::vector<Json>& payloads(const std::string& name) {
    payloads_.push_back(std::make_unique<std::vector<Json>>());
    auto* list = payloads_.back().get();
    tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        name, [list](const platform::Notification& n) {
          const Json* j = std::any_cast<Json>(&n.object);
          list->push_back(j ? *j : Json());
        }));
    return *list;
  }
  static size_t hudCount() { return ui::Hud::records().size(); }
  // The texts of the toasts shown since the HUD count was `from`.
  static std::vector<std::string> toastsSince(size_t from) {
    std::vector<std::string> out;
    const auto all = ui::Hud::records();
    for (size_t i = from; i < all.size(); ++i) {
      if (all[i].mode == ui::HudMode::Text) out.push_back(all[i].detail);
    }
    return out;
  }
  static std::string lastToast() {
    std::string text;
    for (const auto& r : ui::Hud::records()) {
      if (r.mode == ui::HudMode::Text) text = r.detail;
    }
    return text;
  }

  std::shared_ptr<platform::RecordingApplication> application;
  std::shared_ptr<platform::RecordingPushService> push;
  std::shared_ptr<platform::RecordingVersionChecker> checker;
  std::shared_ptr<platform::RecordingScriptEngine> scripts;
  std::vector<int> jobs;

 private:
  std::vector<platform::ObserverToken> tokens_;
  std::vector<std::unique_ptr<size_t>> counts_;
  std::vector<std::unique_ptr<std::vector<Json>>> payloads_;
};

}  // namespace ql::test
