#pragma once
// Who a portal column is meant for: the place, owner type, grade or school-section names and
// region codes a column carries, tested against the current user. Pages share these tests; the
// activity tab adds its own region form.
#include <memory>
#include <string>

#include "store/ColumnItem.h"

namespace ql {

class LoginedUser;

class ColumnAudience {
 public:
  static constexpr int kLoggedInPlace = 11;

  // -5..-3 kindergarten years, 1..16 school years, anything else "其他".
  static std::string gradeName(int code);
  // 1 "幼儿园", 2 "小学", 3 "中学", 4 "高校", anything else "其他".
  static std::string sectionName(int code);

  // A parent's grade codes, else the school sections, against "、"-separated target names.
  // Blank codes never match; a blank `content` matches everyone else; a student never matches
  // a named target.
  static bool isRightGrade(const LoginedUser& user, const std::optional<std::string>& content);
  // A visitor sees what is not placed for logged-in users.
  static bool isForVisitor(const ColumnItem& column);

  enum class Region { Full, City, CityRequired };
  // Full: the user has a region id and `source` is blank or holds it. City: `source` is blank,
  // or the user's id has at least four characters and `source` holds its first four.
  // CityRequired: the user's id has at least four characters, and `source` is blank or holds its
  // first four.
  static bool regionMatches(const LoginedUser& user, const std::optional<std::string>& source,
                            Region form);
  // The whole test: a visitor's when `user` is none, else place, owner type, grade and region.
  static bool isMeantFor(const std::shared_ptr<LoginedUser>& user, const ColumnItem& column,
                         Region form);
  // The activity tab's form for a logged-in user: owner type, grade and the city the user must
  // have; the place is not tested (the list was asked for the user's place).
  static bool isActivityFor(const LoginedUser& user, const ColumnItem& column);
};

}  // namespace ql
