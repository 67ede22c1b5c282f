#pragma once
// The portal's column requests to the application server: column lists by type, a page of hot
// topics, the latest publish time and the click counts per type, one click on a column, the
// partner list of the study page and the start and end of a partner usage record. Each call
// builds its own request and hands the HTTP client's completion to the caller unchanged; callers
// test "success" themselves. Holds no state: make one per call.
//
// Address-style queries keep their parameter order, each key and value percent-encoded on its
// own, so a "&", "=" or "#" inside a value cannot change the request. "securyKey" on the two
// signed form requests is the server's checksum over the parameters, not an authentication: it
// is only as safe as the transport (https, with TLS verification on).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "foundation/BaseTask.h"
#include "foundation/HttpRequest.h"
#include "platform/JsonFwd.h"

namespace ql {

class ColumnTask : public BaseTask {
 public:
  using Callback = HttpRequest::Completion;
  using Text = std::optional<std::string>;

  // `types` is a list of column type codes given as texts or numbers; anything else is empty.
  void getColumnListByTypes(const Json& types, int num, Callback callback);
  void getColumnList1414(int pageSize, uint64_t pageIndex, Callback callback);
  void getLastestPublishTime(const Json& types, Callback callback);
  void getClickedCount(const Json& types, Callback callback);
  // Asks the click counts of `types` and writes them into the stored columns; `stored` runs
  // after an accepted reply was written.
  void updateStoredClickCounts(const Json& types, std::function<void()> stored = {});
  // Fire and forget, on the background pool; a blank id sends nothing.
  void addClickedCount(const Text& columnId);
  void getLbFeeServiceList(const Text& accountId, Callback callback);
  // Without a stored record or with a blank cpId: (false, none) at once and nothing sent. An
  // absent page tag is "study". Only a completed exchange calls back: a transport failure calls
  // nothing, as every caller acts on success only.
  void addCPClickCount(const Text& cpId, const Text& appPage, Callback allback);
  // Fire and forget, on the background pool; needs an id and a stored record.
  void modifyExCpUsageId(const Text& usageId);

  // The text of a type list: the elements' text forms joined with ",".
  static std::string typesText(const Json& types);
  // The region sent with column lists: the user's, else the configured default, cut to its
  // first four characters (a shorter one whole).
  static std::string regionPrefix(const Text& regionId);

  static constexpr const char* kColumnsPath = "/column/getColumnsV2.htm";
  static constexpr const char* kColumnsByPagePath = "/column/getColumnsByPage.htm";
  static constexpr const char* kPublishTimePath = "/column/getColumnsPublishTime.htm";
  static constexpr const char* kClickedCountPath = "/column/getColumnClickedCount.htm";
  static constexpr const char* kAddClickPath = "/column/uploadAddedClickCount.htm";
  static constexpr const char* kPartnerListPath = "/extend/getExThirdPartCpList.htm";
  static constexpr const char* kAddUsagePath = "/extend/addExCpUsage.htm";
  static constexpr const char* kModifyUsagePath = "/extend/modifyExCpUsage.htm";
  static constexpr const char* kDefaultAppPage = "study";
};

}  // namespace ql
