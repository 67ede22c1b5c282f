/*
 * Offers an update link in an alert when the remote versions list names a version above the
 * installed one. The foreground observer reaches checkIfDue, which records the check time in the
 * standard settings and calls checkNow at most once per period. checkNow fetches the list, picks
 * its highest entry with newestListed and compares it through isNewer, both working on
 * dot-separated numbers.
 */
#include "platform/services/VersionChecker.h"

#include <fmt/format.h>

#include "platform/http/HttpTransport.h"
#include "platform/log/Log.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/services/Application.h"
#include "platform/services/CallJournal.h"
#include "platform/services/InstalledService.h"
#include "platform/services/PropertyList.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Alert.h"

namespace ql::platform {
namespace {

// Splits on dots and reads each field with strtoll: "3.10" gives 3 and 10, while an empty text
// gives 0, and "3." gives 3 and 0.
std::vector<long long> parts(const std::string& version) {
  std::vector<long long> out;
  size_t start = 0;
  while (start <= version.size()) {
    const size_t dot = version.find('.', start);
    const std::string field =
        version.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    out.push_back(std::strtoll(field.c_str(), nullptr, 10));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return out;
}

bool looksLikeVersion(const std::string& text) {
  // Keys or texts with any other character, such as "v2" or "beta", are not considered.
  return !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos;
}

}  // namespace

VersionChecker& VersionChecker::shared() { return InstalledService<VersionChecker>::get(); }

void VersionChecker::setShared(std::shared_ptr<VersionChecker> checker) {
  InstalledService<VersionChecker>::set(std::move(checker));
}

void VersionChecker::configure(const Settings& settings) { settings_ = settings; }

void VersionChecker::observeForeground() {
  if (observing_) return;
  observing_ = true;
  // The checker lives for the process, as its observer does.
  static auto* token = new ObserverToken();
  *token = NotificationCenter::defaultCenter().addObserver(
      Application::kWillEnterForegroundNotification,
      [](const Notification&) { shared().applicationWillEnterForeground(); });
}

void VersionChecker::applicationWillEnterForeground() {
  if (Application::shared().applicationState() != ApplicationState::Background) return;
  checkIfDue();
  if (foregroundHook) foregroundHook();
}

void VersionChecker::checkIfDue() {
  auto& store = platform::Settings::standard();
  const auto now = MainLoop::main().now();
  if (auto last = store.date(kLastCheckKey)) {
    const double since = std::chrono::duration<double>(now - *last).count();
    // A stored date later than now counts as due; with the 86400 s period, a check 3600 s ago
    // returns here.
    if (since >= 0 && since < kCheckPeriodSeconds) return;
  }
  // The time is stored before the fetch, so a failed fetch still counts as that day's check.
  store.setDate(kLastCheckKey, now);
  checkNow();
}

void VersionChecker::checkNow(std::function<void(std::optional<std::string>)> done) {
  if (settings_.versionsListUrl.empty()) {
    if (done) done(std::nullopt);
    return;
  }
  HttpRequestData request;
  request.url = settings_.versionsListUrl;
  request.timeoutSeconds = 30;
  // The response handler works on this copy, so a configure call during the fetch does not change
  // its answer.
  const Settings settings = settings_;
  HttpTransport::shared().send(std::move(request), [settings, done](HttpResponse response) {
    std::optional<std::string> newer;
    if (response.transportOk() && response.status >= 200 && response.status <= 299) {
      if (auto list = PropertyList::parse(response.body)) {
        auto newest = newestListed(*list);
        if (newest && isNewer(*newest, settings.appVersion)) newer = newest;
      } else {
        QL_LOGI("versions list unreadable");
      }
    } else {
      QL_LOGI("versions list not fetched ({})", response.status);
    }
    if (newer) {
      auto alert = ui::AlertView::make(kAlertTitle, fmt::format(kAlertMessage, *newer), nullptr,
                                       std::string(kLaterButton), {kUpdateButton});
      const std::string link = settings.updateUrl;
      alert->onClick = [link, cancel = alert->cancelButtonIndex()](int index) {
        if (index != cancel) Application::shared().openURL(link);
      };
      alert->show();
    }
    if (done) done(newer);
  });
}

std::optional<std::string> VersionChecker::newestListed(const Json& list) {
  std::optional<std::string> best;
  auto consider = [&best](const std::string& v) {
    // Only a strictly newer version replaces the best, so of equal ones such as "2.0" and "2" the
    // first one seen stays.
    if (looksLikeVersion(v) && (!best || isNewer(v, *best))) best = v;
  };
  if (list.is_object()) {
    for (const auto& [key, value] : list.items()) consider(key);
  } else if (list.is_array()) {
    for (const auto& v : list) {
      if (v.is_string()) consider(v.get<std::string>());
    }
  }
  return best;
}

bool VersionChecker::isNewer(const std::string& candidate, const std::string& installed) {
  auto a = parts(candidate), b = parts(installed);
  const size_t n = std::max(a.size(), b.size());
  a.resize(n, 0);
  b.resize(n, 0);
  // After padding with zeros, the vectors compare element by element: "3.10" against "3.9" is 3,10
  // > 3,9, and "1.0" against "1" is equal, so not newer.
  return a > b;
}

void RecordingVersionChecker::configure(const Settings& settings) {
  CallJournal::record("versionChecker.configure");
  VersionChecker::configure(settings);
}

void RecordingVersionChecker::checkIfDue() {
  CallJournal::record("versionChecker.checkIfDue");
  // Neither stores the check time nor fetches anything.
  ++dueChecks;
}

}  // namespace ql::platform
