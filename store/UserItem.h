#pragma once
// A person: the user cache's record, also the person model of the contact lists and the
// recipient chooser (which fill the fields the cache does not keep).
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace ql {

struct UserItem {
  std::optional<std::chrono::system_clock::time_point> updateTime;
  std::optional<std::string> extInfo;
  std::optional<std::string> userId;
  std::optional<std::string> name;
  std::optional<std::string> username;
  int32_t ownerType = 0;                 // 1 student, 2 teacher, 3 parent
  std::optional<std::string> accountId;  // the cache's key
  std::optional<std::string> headIcon;
  // Not stored.
  std::optional<std::string> phone;
  int32_t sex = 0;
  std::optional<std::string> classId;
  std::optional<std::string> className;
  std::optional<std::string> subject;
  std::optional<std::string> password;  // never stored: secrets stay out of the store
  std::optional<std::string> pinyin;
  bool isInvited = false;
  bool isOpenUser = false;
};

// A class, as every class list of the system carries it.
struct Clazz {
  std::optional<std::string> gradeId;
  std::optional<std::string> classId;
  std::optional<std::string> className;
  std::optional<std::string> classCode;
};

struct Teacher {
  std::optional<std::string> name;
  std::optional<std::string> teacherId;
};

}  // namespace ql
