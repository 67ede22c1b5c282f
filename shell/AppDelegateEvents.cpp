// What the platform tells the app after the launch: push registration, tapped pushes and local
// notifications, opened links, the lifecycle events and the message server's kick.
#include "account/RegisterViewController.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "msgclient/MsgClientMng.h"
#include "msgclient/MsgNotice.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"
#include "platform/media/MoviePlayer.h"
#include "platform/services/PushService.h"
#include "platform/ui/Alert.h"
#include "shell/AppDelegate.h"
#include "shell/HotPatchManager.h"
#include "shell/MainControllerV2.h"
#include "store/LoginedUser.h"
#include "store/ObjectStore.h"
#include "web/ShareUtils.h"

namespace ql {
namespace {

// The key names of a payload, for log lines that must not carry its values.
std::string keyNames(const Json& payload) {
  std::string out;
  if (!payload.is_object()) return out;
  // Joins the keys with commas in the payload's iteration order; for example,
  // {"aps":…,"pushType":…} gives "aps,pushType". A non-object payload gives an empty string.
  for (const auto& [key, value] : payload.items()) out += (out.empty() ? "" : ",") + key;
  return out;
}

}  // namespace

void AppDelegate::didRegisterUserNotificationSettings(unsigned) {
  // The granted types are ignored, and remote registration is requested on every callback. The
  // token then arrives in didRegisterForRemoteNotificationsWithDeviceToken.
  platform::Application::shared().registerForRemoteNotifications();
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const std::string& token) {
  auto& push = platform::PushService::shared();
  push.registerDeviceToken(token);
  // The channel is bound only after the token is registered. The callback just logs the error
  // text, or "ok" when there is none.
  push.bindChannel([](const std::optional<std::string>& error) {
    QL_LOGD("push channel bound: {}", error ? *error : std::string("ok"));
  });
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(const std::string& error) {
  QL_LOGD("DeviceToken 获取失败，原因：{}", error);
}

void AppDelegate::didReceiveRemoteNotification(const Json& payload) {
  platform::PushService::shared().handleNotification(payload);
  // The push service sees every payload, but the open-app notification is posted only when the app
  // is Inactive or Background. A push that arrives while the app is active therefore opens
  // nothing.
  if (platform::Application::shared().applicationState() != platform::ApplicationState::Active) {
    // A non-object payload is replaced by an empty object so openType can be set. For example,
    // {"pushType":"WECHAT"} is posted as {"pushType":"WECHAT","openType":"push"}.
    Json opened = payload.is_object() ? payload : Json::object();
    opened["openType"] = "push";
    TavuAppUtils::postNotificationName(MainControllerV2::kOpenAppNotification, opened);
  }
  QL_LOGD("收到推送啦：{}", keyNames(payload));
}

void AppDelegate::didReceiveLocalNotification(const platform::LocalNotification&) {
  // Unlike remote pushes, only Background is skipped here. Active and Inactive both post the same
  // fixed payload, whatever the notification holds.
  if (platform::Application::shared().applicationState() ==
      platform::ApplicationState::Background) {
    return;
  }
  TavuAppUtils::postNotificationName(MainControllerV2::kOpenAppNotification,
                                     Json{{"pushType", "WECHAT"}, {"openType", "push"}});
}

bool AppDelegate::handleOpenURL(const std::string& url) {
  return ShareUtils::shareShareUtils().handleOpenURL(url);
}

bool AppDelegate::openURL(const std::string& url, const std::string& sourceApplication,
                          const Json& annotation) {
  QL_LOGD("absoluteString of openURL = {}", platform::LogMask::url(url));
  // Links from the configured weibo client return the share utility's own answer. The annotation
  // is passed only as a flag saying whether one was present.
  if (sourceApplication == platform::Config::shared().string("weiboBundleIdentifier")) {
    return ShareUtils::shareShareUtils().handleOpenURL(url, sourceApplication,
                                                       !annotation.is_null());
  }
  // A link that does not parse yields an empty object, which is then handled like a link without a
  // module.
  Json params = StringUtils::parametersWithSeparator("=", "&", url).value_or(Json::object());
  const bool hasModule = params.is_object() && params.contains("module");
  // The order of the checks matters. A visitor's link without a module shows the login screen and
  // posts nothing. closeRegister is checked next, so it reaches the register screen for users and
  // visitors alike, without openType. Any other link, including a module link from a visitor, is
  // posted with openType "openUrl".
  if (!hasModule && !LoginedUser::isLogined()) {
    MainControllerV2::showLoginScreen();
  } else if (StringUtils::memberText(params, "module") ==
             std::optional<std::string>("closeRegister")) {
    TavuAppUtils::postNotificationName(RegisterViewController::kFinishNotification, params);
  } else {
    params["openType"] = "openUrl";
    TavuAppUtils::postNotificationName(MainControllerV2::kOpenAppNotification, params);
  }
  // Every non-weibo link reports itself as handled, even when only the login screen opened.
  return true;
}

void AppDelegate::applicationWillEnterForeground() {
  // The version checker's hook follows on the same event (it observes the platform's notice).
  HotPatchManager::updatePatchScript();
}

void AppDelegate::applicationDidBecomeActive() {
  TavuAppUtils::postNotificationName(MainControllerV2::kBecomeActiveNotification);
  TavuAppUtils::postNotificationName(kShowBottomAdvertisement);
}

void AppDelegate::applicationDidEnterBackground() {
  // These notices are posted in this order, followed by the movie player's finish notice.
  for (const char* name : {"endRecord", "finishRecordVideo", "modifyExCpUsage"}) {
    TavuAppUtils::postNotificationName(name);
  }
  platform::postNotification(platform::kMoviePlayerPlaybackDidFinishNotification);
  QL_LOGD("我现在在后台了，别来烦我了");
}

void AppDelegate::applicationWillTerminate() {
  TavuAppUtils::postNotificationName("modifyExCpUsage");
  ObjectStore::shared().close();
}

void AppDelegate::onReceiveUserQuitNotification(const platform::Notification& notification) {
  const MsgNotice* notice = MsgNotice::from(notification.object);
  // Only a notice whose extinfo reads as the integer 1 is acted on. Any other notification object,
  // or any other extinfo, is ignored.
  if (!notice || StringUtils::toInteger(notice->values.value("extinfo", Json())) != 1) return;
  auto& manager = MsgClientMng::sharedMsgClientMng();
  manager.disConnect();
  // Before the logout: the unbinding asks for a logged-in user first.
  manager.unBindPushInfo();
  TavuAppUtils::postNotificationName(MainControllerV2::kKickNotification);
  auto alert = ui::AlertView::make(kKickAlertTitle, "", nullptr, std::string("确定"));
  // The tag lets code that inspects alerts tell the kick alert apart from others.
  alert->tag = kKickAlertTag;
  alert->show();
}

}  // namespace ql
