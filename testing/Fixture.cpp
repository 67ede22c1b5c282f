#include "testing/Fixture.h"

#include <stdlib.h>

#include "foundation/BrowserScreen.h"
#include "foundation/NetworkState.h"
#include "foundation/ToastHook.h"
#include "media/RNMoviePlayViewMng.h"
#include "messages/boxes/HubDetails.h"
#include "msgclient/MsgClientMng.h"
#include "platform/config/Config.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/services/CallJournal.h"
#include "platform/services/ImageCache.h"
#include "platform/services/MessageComposer.h"
#include "platform/services/PushService.h"
#include "platform/services/ScriptEngine.h"
#include "platform/services/TutoringKit.h"
#include "platform/services/VersionChecker.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Hud.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/SystemScreens.h"
#include "platform/ui/Window.h"
#include "platform/web/ReadingEvaluation.h"
#include "platform/web/ScriptPageEngine.h"
#include "platform/web/WebView.h"
#include "portal/AsyncUtil.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "store/AppHooks.h"
#include "store/CacheUtils.h"
#include "store/LoginedUser.h"
#include "store/ObjectStore.h"
#include "web/DudOzUtils.h"
#include "web/StudyViewControllerV2.h"

namespace ql::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qltest-XXXXXX").string();
  char* made = ::mkdtemp(pattern.data());
  if (!made) throw std::runtime_error("mkdtemp failed");
  path_ = made;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

namespace {

// Everything a test can leave behind in the process, back as a fresh process has it: ctest runs
// each test alone, but a folder's test program runs them all in one process, and no test may see
// what an earlier one left. Each holder of process-wide state owns its reset.
void resetProcessState() {
  // Nothing an earlier test scheduled fires in this one's time.
  platform::MainLoop::main().cancelTimers();
  // The app's screens first: they hold observers, services and the user.
  AppDelegate::reset();
  MainControllerV2::resetShared();
  StudyViewControllerV2::resetShared();
  ui::Window::resetAll();
  ui::StatusBar::reset();
  ui::AlertView::resetAll();
  ui::ActionSheet::resetAll();
  ui::CustomAlertDialog::resetAll();
  ui::Hud::resetRecords();
  ui::Keyboard::reset();
  ui::Animator::reset();
  ui::ImageLoader::setShared(nullptr);
  ui::ImagePickerController::reset();
  ui::PhotoBrowser::reset();
  ui::WebView::resetScripts();
  ui::ScriptPageEngine::resetModules();
  ui::ReadingEvaluationEngine::resetAttachments();
  RNMoviePlayViewMng::sharedInstance().reset();
  BrowserScreen::setMaker(nullptr);
  ToastHook::install(nullptr);
  MsgClientMng::resetShared();
  // The user, the store and the app's registries.
  LoginedUser::forgetCurrent();
  ObjectStore::shared().close();
  CacheUtils::sharedInstance().evictAll();
  AppHooks::reset();
  AsyncUtil::reset();
  HubDetails::reset();
  DudOzUtils::reset();
  NetworkState::setNetworkEnabled(true);  // as at start
  // The platform's services, back to their defaults.
  platform::Application::reset();
  platform::Analytics::reset();
  platform::CallJournal::reset();
  // The share kit is not reset here: a test installs its recording kit as a member
  // (test::InstalledFake), before SetUp runs, and that member puts the default back.
  platform::PhotoAlbum::reset();
  platform::AudioPlayer::reset();
  platform::AudioRecorder::reset();
  platform::PushService::setShared(nullptr);
  platform::VersionChecker::setShared(nullptr);
  platform::ScriptEngine::setShared(nullptr);
  platform::TutoringKit::setShared(nullptr);
  platform::MessageComposer::setShared(nullptr);
  platform::ImageCache::setShared(nullptr);
}

}  // namespace

void Fixture::SetUp() {
  resetProcessState();
  platform::Sandbox::current().setRoot(temp_.path() / "app");
  platform::Device::reset();
  loop().useManualClock();
  platform::Config::shared().clearOverrides();
}

void Fixture::TearDown() { loop().poll(); }

}  // namespace ql::test
