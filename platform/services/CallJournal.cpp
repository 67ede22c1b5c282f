/*
 * Keeps a single process-wide journal, off and empty at first, that record() appends to only while
 * it is enabled. entries() returns a copy, so later records do not change a list already read.
 */
#include "platform/services/CallJournal.h"

namespace ql::platform {
namespace {

struct Journal {
  bool enabled = false;
  std::vector<std::string> entries;
};

Journal& journal() {
  static auto* j = new Journal();
  return *j;
}

}  // namespace

void CallJournal::setEnabled(bool enabled) { journal().enabled = enabled; }
// Restores the default state, disabled with no entries.
void CallJournal::reset() { journal() = Journal(); }
bool CallJournal::enabled() { return journal().enabled; }
void CallJournal::record(const std::string& entry) {
  if (journal().enabled) journal().entries.push_back(entry);
}
std::vector<std::string> CallJournal::entries() { return journal().entries; }
void CallJournal::clear() { journal().entries.clear(); }

}  // namespace ql::platform
