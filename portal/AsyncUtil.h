#pragma once
// The portal's background job runner: code asks for a job by its number and goes on; the job runs
// later on the main loop, jobs in the order asked. Codes: 0 album re-upload, 1 circle upload,
// 2 banners and start-up pictures, 3 re-validation of the stored login, 4 column list, 5 banner
// clicks, 6 column click counts, 7 the daily login record. Only job 3 does its work yet; the
// others name themselves in a DEBUG line until the portal's data lands. Main loop only.
#include <any>
#include <functional>

namespace ql {

class AsyncUtil {
 public:
  static AsyncUtil& sharedInstance();
  // Posts the job and returns at once.
  void perform(int code);
  void perform(int code, std::any object);

  // Tests: what a job does when it runs (empty: the job's own work).
  using Runner = std::function<void(int code, const std::any& object)>;
  static void setRunner(Runner runner);

  static constexpr int kRevalidateLogin = 3;

 private:
  static void run(int code, const std::any& object);
};

}  // namespace ql
