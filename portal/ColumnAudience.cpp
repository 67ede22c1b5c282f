/*
 * Decides whether a portal column is shown to the current user. A visitor (no user) sees only
 * columns not placed at kLoggedInPlace. A logged-in user needs a column at that place, an author
 * of "-1" or the user's owner type, a grade or section match, and a region match. Grade and
 * section codes become names through gradeName and sectionName and are compared with the column's
 * "、"-separated content. Regions are found as substrings of the column's source. isActivityFor
 * skips the place test and uses the CityRequired form.
 */
#include "portal/ColumnAudience.h"

#include <algorithm>
#include <array>

#include "foundation/StringUtils.h"
#include "foundation/Validators.h"
#include "store/ColumnDao.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

std::vector<std::string> parts(const std::optional<std::string>& text, const char* separator) {
  // When split gives no value the result is an empty list, so callers loop over it without a
  // check.
  return StringUtils::split(text, std::string(separator)).value_or(std::vector<std::string>{});
}

// Owner type ("-1" for everybody), grade or section, and region in the given form.
bool isForOwner(const LoginedUser& user, const ColumnItem& column, ColumnAudience::Region form) {
  const std::string author = column.sourceAuthor.value_or("");
  // "-1" admits every owner type; any other author must equal the user's owner type exactly.
  if (author != "-1" && author != user.ownerType.value_or("")) return false;
  return ColumnAudience::isRightGrade(user, column.content) &&
         ColumnAudience::regionMatches(user, column.source, form);
}

}  // namespace

std::string ColumnAudience::gradeName(int code) {
  static const std::array<const char*, 3> kindergarten = {"幼小", "幼中", "幼大"};
  static const std::array<const char*, 16> school = {"小一", "小二", "小三", "小四", "小五", "小六",
                                                     "初一", "初二", "初三", "高一", "高二", "高三",
                                                     "大一", "大二", "大三", "大四"};
  // Kindergarten codes -5..-3 map to indices 0..2: -4 + 5 = 1 gives "幼中".
  if (code >= -5 && code <= -3) return kindergarten[code + 5];
  // School codes are one-based: 7 - 1 = 6 gives "初一", and 16 gives "大四".
  if (code >= 1 && code <= 16) return school[code - 1];
  return "其他";
}

std::string ColumnAudience::sectionName(int code) {
  static const std::array<const char*, 4> sections = {"幼儿园", "小学", "中学", "高校"};
  if (code >= 1 && code <= 4) return sections[code - 1];
  return "其他";
}

bool ColumnAudience::isRightGrade(const LoginedUser& user,
                                  const std::optional<std::string>& content) {
  // Parents are matched by grade codes and everyone else by school section, so a student without
  // sections fails here even for a blank target.
  const auto& codes = user.isParent() ? user.gradeNum : user.schoolSection;
  if (Validators::isEmpty(codes)) return false;
  // Blank codes are rejected before a blank target is accepted, so a user with no codes matches
  // nothing.
  if (Validators::isEmpty(content)) return true;
  if (!user.isParent() && !user.isTeacher()) return false;
  const auto targets = parts(content, "、");
  for (const auto& code : parts(codes, ",")) {
    // Codes read as the platform reads a number from text: no digits reads 0.
    const int value = ColumnDao::typeValue(code);
    // Example: a parent with codes "1,7" against "小一、初三": 1 names "小一", which is in the list, so
    // the loop returns true on the first code.
    const std::string name = user.isParent() ? gradeName(value) : sectionName(value);
    if (std::find(targets.begin(), targets.end(), name) != targets.end()) return true;
  }
  return false;
}

bool ColumnAudience::isForVisitor(const ColumnItem& column) {
  return column.channerPlace != kLoggedInPlace;
}

bool ColumnAudience::regionMatches(const LoginedUser& user,
                                   const std::optional<std::string>& source, Region form) {
  const std::string region = user.regionId.value_or("");
  const std::string targets = source.value_or("");
  if (form == Region::Full) {
    if (Validators::isEmpty(user.regionId)) return false;
    // The whole region id must appear in the source: "430102" is found in "43010243" but not in
    // "4301".
    return Validators::isEmpty(source) || targets.find(region) != std::string::npos;
  }
  // In the City form a blank source passes before the length check, so a user without a region
  // still matches.
  if (form == Region::City && Validators::isEmpty(source)) return true;
  // Region ids are ASCII digits: four bytes are the city's four characters.
  if (region.size() < 4) return false;
  // Only the first four characters are sought: "430102" gives "4301", which is found in
  // "4302,4301".
  return Validators::isEmpty(source) || targets.find(region.substr(0, 4)) != std::string::npos;
}

bool ColumnAudience::isMeantFor(const std::shared_ptr<LoginedUser>& user, const ColumnItem& column,
                                Region form) {
  if (!user) return isForVisitor(column);
  // A logged-in user never sees columns placed for visitors.
  if (column.channerPlace != kLoggedInPlace) return false;
  return isForOwner(*user, column, form);
}

bool ColumnAudience::isActivityFor(const LoginedUser& user, const ColumnItem& column) {
  return isForOwner(user, column, Region::CityRequired);
}

}  // namespace ql
