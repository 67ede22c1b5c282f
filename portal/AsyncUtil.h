#pragma once
// The portal's background job runner: code asks for a job by its number and goes on; the job runs
// later on the main loop, jobs in the order asked, never inline, so the requester's own code
// always finishes first. Codes: 0 album re-upload, 1 circle upload (no action), 2 banners and
// pictures, 3 re-validation of the stored login, 4 column list, 5 banner clicks, 6 column click
// counts, 7 the daily login record. Jobs are silent: their results reach the screens through the
// store, the in-memory cache, the settings and the notifications "refresh_banner_list" and
// "refresh_column_list". Main loop only, except `sharedInstance` and `perform`.
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/JsonFwd.h"
#include "store/ClassAlbumItem.h"

namespace ql {

class AsyncUtil {
 public:
  // Made once, from any thread; holds no state.
  static AsyncUtil& sharedInstance();
  // Posts the job and returns at once. The object is ignored by every job.
  void perform(int code);
  void perform(int code, std::any object);

  // Uploads one album entry's files (the album's one upload routine) and hands its flag and
  // reply to the completion unchanged.
  using UploadCompletion = std::function<void(bool success, std::optional<Json> reply)>;
  void uploadClassAlbumFiles(const ClassAlbumItem& entry, UploadCompletion completion);
  // The second half of job 4: marks the types for refresh, fetches them and replaces their rows.
  void updateColumnList(const std::vector<std::string>& types);

  // The banner carousel's record of a tap: the title appended to the user's banner-click list,
  // which job 5 uploads once it holds `kBannerClickBatch` titles.
  using BannerClicks = std::vector<std::string>;
  static void addBannerClick(const std::string& userId, const std::string& title);
  static BannerClicks bannerClicks(const std::string& userId);

  // Job 4's rule: a type is stale when both publish times are present and differ, when there is
  // no local time, or when the row counts differ. `type2TimeArray` is the server's list of
  // {"type", "time", "num"}; the result keeps the order of `types`, each type once.
  static std::vector<std::string> staleTypes(const std::vector<std::string>& types,
                                             const std::map<std::string, std::string>& localTimes,
                                             const std::map<std::string, std::string>& localCounts,
                                             const Json& type2TimeArray);
  // Job 7's settings key: "addOpenAppJf_" + the local Gregorian date + "_" + the account id.
  static std::string loginRecordKey(const std::string& accountId);

  // Tests: what a job does when it runs (empty: the job's own work).
  using Runner = std::function<void(int code, const std::any& object)>;
  static void setRunner(Runner runner);
  // No runner and no login record awaiting its reply, as at process start (tests).
  static void reset();

  static constexpr int kAlbumUpload = 0;
  static constexpr int kBanners = 2;
  static constexpr int kRevalidateLogin = 3;
  static constexpr int kColumnList = 4;
  static constexpr int kBannerClicks = 5;
  static constexpr int kClickCounts = 6;
  static constexpr int kLoginRecord = 7;
  static constexpr size_t kBannerClickBatch = 5;
  static constexpr const char* kRefreshBannerList = "refresh_banner_list";
  static constexpr const char* kRefreshColumnList = "refresh_column_list";
  // The home column types job 4 keeps fresh, in the order it asks for them.
  static const std::vector<std::string>& columnListTypes();

 private:
  AsyncUtil() = default;
  static void run(int code, const std::any& object);

  void performClassAlbumUploadAction();
  void performColumnSetUpAction();
  void performSyncUserInfoAction();
  void performColumnListAction();
  void performBannerClickAction();
  void performClickCountAction();
  void performAddOpenAppJfAction();
};

}  // namespace ql
