/*
 * Helpers for the store: a blank-text test by Unicode class, UTC day bounds and offsets rounded to
 * seconds, random hex names, and file paths confined to the sandbox's Documents folder.
 * plainComponents first splits a relative path into plain names. resolveConfined then resolves
 * symlinks in the folder and the parent and rejects any result outside Documents. The delete
 * functions act on such a resolved path and remove a final symlink itself, not its target.
 */
#include "store/StoreFiles.h"

#include <openssl/rand.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

#include "platform/sandbox/Sandbox.h"

namespace ql::store_detail {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

namespace {

bool isTrimmed(UChar32 c) {
  // Besides the Unicode space, line and paragraph separators, the controls from tab to carriage
  // return and NEL count as blank.
  if (c == 0x09 || (c >= 0x0A && c <= 0x0D) || c == 0x85) return true;
  auto type = u_charType(c);
  return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// True when `inner` is `outer` or lies below it, compared component by component.
bool within(const fs::path& outer, const fs::path& inner) {
  auto o = outer.begin();
  auto i = inner.begin();
  // Walks the components of outer; inner must match each one and may go on after them.
  for (; o != outer.end(); ++o, ++i) {
    if (i == inner.end() || *o != *i) return false;
  }
  return true;
}

}  // namespace

bool isBlank(const std::optional<std::string>& text) {
  if (!text) return true;
  const auto* s = reinterpret_cast<const uint8_t*>(text->data());
  int32_t length = static_cast<int32_t>(text->size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    // An invalid UTF-8 sequence gives a negative c, so malformed text is never blank.
    if (c < 0 || !isTrimmed(c)) return false;
  }
  return true;
}

TimePoint beginTimeByDate(TimePoint date) {
  constexpr int64_t kDay = 86'400'000;
  int64_t ms = std::chrono::duration_cast<milliseconds>(date.time_since_epoch()).count();
  // Rounds toward minus infinity: ms = -1 gives day -1 and so -86400000, where plain division
  // would give 0.
  int64_t day = ms / kDay - ((ms % kDay) < 0 ? 1 : 0);
  return TimePoint(milliseconds(day * kDay));
}

// The last millisecond of the same UTC day.
TimePoint endTimeByDate(TimePoint date) { return beginTimeByDate(date) + milliseconds(86'399'999); }

TimePoint addUTCTime(TimePoint date, double seconds) {
  // The fraction of a second in date is dropped before adding: 10.7 s plus 1.5 s gives 11.5 s.
  auto whole = std::chrono::floor<std::chrono::seconds>(date);
  return whole +
         std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(seconds));
}

std::string randomHexName() {
  unsigned char bytes[16];
  // A failed random source yields an empty name.
  if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::optional<std::vector<std::string>> plainComponents(std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return std::nullopt;
  if (relative.find('\0') != std::string_view::npos) return std::nullopt;
  if (relative.find(':') != std::string_view::npos) return std::nullopt;  // a scheme or a drive
  std::vector<std::string> names;
  size_t start = 0;
  for (;;) {
    size_t slash = relative.find('/', start);
    std::string_view name = relative.substr(start, slash - start);
    // Empty names also reject doubled and trailing slashes, as in a//b or a/.
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    names.emplace_back(name);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return names;
}

std::optional<fs::path> resolveConfined(const std::vector<std::string>& folder,
                                        const std::vector<std::string>& relative) {
  if (relative.empty()) return std::nullopt;
  for (const auto* list : {&folder, &relative}) {
    for (const auto& name : *list) {
      if (name.empty() || name == "." || name == ".." ||
          name.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
        return std::nullopt;
      }
    }
  }
  std::error_code ec;
  // Canonical forms resolve symlinks, so a link that points out of Documents is caught by within.
  fs::path documents = fs::canonical(platform::Sandbox::current().documents(), ec);
  if (ec) return std::nullopt;
  fs::path base = documents;
  for (const auto& name : folder) base /= name;
  fs::path realBase = fs::canonical(base, ec);
  if (ec || !within(documents, realBase)) return std::nullopt;
  fs::path parent = base;
  // All names but the last must exist; the last is left unresolved, so it may be absent or a link.
  for (size_t i = 0; i + 1 < relative.size(); ++i) parent /= relative[i];
  fs::path realParent = fs::canonical(parent, ec);
  if (ec || !within(realBase, realParent)) return std::nullopt;
  return realParent / relative.back();
}

bool deleteConfinedFile(const fs::path& resolved) {
  std::error_code ec;
  auto status = fs::symlink_status(resolved, ec);
  if (ec) return false;
  // Folders and other kinds of entry are refused.
  if (!fs::is_regular_file(status) && !fs::is_symlink(status)) return false;
  return fs::remove(resolved, ec) && !ec;
}

bool deleteConfinedFolder(const fs::path& resolved) {
  std::error_code ec;
  auto status = fs::symlink_status(resolved, ec);
  if (ec) return false;
  // A link to a folder is unlinked, and the folder is not emptied.
  if (fs::is_symlink(status)) return fs::remove(resolved, ec) && !ec;
  if (!fs::is_directory(status)) return false;
  // Removing zero entries counts as failure.
  return fs::remove_all(resolved, ec) > 0 && !ec;
}

}  // namespace ql::store_detail
