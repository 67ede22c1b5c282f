#pragma once
// The address book from the application server: four tasks on BaseTask that share one reply
// parser, the map they build (class name → contact records, in the server's order, plus the
// user's class groups under "班级群组"), the pinyin form of names, and the one choice of task,
// flags and parameters by screen and role that the contacts screen and the plain address list
// both use.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/BaseTask.h"
#include "store/MsgGroupItem.h"
#include "store/UserItem.h"

namespace ql {

class LoginedUser;

// One tab of the address book: a class's contact records, or the class groups.
struct AddressTab {
  std::vector<UserItem> users;
  std::vector<MsgGroupItem> groups;
  bool isGroupTab = false;
};

// Insertion-ordered: the tabs follow the server's class order, the group entry last.
class AddressBook {
 public:
  static constexpr const char* kClassGroupKey = "班级群组";

  const std::vector<std::pair<std::string, AddressTab>>& tabs() const { return tabs_; }
  std::vector<std::string> names() const;
  const AddressTab* find(const std::string& name) const;
  AddressTab* find(const std::string& name);
  // The tab of that name, made at the end on first use.
  AddressTab& tab(const std::string& name);
  void erase(const std::string& name);

 private:
  std::vector<std::pair<std::string, AddressTab>> tabs_;
};

class AddressBookTask : public BaseTask {
 public:
  enum class Kind {
    AllParentAndColleague,
    ClassmateParentAndTeacher,
    CourseTeacher,
    TeacherByParent
  };

  explicit AddressBookTask(Kind kind) : kind_(kind) {}
  Kind kind() const { return kind_; }
  bool needClassGroup = false;
  bool needInviteInfo = false;

  std::string returnSubUrl() const override;
  // {isSuccess, message, obj = AddressBook} on "success" exactly "1"; else {false, message}.
  std::optional<TaskResult> onResult(const Json& reply) override;

  static constexpr const char* kTeachersClass = "任课教师";
  static constexpr const char* kMalformedText = "通讯录数据格式错误";

 private:
  bool readsInvite() const;
  bool readsSubject() const;
  bool addsClassGroups() const;
  Kind kind_;
};

class GetAllParentAndColleagueTask : public AddressBookTask {
 public:
  GetAllParentAndColleagueTask() : AddressBookTask(Kind::AllParentAndColleague) {}
};
class GetClassmateParentAndTeacherTask : public AddressBookTask {
 public:
  GetClassmateParentAndTeacherTask() : AddressBookTask(Kind::ClassmateParentAndTeacher) {}
};
class GetCourseTeacherTask : public AddressBookTask {
 public:
  GetCourseTeacherTask() : AddressBookTask(Kind::CourseTeacher) {}
};
class GetAllTeacherByParentTask : public AddressBookTask {
 public:
  GetAllTeacherByParentTask() : AddressBookTask(Kind::TeacherByParent) {}
};

// Which screen asks.
enum class AddressBookScreen { Contacts, AddressList };

struct AddressBookRequest {
  std::shared_ptr<AddressBookTask> task;
  std::vector<std::pair<std::string, std::string>> params;  // in order
};
// The task, its flags and the screen's parameters for the user's role; `inviteMode` is the
// contacts screen's show type 4.
AddressBookRequest addressBookRequest(AddressBookScreen screen, bool inviteMode,
                                      const LoginedUser& user);

// Each character with a reading becomes its first reading without tones ("ü" as "v"), lower
// case, no separator; every other character stays as it is. "" for a missing name.
std::string getNamePinyin(const std::optional<std::string>& name);

}  // namespace ql
