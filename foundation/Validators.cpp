/*
 * Answers yes/no questions about text and JSON values for callers that branch on them. The
 * emptiness tests look only at presence and size, and a JSON null counts as absent. Each format
 * test compiles its ICU pattern into a function-local static WholeMatch on its first call and then
 * reuses it. A match must cover the whole text.
 */
#include "foundation/Validators.h"

#include <unicode/regex.h>

#include <memory>

#include "foundation/StringUtils.h"
#include "platform/Json.h"

namespace ql {
namespace {

// Compiled once; a compiled pattern is immutable and may be shared across threads.
class WholeMatch {
 public:
  // A pattern that fails to compile leaves pattern_ empty, so that test then answers false for
  // every input.
  explicit WholeMatch(const char* pattern) {
    UErrorCode status = U_ZERO_ERROR;
    pattern_.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, status));
    if (U_FAILURE(status)) pattern_.reset();
  }
  // matches() is ICU's whole-input match, so even an unanchored pattern such as the email one must
  // span the entire text. An absent text is never a match.
  bool operator()(const std::optional<std::string>& text) const {
    if (!text || !pattern_) return false;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(*text);
    std::unique_ptr<icu::RegexMatcher> m(pattern_->matcher(input, status));
    if (U_FAILURE(status)) return false;
    // A matching error is treated as no match, even if `matched` came back true.
    bool matched = m->matches(status);
    return U_SUCCESS(status) && matched;
  }

 private:
  std::unique_ptr<icu::RegexPattern> pattern_;
};

}  // namespace

// Whitespace-only text counts as empty. For example, "  " trims to "", which gives true.
bool Validators::isEmpty(const std::optional<std::string>& text) {
  if (!text) return true;
  return StringUtils::trim(text)->empty();
}

bool Validators::isEmptyObj(const Json& value) { return value.is_null(); }

// A non-array value that is not null is not empty here. For example, {} gives false, while
// isEmptyDictionary({}) gives true.
bool Validators::isEmptyArray(const Json& list) {
  return list.is_null() || (list.is_array() && list.empty());
}

bool Validators::isEmptyDictionary(const Json& dict) {
  return dict.is_null() || (dict.is_object() && dict.empty());
}

bool Validators::isTure(const Json& value) {
  return StringUtils::toStringTureOrFalse(value) == "true";
}

bool Validators::isEmail(const std::optional<std::string>& text) {
  // The static is built once on the first call. The language makes that construction happen once
  // even when first calls run concurrently.
  static const WholeMatch match(kEmailPattern);
  return match(text);
}
bool Validators::isMobilePhone(const std::optional<std::string>& text) {
  static const WholeMatch match(kMobilePattern);
  return match(text);
}
bool Validators::isChinaYuanlian(const std::optional<std::string>& text) {
  static const WholeMatch match(kYuanlianPattern);
  return match(text);
}
bool Validators::isChinaTelecom(const std::optional<std::string>& text) {
  static const WholeMatch match(kTelecomPattern);
  return match(text);
}
bool Validators::isChinaUnicom(const std::optional<std::string>& text) {
  static const WholeMatch match(kUnicomPattern);
  return match(text);
}

}  // namespace ql
