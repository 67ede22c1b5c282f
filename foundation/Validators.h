#pragma once
// Emptiness, truth and format tests that callers branch on everywhere. A JSON null counts as
// absent. The five format patterns are kept exactly as the service defines them, quirks included,
// and must match the whole text (ICU regular expressions). Stateless and thread safe.
#include <optional>
#include <string>

#include "platform/JsonFwd.h"

namespace ql {

class Validators {
 public:
  // Absent, or empty after StringUtils::trim.
  static bool isEmpty(const std::optional<std::string>& text);
  static bool isNotEmpty(const std::optional<std::string>& text) { return !isEmpty(text); }
  // Only absent (null) counts; an empty text or list does not.
  static bool isEmptyObj(const Json& value);
  static bool isEmptyArray(const Json& list);
  static bool isEmptyDictionary(const Json& dict);
  // The server's truth convention: the text form is exactly "true" or "1".
  static bool isTure(const Json& value);

  static bool isEmail(const std::optional<std::string>& text);
  static bool isMobilePhone(const std::optional<std::string>& text);
  static bool isChinaYuanlian(const std::optional<std::string>& text);
  static bool isChinaTelecom(const std::optional<std::string>& text);
  static bool isChinaUnicom(const std::optional<std::string>& text);

  static constexpr const char* kEmailPattern = R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})";
  static constexpr const char* kMobilePattern = R"(^((13[0-9])|(15[^4,\D])|(18[0,0-9]))\d{8}$)";
  static constexpr const char* kYuanlianPattern =
      R"(^(1(3[4-9]|4[7]|5[012789]|7[8]|8[23478])\d{8})|(0001\d{8})$)";
  static constexpr const char* kTelecomPattern =
      R"(^(?!00|015|013)(0\d{9,11})|(0003\d{8})|(1(33|53|77|89|80|81)\d{8}))";
  static constexpr const char* kUnicomPattern = R"(^(1(3[0-2]|5[56]|7[6]|8[56])\d{8})|(0002\d{8}))";
};

}  // namespace ql
