#pragma once
// The message server's own fragments (0x5000): cutting a PDU whose body is 10240 bytes or more
// into fragments, sending them in any order, duplicated or with a wrong digest or length, and
// rebuilding what the client splits with the server's own length and digest checks.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testpeer/Wire.h"

namespace ql::peer {

constexpr size_t kFragmentSize = 10240;

// One fragment: the unsplit PDU's sequence, index, count, the unsplit body's length and command,
// the digest (on the wire only for index 0), and its slice of the body.
struct Fragment {
  Sequence sequence{};
  int32_t index = 0;
  int32_t num = 0;
  int32_t originalLength = 0;
  uint32_t originalCommand = 0;
  std::string md5;  // 32 lower-case hex characters; written only for index 0
  std::string body;
};

// The fragments of a whole PDU in index order: body / 10240 + 1 of them (an exact multiple ends
// with an empty one). None when the body is shorter than 10240 bytes or there is no header.
std::vector<Fragment> cutIntoFragments(std::string_view whole);
std::string buildFragment(const Fragment& f);
// None when it is not a complete, well-formed fragment PDU.
std::optional<Fragment> parseFragment(std::string_view whole);

// How a split PDU goes out.
struct SplitPlan {
  std::vector<size_t> order;       // fragment indexes in sending order, repeats allowed; empty: all
  std::optional<std::string> md5;  // replaces the digest on fragment 0
  int32_t lengthDelta = 0;         // added to the announced unsplit length on every fragment
};
// The fragment PDUs of `whole` as the plan says; `whole` itself when it goes out unsplit.
std::vector<std::string> splitForSend(std::string_view whole, const SplitPlan& plan = {});

// Rebuilds split PDUs. The rebuilt PDU keeps the fragments' sequence, so an answer to it carries
// the sequence the client matches on. Entries are removed once rebuilt or refused.
class FragmentAssembler {
 public:
  enum class Status { Pending, Complete, BadLength, BadDigest, Refused };
  struct Result {
    Status status = Status::Pending;
    std::string whole;   // Complete: header (original command, fragments' sequence) and body
    std::string reason;  // the rest: why, in sizes and numbers
  };
  // Largest unsplit body accepted; more fragments than it needs are refused.
  static constexpr int32_t kMaxOriginalLength = 16 * 1024 * 1024;

  Result add(const Fragment& f);
  size_t openEntries() const { return entries_.size(); }

 private:
  struct Entry {
    int32_t num = 0, originalLength = 0;
    uint32_t originalCommand = 0;
    std::map<int32_t, Fragment> fragments;
  };
  std::map<Sequence, Entry> entries_;
};

}  // namespace ql::peer
