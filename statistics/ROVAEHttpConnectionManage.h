#pragma once
// The statistics component's requests: the batch upload to the collector, and plain form and query
// requests, sent through the platform's HTTP transport with the app's configured CA bundle (not
// the app server's client: no base joining, toasts or reply rules of its own). Every key and value
// is percent-encoded. Completions run on the main loop.
#include <functional>
#include <string>

#include "platform/JsonFwd.h"
#include "statistics/ROVAEResponseRes.h"

namespace ql {

class ROVAEHttpConnectionManage {
 public:
  using Completion = std::function<void(ROVAEResponseRes)>;

  static constexpr const char* kUploadPath = "/statistic/log/userBehaviorBatch";
  static constexpr double kTimeoutSeconds = 30;

  // POSTs "operArray=" + the batch as compact sorted JSON, percent-encoded, to the configured
  // collector.
  static void postStatisticsWithEvents(const Json& batch, Completion completion);
  // POST to base + path with the body "k=v&..." (dictionary order, last "&" dropped). An empty
  // reply is an unreadable-reply error.
  static void post(const std::string& base, const std::string& path, const Json& params,
                   Completion completion);
  // GET of the address with "k=v&" appended per parameter and the last character dropped (the
  // address ends in "?"). A blank reply reads as defaultResponseString().
  static void get(const std::string& address, const Json& params, Completion completion);
  static std::string defaultResponseString() { return "{}"; }

  // The collector's base address from the configuration ("statisticsCollector").
  static std::string collectorBase();
  // "k=v&" for every parameter, both percent-encoded.
  static std::string encodePairs(const Json& params);
};

}  // namespace ql
