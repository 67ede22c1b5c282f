#pragma once
// A partner page's usage record, kept the same way by both in-app browsers: one record added each
// time the browser appears with a partner id, closed when it disappears or the app leaves the
// foreground. The id is forgotten before each add, so a failed add closes nothing (and never an
// older record). Main loop only.
#include <memory>
#include <optional>
#include <string>

namespace ql {

class CpUsageRecorder : public std::enable_shared_from_this<CpUsageRecorder> {
 public:
  // Adds a record for the partner page (`appPage` absent: the server's "study").
  void addCPClickCount(const std::optional<std::string>& cpId,
                       const std::optional<std::string>& appPage);
  // Closes the record held, if any.
  void modifyExCpUsageIndex();
  // Ends this appearance's record: closes it once and forgets it; an add answered after this
  // (and before the next add) closes its record at once, so each record is closed exactly once.
  void closeOnce();
  const std::optional<std::string>& cpUsageId() const { return cpUsageId_; }

 private:
  std::optional<std::string> cpUsageId_;
  uint64_t generation_ = 0;
  bool ended_ = false;
};

}  // namespace ql
