#pragma once
// A partner page's usage record, kept the same way by both in-app browsers: one record added each
// time the browser appears with a partner id, closed when it disappears or the app leaves the
// foreground. The id is forgotten before each add, so a failed add closes nothing (and never an
// older record). An add answered after its appearance ended, or after the browser is gone,
// closes the record it names at once: nobody else can. Main loop only.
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
  // closes its record at once, so each record is closed exactly once.
  void closeOnce();
  const std::optional<std::string>& cpUsageId() const { return cpUsageId_; }

 private:
  // One appearance's add: the reply reads it to know whether the appearance ended meanwhile.
  struct Appearance {
    bool ended = false;
  };
  std::optional<std::string> cpUsageId_;
  std::shared_ptr<Appearance> appearance_;
};

}  // namespace ql
