/*
 * Tests the address-book sources from end to end. It checks the pinyin table of getNamePinyin and
 * the task, path, ordered parameters and flags that addressBookRequest picks for each screen and
 * role, sending each request to the test peer. It checks the demo school's teacher book in server
 * order with the class groups last, and a table of replies fed straight to onResult with no
 * network. It also checks the letter sections and search of sectionAddressTab. Before each test
 * the fixture opens the store, turns the network on and logs in a teacher; afterwards it forgets
 * the user and closes the store.
 */
#include "contacts/AddressBookSources.h"

#include <gtest/gtest.h>

#include "contacts/AddressBookSections.h"
#include "foundation/NetworkState.h"
#include "platform/Json.h"
#include "store/LoginedUser.h"
#include "store/MsgGroupDao.h"
#include "store/MsgGroupMemberDao.h"
#include "store/ObjectStore.h"
#include "testing/PeerFixture.h"
#include "testpeer/DemoSchool.h"

namespace ql {
namespace {

// The cases cover tone-free readings with "ü" as "v", Latin letters and digits kept as they are,
// two-character surnames, punctuation kept, and both an empty and a missing name giving "".
TEST(AddressBookPinyinTest, Table) {
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {"吕小明", "lvxiaoming"},   {"Tom李", "Tomli"}, {"3班王", "3banwang"},
      {"欧阳娜娜", "ouyangnana"}, {"女儿", "nver"},   {"ABC abc", "ABC abc"},
      {"王-芳!", "wang-fang!"},   {"", ""},           {std::nullopt, ""},
  };
  for (const auto& [name, pinyin] : cases) {
    // A missing name is printed as "(none)" so that a failing case can still be told apart.
    EXPECT_EQ(getNamePinyin(name), pinyin) << name.value_or("(none)");
  }
}

class AddressBookTest : public test::PeerFixture {
 protected:
  void SetUp() override {
    PeerFixture::SetUp();
    // Both the tasks and the DAO calls below need the store, so a failure to open stops the test
    // here.
    ASSERT_TRUE(ObjectStore::shared().open());
    // Network state is static, so each test sets it again rather than inherit whatever an earlier
    // test left.
    NetworkState::setNetworkEnabled(true);
    // Role "2" is the teacher role in these cases; "3" is a parent and "1" a student.
    login(peer::kWangId, "2");
  }
  void TearDown() override {
    // Clears the current user so the next test starts with nobody logged in.
    LoginedUser::forgetCurrent();
    ObjectStore::shared().close();
    PeerFixture::TearDown();
  }
  // Returns the user it made current so that a test can change its fields afterwards, as the flag
  // test does with isCourseChargeTeacher.
  static std::shared_ptr<LoginedUser> login(const std::string& account, const std::string& role) {
    auto user = std::make_shared<LoginedUser>();
    user->accountId = account;
    user->ownerType = role;
    // These two string fields become the isClassChargeTeacherStr and isCourseChargeTeacherStr
    // parameters in the teacher cases.
    user->isClassChargeTeacher = "true";
    user->isCourseChargeTeacher = "false";
    LoginedUser::setLoginedUser(user);
    return user;
  }
  // The result's obj holds an AddressBook by value; any_cast throws bad_any_cast on anything else,
  // which fails the test.
  static AddressBook bookOf(const TaskResult& r) { return std::any_cast<AddressBook>(r.obj); }
};

TEST_F(AddressBookTest, EachScreenAndRoleAsksItsTaskWithItsParameters) {
  using P = std::vector<std::pair<std::string, std::string>>;
  // The two parameters that login's fields give a teacher, in the order the request lists them.
  const P flags{{"isClassChargeTeacherStr", "true"}, {"isCourseChargeTeacherStr", "false"}};
  // Teachers get the flags; on the contacts screen they also get isInvite "0" or "1", and
  // needInviteInfo only in invite mode. Parents on the contacts screen send needInviteInfo in
  // invite mode and nothing else, and only the teacher contacts cases ask for class groups.
  struct Case {
    const char* name;
    AddressBookScreen screen;
    bool invite;
    std::string account, role, path;
    P params;
    bool classGroup, inviteInfo;
  } cases[] = {
      {"contacts invite teacher",
       AddressBookScreen::Contacts,
       true,
       peer::kWangId,
       "2",
       "/address/getAllParentAndColleagueIOS.htm",
       {flags[0], flags[1], {"isInvite", "1"}, {"needInviteInfo", "1"}},
       true,
       true},
      {"contacts teacher",
       AddressBookScreen::Contacts,
       false,
       peer::kWangId,
       "2",
       "/address/getAllParentAndColleagueIOS.htm",
       {flags[0], flags[1], {"isInvite", "0"}},
       true,
       false},
      {"contacts invite parent",
       AddressBookScreen::Contacts,
       true,
       peer::kZhangId,
       "3",
       "/address/getClassmateParentAndTeacherIOS.htm",
       {{"needInviteInfo", "1"}},
       false,
       true},
      {"contacts parent",
       AddressBookScreen::Contacts,
       false,
       peer::kZhangId,
       "3",
       "/address/getClassmateParentAndTeacherIOS.htm",
       {},
       false,
       false},
      {"list teacher", AddressBookScreen::AddressList, false, peer::kWangId, "2",
       "/address/getAllParentAndColleagueIOS.htm", flags, false, false},
      {"list student",
       AddressBookScreen::AddressList,
       false,
       peer::kZhangId,
       "1",
       "/address/getCourseTeacher.htm",
       {},
       false,
       false},
      {"list parent",
       AddressBookScreen::AddressList,
       false,
       peer::kZhangId,
       "3",
       "/address/getAllTeacherByParent.htm",
       {},
       false,
       false},
  };
  for (const auto& c : cases) {
    // Logging in per case makes the role and account apply both to the chosen request and to the
    // accountId the server receives.
    auto user = login(c.account, c.role);
    auto request = addressBookRequest(c.screen, c.invite, *user);
    ASSERT_TRUE(request.task) << c.name;
    EXPECT_EQ(request.task->returnSubUrl(), c.path) << c.name;
    EXPECT_EQ(request.params, c.params) << c.name;
    EXPECT_EQ(request.task->needClassGroup, c.classGroup) << c.name;
    EXPECT_EQ(request.task->needInviteInfo, c.inviteInfo) << c.name;
    // excute takes Json, so the ordered pairs become an object here; their order was already
    // checked on request.params.
    Json params = Json::object();
    for (const auto& [k, v] : request.params) params[k] = v;
    std::optional<TaskResult> outcome;
    // Counting first means each case must add exactly one request to its path, even when earlier
    // cases used the same path.
    const size_t before = http().requestsTo(c.path).size();
    // The failure callback stores a default TaskResult when it gets none, so runUntil stops on
    // either outcome and isSuccess decides.
    request.task->excute(
        params, [&](const TaskResult& r) { outcome = r; },
        [&](const std::optional<TaskResult>& r) { outcome = r.value_or(TaskResult{}); });
    ASSERT_TRUE(runUntil([&] { return outcome.has_value(); })) << c.name;
    EXPECT_TRUE(outcome->isSuccess) << c.name;
    auto sent = http().requestsTo(c.path);
    ASSERT_EQ(sent.size(), before + 1) << c.name;
    // The peer checks each request's signature and records whether it accepted it.
    EXPECT_EQ(sent.back().signature, peer::SignatureOutcome::Accepted) << c.name;
    for (const auto& [k, v] : c.params) EXPECT_EQ(sent.back().param(k), v) << c.name << " " << k;
    // accountId reaches the server even though it is not among request.params, so it is added when
    // the request is sent.
    EXPECT_EQ(sent.back().param("accountId"), c.account) << c.name;
  }
  // A flag missing from the record leaves its parameter out.
  auto user = login(peer::kWangId, "2");
  // With the course flag missing, the address-list request for a teacher keeps only the class
  // flag.
  user->isCourseChargeTeacher.reset();
  auto request = addressBookRequest(AddressBookScreen::AddressList, false, *user);
  EXPECT_EQ(request.params, (P{flags[0]}));
}

TEST_F(AddressBookTest, TheDemoSchoolsTeacherBookFollowsTheServerOrderWithTheGroupsLast) {
  // A stored class group of type 1 with Wang as a member is expected to come back under "班级群组".
  MsgGroupItem group;
  group.uuid = "g3010100000000000000000000000001";
  group.name = "三年级(1)班";
  group.type = 1;
  MsgGroupDao::addOrModifyGroup(group);
  MsgGroupMemberItem member;
  member.groupId = group.uuid;
  member.accountId = peer::kWangId;
  MsgGroupMemberDao::addOrModifyGroupMember(member);
  // Contacts in invite mode for a teacher: both needClassGroup and needInviteInfo are set.
  auto request =
      addressBookRequest(AddressBookScreen::Contacts, true, *LoginedUser::getLoginedUser());
  Json params = Json::object();
  for (const auto& [k, v] : request.params) params[k] = v;
  std::optional<TaskResult> outcome;
  request.task->excute(
      params, [&](const TaskResult& r) { outcome = r; },
      [&](const std::optional<TaskResult>& r) { outcome = r.value_or(TaskResult{}); });
  ASSERT_TRUE(runUntil([&] { return outcome.has_value(); }));
  ASSERT_TRUE(outcome->isSuccess);
  const auto book = bookOf(*outcome);
  // The classes follow the demo server's order, "同事" comes after them, and the group entry is
  // added last.
  EXPECT_EQ(book.names(),
            (std::vector<std::string>{"三年级(1)班", "三年级(2)班", "同事", "班级群组"}));
  const auto& first = book.find("三年级(1)班")->users;
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first[0].name, "张伟");
  // The pinyin is derived from the name while parsing, not taken from the reply.
  EXPECT_EQ(first[0].pinyin, "zhangwei");
  EXPECT_EQ(first[0].ownerType, 3);
  EXPECT_EQ(first[0].classId, "30101");
  // isInvited is read only because this request wants invite info.
  EXPECT_TRUE(first[0].isInvited);
  EXPECT_FALSE(first[1].isInvited);
  const auto* groups = book.find("班级群组");
  // Only the one group stored above appears, matched by uuid.
  ASSERT_EQ(groups->groups.size(), 1u);
  EXPECT_EQ(groups->groups[0].uuid, group.uuid);
}

// Replies go straight to onResult. "success" must be exactly the string "1": "true", a missing key
// and the number 1 all fail. With no class list, ClassmateParentAndTeacher still adds the group
// tab while AllParentAndColleague without needClassGroup adds none. A class named "班级群组" gives way
// to the group tab only when groups are wanted.
TEST_F(AddressBookTest, RepliesTable) {
  using K = AddressBookTask::Kind;
  // A minimal user object with id, name and accountId built from the name, and extra fields merged
  // over it.
  auto user = [](const char* name, Json extra = Json::object()) {
    Json u{
        {"id", std::string("u-") + name}, {"name", name}, {"accountId", "a-" + std::string(name)}};
    u.update(extra);
    return u;
  };
  // A null name leaves the className key out entirely.
  auto clazz = [](Json name, Json users) {
    Json c{{"classId", "c"}, {"objectUserList", std::move(users)}};
    if (!name.is_null()) c["className"] = std::move(name);
    return c;
  };
  struct Case {
    const char* name;
    K kind;
    bool classGroup, inviteInfo;
    Json reply;
    bool success;
    std::vector<std::string> tabs;
    std::function<void(const AddressBook&)> check = nullptr;
  } cases[] = {
      {"success true",
       K::ClassmateParentAndTeacher,
       false,
       false,
       Json{{"success", "true"}, {"message", "m"}},
       false,
       {}},
      {"success missing", K::CourseTeacher, false, false, Json{{"message", "m"}}, false, {}},
      {"success as number", K::CourseTeacher, false, false, Json{{"success", 1}}, false, {}},
      {"no classes, group entry",
       K::ClassmateParentAndTeacher,
       false,
       false,
       Json{{"success", "1"}},
       true,
       {"班级群组"}},
      {"no classes, no group entry",
       K::AllParentAndColleague,
       false,
       false,
       Json{{"success", "1"}},
       true,
       {}},
      {"class list not a list",
       K::CourseTeacher,
       false,
       false,
       Json{{"success", "1"}, {"objectClassList", "x"}},
       false,
       {}},
      {"class without users",
       K::CourseTeacher,
       false,
       false,
       Json{{"success", "1"},
            {"objectClassList", Json::array({Json{{"classId", "1"}, {"className", "一班"}}})}},
       true,
       {"一班"},
       [](const AddressBook& b) { EXPECT_TRUE(b.find("一班")->users.empty()); }},
      {"invited read",
       K::AllParentAndColleague,
       false,
       true,
       Json{{"success", "1"},
            {"objectClassList",
             Json::array({clazz("一班", Json::array({user("甲", {{"isInvited", 1}}),
                                                     user("乙", {{"isInvited", "1"}})}))})}},
       true,
       {"一班"},
       [](const AddressBook& b) {
         // The number 1 marks a user as invited, while the string "1" does not.
         EXPECT_TRUE(b.find("一班")->users[0].isInvited);
         EXPECT_FALSE(b.find("一班")->users[1].isInvited);
       }},
      {"invited not read",
       K::AllParentAndColleague,
       false,
       false,
       Json{{"success", "1"},
            {"objectClassList",
             Json::array({clazz("一班", Json::array({user("甲", {{"isInvited", 1}})}))})}},
       true,
       {"一班"},
       [](const AddressBook& b) { EXPECT_FALSE(b.find("一班")->users[0].isInvited); }},
      {"subject in teachers' class only",
       K::CourseTeacher,
       false,
       false,
       Json{{"success", "1"},
            {"objectClassList",
             Json::array({clazz("任课教师", Json::array({user("甲", {{"subject", "语文"}})})),
                          clazz("一班", Json::array({user("乙", {{"subject", "数学"}})}))})}},
       true,
       {"任课教师", "一班"},
       [](const AddressBook& b) {
         // The subject is read only for a CourseTeacher task and only in the class named
         // kTeachersClass.
         EXPECT_EQ(b.find("任课教师")->users[0].subject, "语文");
         EXPECT_FALSE(b.find("一班")->users[0].subject);
       }},
      {"subject ignored",
       K::AllParentAndColleague,
       false,
       false,
       Json{{"success", "1"},
            {"objectClassList",
             Json::array({clazz("任课教师", Json::array({user("甲", {{"subject", "语文"}})}))})}},
       true,
       {"任课教师"},
       [](const AddressBook& b) { EXPECT_FALSE(b.find("任课教师")->users[0].subject); }},
      {"owner types",
       K::CourseTeacher,
       false,
       false,
       Json{{"success", "1"},
            {"objectClassList",
             Json::array({clazz(
                 "一班",
                 Json::array({user("甲", {{"ownerType", 2.7}}), user("乙", {{"ownerType", "3"}}),
                              user("丙", {{"ownerType", "2abc"}}), user("丁")}))})}},
       true,
       {"一班"},
       [](const AddressBook& b) {
         const auto& u = b.find("一班")->users;
         // 2.7 is cut to 2, "3" parses to 3, "2abc" takes its leading 2, and a missing ownerType
         // gives 0.
         EXPECT_EQ(u[0].ownerType, 2);
         EXPECT_EQ(u[1].ownerType, 3);
         EXPECT_EQ(u[2].ownerType, 2);
         EXPECT_EQ(u[3].ownerType, 0);
       }},
      {"same names merged",
       K::CourseTeacher,
       false,
       false,
       Json{
           {"success", "1"},
           {"objectClassList", Json::array({Json{{"classId", "301"},
                                                 {"className", "一班"},
                                                 {"objectUserList", Json::array({user("甲")})}},
                                            clazz("二班", Json::array()),
                                            Json{{"classId", "401"},
                                                 {"className", "一班"},
                                                 {"objectUserList", Json::array({user("乙")})}}})}},
       true,
       {"一班", "二班"},
       [](const AddressBook& b) {
         // A repeated class name merges into the first tab's place and appends users in reply
         // order, each keeping its own classId; "二班" stays second.
         const auto& u = b.find("一班")->users;
         ASSERT_EQ(u.size(), 2u);
         EXPECT_EQ(u[0].classId, "301");
         EXPECT_EQ(u[1].classId, "401");
         EXPECT_EQ(u[1].name, "乙");
       }},
      {"class named like the group tab, with the entry",
       K::AllParentAndColleague,
       true,
       false,
       Json{{"success", "1"},
            {"objectClassList", Json::array({clazz("班级群组", Json::array({user("甲")})),
                                             clazz("一班", Json::array())})}},
       true,
       {"一班", "班级群组"},
       [](const AddressBook& b) { EXPECT_TRUE(b.find("班级群组")->isGroupTab); }},
      {"class named like the group tab, without",
       K::AllParentAndColleague,
       false,
       false,
       Json{{"success", "1"},
            {"objectClassList", Json::array({clazz("班级群组", Json::array({user("甲")}))})}},
       true,
       {"班级群组"},
       [](const AddressBook& b) { EXPECT_EQ(b.find("班级群组")->users.size(), 1u); }},
      {"odd class names and elements",
       K::CourseTeacher,
       false,
       false,
       Json{{"success", "1"},
            {"objectClassList",
             Json::array({clazz(3, Json::array({user("甲"), 5, "x"})),
                          Json{{"classId", "c9"}, {"className", Json::array()}},
                          Json{{"className", nullptr}}, 7,
                          Json{{"classId", "c8"}, {"className", "八班"}, {"objectUserList", 1}}})}},
       true,
       {"3", "c9", "八班"},
       [](const AddressBook& b) {
         // A numeric name 3 becomes "3" and is also set as each user's className. An array name
         // falls back to classId "c9". Entries with neither name nor classId, and non-objects such
         // as 7, are skipped. Users that are not objects are skipped, and a non-list
         // objectUserList gives an empty tab.
         EXPECT_EQ(b.find("3")->users.size(), 1u);
         EXPECT_EQ(b.find("3")->users[0].className, "3");
         EXPECT_TRUE(b.find("八班")->users.empty());
       }},
      {"a user without members",
       K::CourseTeacher,
       false,
       false,
       Json{{"success", "1"},
            {"objectClassList", Json::array({clazz("一班", Json::array({Json::object()}))})}},
       true,
       {"一班"},
       [](const AddressBook& b) {
         // An empty user object still yields a record: no name, empty pinyin, ownerType 0, not
         // invited.
         const auto& u = b.find("一班")->users[0];
         EXPECT_FALSE(u.name);
         EXPECT_EQ(u.pinyin, "");
         EXPECT_EQ(u.ownerType, 0);
         EXPECT_FALSE(u.isInvited);
       }},
  };
  for (const auto& c : cases) {
    // A fresh task per case, so flags from one case cannot leak into the next.
    AddressBookTask task(c.kind);
    task.needClassGroup = c.classGroup;
    task.needInviteInfo = c.inviteInfo;
    auto r = task.onResult(c.reply);
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(r->isSuccess, c.success) << c.name;
    // Failed replies carry no book, so only successes have their tabs checked.
    if (!c.success) continue;
    EXPECT_EQ(bookOf(*r).names(), c.tabs) << c.name;
    if (c.check) c.check(bookOf(*r));
  }
}

// Sections follow the letter of each name's pinyin, with non-letters under "#" first. Users keep
// the tab's order inside a section, which is why "吕小明" comes before "李强". Blank words show
// everything, and search ignores case, matching either the pinyin or the name.
TEST(AddressBookSectionsTest, SearchAndLetters) {
  auto person = [](const char* name) {
    UserItem u;
    u.name = name;
    // Sectioning reads the stored pinyin, so it is filled in as the task fills it.
    u.pinyin = getNamePinyin(u.name);
    return u;
  };
  AddressTab tab;
  for (const char* n : {"王芳", "Anna", "9号家长", "bob", "#井", "吕小明", "李强"})
    tab.users.push_back(person(n));
  struct Case {
    std::string word;
    std::vector<std::string> titles;
    std::vector<std::string> names;  // in section order
  } cases[] = {
      {"", {"#", "A", "B", "L", "W"}, {"9号家长", "#井", "Anna", "bob", "吕小明", "李强", "王芳"}},
      {"   ",
       {"#", "A", "B", "L", "W"},
       {"9号家长", "#井", "Anna", "bob", "吕小明", "李强", "王芳"}},
      {"WANG", {"W"}, {"王芳"}},
      {"lv", {"L"}, {"吕小明"}},
      {"ANNA", {"A"}, {"Anna"}},
      {"号", {"#"}, {"9号家长"}},
      {"zz", {}, {}},
  };
  for (const auto& c : cases) {
    const auto s = sectionAddressTab(tab, c.word);
    EXPECT_EQ(s.indexTitles(), c.titles) << c.word;
    std::vector<std::string> names;
    for (const auto& section : s.sections)
      for (const auto& u : section.users) names.push_back(u.name.value_or(""));
    EXPECT_EQ(names, c.names) << c.word;
  }
  // Group entries match by name only.
  AddressTab groups;
  groups.isGroupTab = true;
  MsgGroupItem g;
  g.name = "三年级(1)班";
  groups.groups.push_back(g);
  // A group's section letter comes from its name's pinyin, "三" giving "S", but search looks only
  // at the name.
  EXPECT_EQ(sectionAddressTab(groups, "三年级").indexTitles(), (std::vector<std::string>{"S"}));
  EXPECT_TRUE(sectionAddressTab(groups, "san").sections.empty());
}

}  // namespace
}  // namespace ql
