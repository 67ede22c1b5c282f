// Who a portal column is meant for: one table over users and columns, and the page's choice of
// banners and alert picture from the store.
#include "portal/ColumnAudience.h"

#include <gtest/gtest.h>

#include "store/LoginedUser.h"

namespace ql {
namespace {

// Builds a test user. The cases name owner type "3" users parents, "2" teachers and "1" students.
// The region defaults to "430102".
std::shared_ptr<LoginedUser> user(const char* ownerType, const char* grades, const char* sections,
                                  std::optional<std::string> region = "430102") {
  auto u = std::make_shared<LoginedUser>();
  u->ownerType = ownerType;
  u->gradeNum = grades;
  u->schoolSection = sections;
  u->regionId = std::move(region);
  return u;
}

// Builds a test column. The source defaults to blank, which passes every region form except
// CityRequired with a short or missing region.
ColumnItem column(int place, const char* author, const char* content, const char* source = "") {
  ColumnItem c;
  c.channerPlace = place;
  c.sourceAuthor = author;
  c.content = content;
  c.source = source;
  return c;
}

TEST(ColumnAudience, TheTestOverUsersAndColumns) {
  using R = ColumnAudience::Region;
  // Codes 1 and 7 name "小一" and "初一", so the first case matches through "小一". Code 8 names "初二",
  // which is not in the list.
  const auto parent17 = user("3", "1,7", "");
  const auto parent8 = user("3", "8", "");
  const auto teacher = user("2", "", "2");
  const auto student = user("1", "", "2");
  const auto noGrades = user("3", "", "");
  const auto noRegion = user("3", "1", "", std::nullopt);
  // The form matters only for logged-in users: a visitor's result depends on the place alone. So
  // "place 12 / visitor" passes with author "3", content "小学" and source "99".
  struct Case {
    const char* name;
    std::shared_ptr<LoginedUser> who;  // none: a visitor
    ColumnItem c;
    R form;
    bool meant;
  } cases[] = {
      {"parent 1,7 / 小一、初三", parent17, column(11, "-1", "小一、初三"), R::Full, true},
      {"parent 8 / 小一、初三", parent8, column(11, "-1", "小一、初三"), R::Full, false},
      {"teacher 2 / 小学", teacher, column(11, "-1", "小学"), R::Full, true},
      {"teacher 2 / 小一", teacher, column(11, "-1", "小一"), R::Full, false},
      {"student / named", student, column(11, "-1", "小学"), R::Full, false},
      {"student / all", student, column(11, "-1", ""), R::Full, true},
      {"no grades / all", noGrades, column(11, "-1", ""), R::Full, false},
      {"author 3 / parent", parent17, column(11, "3", ""), R::Full, true},
      {"author 3 / teacher", teacher, column(11, "3", ""), R::Full, false},
      {"author -1 / teacher", teacher, column(11, "-1", ""), R::Full, true},
      {"place 12 / user", parent17, column(12, "-1", ""), R::Full, false},
      {"place 11 / visitor", nullptr, column(11, "-1", ""), R::Full, false},
      {"place 12 / visitor", nullptr, column(12, "3", "小学", "99"), R::Full, true},
      {"city prefix, full form", parent17, column(11, "-1", "", "4301"), R::Full, false},
      {"city prefix, city form", parent17, column(11, "-1", "", "4301"), R::City, true},
      {"whole id, full form", parent17, column(11, "-1", "", "43010243"), R::Full, true},
      {"no region, full, blank source", noRegion, column(11, "-1", ""), R::Full, false},
      {"no region, city, blank source", noRegion, column(11, "-1", ""), R::City, true},
      {"no region, city, a source", noRegion, column(11, "-1", "", "4301"), R::City, false},
  };
  // "city prefix, full form" fails because "430102" is absent from "4301", while the City form
  // finds "4301". "no region, city, a source" fails the four-character rule.
  for (const auto& c : cases) {
    // Labels any failure with the case's name, so a broken row in the table can be found.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ColumnAudience::isMeantFor(c.who, c.c, c.form), c.meant);
  }
  // Boundaries of the two ranges: -5 is the first kindergarten year, 16 the last school year, and
  // 0 falls in the gap between them.
  EXPECT_EQ(ColumnAudience::gradeName(-5), "幼小");
  EXPECT_EQ(ColumnAudience::gradeName(16), "大四");
  EXPECT_EQ(ColumnAudience::gradeName(0), "其他");
  // Four is the last section; five is past the table.
  EXPECT_EQ(ColumnAudience::sectionName(4), "高校");
  EXPECT_EQ(ColumnAudience::sectionName(5), "其他");
}

// The activity tab's form: the place is not asked, and a user needs a city even when the
// activity names none.
TEST(ColumnAudience, TheActivityTabsForm) {
  // These cases carry no form, because isActivityFor always applies CityRequired and never looks
  // at the place.
  struct Case {
    const char* name;
    std::shared_ptr<LoginedUser> who;
    ColumnItem c;
    bool meant;
  } cases[] = {
      {"any place", user("3", "1", ""), column(12, "-1", "", ""), true},
      {"the user's city among several", user("3", "1", ""), column(0, "-1", "", "4302,4301"), true},
      {"another city", user("3", "1", ""), column(0, "-1", "", "4302"), false},
      {"no region, no source", user("3", "1", "", std::nullopt), column(0, "-1", "", ""), false},
      {"a two-character region", user("3", "1", "", "43"), column(0, "-1", "", ""), false},
      {"another owner type", user("3", "1", ""), column(0, "2", "", ""), false},
      {"a teacher by section", user("2", "", "2"), column(0, "-1", "小学", "4301"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case dereferences its user, so every row must supply one.
    EXPECT_EQ(ColumnAudience::isActivityFor(*c.who, c.c), c.meant);
  }
}

}  // namespace
}  // namespace ql
