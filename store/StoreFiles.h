#pragma once
// Small helpers the store needs from the utility layer: blank texts, UTC day bounds, random folder
// names and deletions confined to a folder of the documents folder. Each is shaped like its
// general utility counterpart so that one can take its place.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ql::store_detail {

using TimePoint = std::chrono::system_clock::time_point;

// Absent, or empty once white space, line breaks and U+2006 are trimmed.
bool isBlank(const std::optional<std::string>& text);

// First (.000) and last (.999) millisecond of the UTC day holding `date`.
TimePoint beginTimeByDate(TimePoint date);
TimePoint endTimeByDate(TimePoint date);
// Drops the fraction of a second, then adds `seconds`.
TimePoint addUTCTime(TimePoint date, double seconds);

// 32 lower-case hex digits from the system's random generator.
std::string randomHexName();

// The components of a relative path when it is a plain one: not empty, not absolute, no scheme,
// no NUL, no empty, "." or ".." component. Otherwise none.
std::optional<std::vector<std::string>> plainComponents(std::string_view relative);

// Resolves `relative` (plain components) inside "<Documents>/<folder>". The folder itself, any
// escape and any symbolic link on the way that leads out of the folder give none. The last
// component is not followed, so a link there is what a deletion removes.
std::optional<std::filesystem::path> resolveConfined(const std::vector<std::string>& folder,
                                                     const std::vector<std::string>& relative);

// Removes a regular file or a symbolic link (the link itself); never a folder.
bool deleteConfinedFile(const std::filesystem::path& resolved);
// Removes a folder with everything in it (links inside are removed, not followed), or a link
// standing where the folder was.
bool deleteConfinedFolder(const std::filesystem::path& resolved);

}  // namespace ql::store_detail
