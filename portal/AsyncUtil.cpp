#include "portal/AsyncUtil.h"

#include <memory>
#include <mutex>

#include "account/LoginTask.h"
#include "album/ClassAlbumUtils.h"
#include "foundation/DateUtils.h"
#include "foundation/ServerReply.h"
#include "foundation/SimpleTask.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"
#include "platform/settings/Settings.h"
#include "store/CacheKeys.h"
#include "store/CacheUtils.h"
#include "store/ClassAlbumDao.h"
#include "store/LoginedUser.h"
#include "store/ObjectStore.h"

namespace ql {
namespace {

AsyncUtil::Runner& runner() {
  static auto* r = new AsyncUtil::Runner();
  return *r;
}

// Job 7 waits for its reply before a second run may send: one day never sends two records.
bool& loginRecordPending() {
  static bool pending = false;
  return pending;
}

}  // namespace

AsyncUtil& AsyncUtil::sharedInstance() {
  static std::once_flag once;
  static AsyncUtil* instance = nullptr;
  platform::dispatchOnce(once, [] { instance = new AsyncUtil(); });
  return *instance;
}

void AsyncUtil::setRunner(Runner r) { runner() = std::move(r); }

void AsyncUtil::reset() {
  runner() = nullptr;
  loginRecordPending() = false;
}

void AsyncUtil::perform(int code) { perform(code, std::any()); }

void AsyncUtil::perform(int code, std::any object) {
  platform::dispatchMain([code, object = std::move(object)] { run(code, object); });
}

void AsyncUtil::run(int code, const std::any& object) {
  if (runner()) {
    runner()(code, object);
    return;
  }
  auto& self = sharedInstance();
  const bool needsStore =
      code == kAlbumUpload || code == kBanners || code == kColumnList || code == kClickCounts;
  if (needsStore && !ObjectStore::shared().isOpen()) {
    // Asked for while the app ends (or before the store opened): nothing to keep fresh.
    QL_LOGD("background job {} skipped: the store is not open", code);
    return;
  }
  switch (code) {
    case kAlbumUpload:
      return self.performClassAlbumUploadAction();
    case kBanners:
      return self.performColumnSetUpAction();
    case kRevalidateLogin:
      return self.performSyncUserInfoAction();
    case kColumnList:
      return self.performColumnListAction();
    case kBannerClicks:
      return self.performBannerClickAction();
    case kClickCounts:
      return self.performClickCountAction();
    case kLoginRecord:
      return self.performAddOpenAppJfAction();
    default:
      // 1 (circle upload) and anything above 7: nobody asks for them and there is no action.
      QL_LOGD("background job {} has no action", code);
  }
}

// --- job 0: album re-upload ------------------------------------------------------------------

void AsyncUtil::uploadClassAlbumFiles(const ClassAlbumItem& entry, UploadCompletion completion) {
  ClassAlbumUtils::uploadClassAlbumFiles(entry, std::move(completion));
}

void AsyncUtil::performClassAlbumUploadAction() {
  auto user = LoginedUser::getLoginedUser();
  if (!user) return;
  const auto userId = user->userId;
  const auto now = platform::MainLoop::main().now();
  for (const auto& entry : ClassAlbumDao::loadResendList(userId, now)) {
    // The one upload routine knows what this process is sending: never the same entry twice.
    if (ClassAlbumUtils::isUploading(entry.uuid.value_or(""))) continue;
    ClassAlbumDao::updateStatus(userId, entry.uuid, ClassAlbumItem::kUploading);
    uploadClassAlbumFiles(entry, [userId, uuid = entry.uuid](bool ok, std::optional<Json> reply) {
      ClassAlbumDao::updateStatus(
          userId, uuid,
          ServerReply::accepted(ok, reply) ? ClassAlbumItem::kOnServer : ClassAlbumItem::kFailed);
    });
  }
}

// --- job 3: re-validation ----------------------------------------------------------------------

void AsyncUtil::performSyncUserInfoAction() {
  std::make_shared<LoginTask>()->doSyncLoginedUserInfo();
}

// --- job 5: banner clicks ----------------------------------------------------------------------

void AsyncUtil::addBannerClick(const std::string& userId, const std::string& title) {
  BannerClicks clicks = bannerClicks(userId);
  clicks.push_back(title);
  CacheUtils::sharedInstance().put(CacheKeys::bannerClick(userId), std::move(clicks));
}

AsyncUtil::BannerClicks AsyncUtil::bannerClicks(const std::string& userId) {
  std::any held = CacheUtils::sharedInstance().get(CacheKeys::bannerClick(userId));
  if (const auto* clicks = std::any_cast<BannerClicks>(&held)) return *clicks;
  return {};
}

void AsyncUtil::performBannerClickAction() {
  auto user = LoginedUser::getLoginedUser();
  if (!user) return;
  const std::string userId = user->userId.value_or("");
  const BannerClicks clicks = bannerClicks(userId);
  if (clicks.size() < kBannerClickBatch) return;
  const size_t sent = clicks.size();
  std::make_shared<SimpleTask>()->uploadBannerMining(
      clicks, [userId, sent](bool ok, std::optional<Json> reply) {
        // Only an accepted upload takes the titles it carried; titles tapped meanwhile stay,
        // and a refused or failed upload keeps them all for the next run.
        if (!ServerReply::accepted(ok, reply)) return;
        BannerClicks now = bannerClicks(userId);
        now.erase(now.begin(),
                  now.begin() + static_cast<std::ptrdiff_t>(std::min(sent, now.size())));
        CacheUtils::sharedInstance().put(CacheKeys::bannerClick(userId), std::move(now));
      });
}

// --- job 7: the daily login record -------------------------------------------------------------

std::string AsyncUtil::loginRecordKey(const std::string& accountId) {
  // The calendar year ("yyyy"), not the week-based one, and one key per account.
  return "addOpenAppJf_" + DateUtils::date2StringByLocalFormat(DateUtils::now(), "yyyy-MM-dd") +
         "_" + accountId;
}

void AsyncUtil::performAddOpenAppJfAction() {
  if (!LoginedUser::isLogined() || loginRecordPending()) return;
  const std::string key = loginRecordKey(LoginedUser::getLoginedUser()->accountId.value_or(""));
  QL_LOGI("添加登陆积分key：{}", key);
  if (platform::Settings::standard().contains(key)) return;
  loginRecordPending() = true;
  std::make_shared<LoginTask>()->doLoginLog([key](bool ok, std::optional<Json> reply) {
    loginRecordPending() = false;
    // The flag goes under the key of the account that was sent, whoever is current now.
    if (ServerReply::accepted(ok, reply)) platform::Settings::standard().setBool(key, true);
  });
}

}  // namespace ql
