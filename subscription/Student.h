#pragma once
// The order form's state: the student, school, class, package and parent that the order form and
// its pickers (school search, tariff list) collect while the user moves between them. The screens
// share one record by reference, so it is always held by std::shared_ptr. Unset texts read as "".
#include <cstdint>
#include <optional>
#include <string>

namespace ql {

struct Student {
  std::optional<std::string> studentId;  // carried, never filled by a screen
  std::optional<std::string> name;
  std::optional<int64_t> sex;  // carried, never filled by a screen; the form works with sexDesc
  std::optional<std::string> sexDesc;
  std::optional<std::string> schoolId;  // absent differs from every school
  std::optional<std::string> schoolName;
  std::optional<std::string> classId;
  std::optional<std::string> className;
  std::optional<int64_t> serviceId;  // cleared (absent) when the school changes
  std::optional<std::string> serviceCode;
  std::optional<std::string> serviceName;
  std::optional<std::string> parentPhone;  // empty: a look-up record, not an order form's state
  std::optional<std::string> parentName;
};

}  // namespace ql
