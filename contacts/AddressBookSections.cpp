/*
 * Filters one address-book tab by a search word and groups the users and groups that pass into
 * sections by the first letter of their name. Matching folds case with ICU on both sides. Sections
 * are created in first-seen order, then stably sorted by letter, so entries keep their tab order
 * within a section.
 */
#include "contacts/AddressBookSections.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>

#include "foundation/TavuAppUtils.h"

namespace ql {

namespace {

std::string folded(const std::string& text) {
  std::string out;
  icu::UnicodeString::fromUTF8(text).foldCase().toUTF8String(out);
  return out;
}

bool isBlank(const std::string& word) {
  return std::all_of(word.begin(), word.end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}

std::string letterOf(const std::optional<std::string>& name) {
  const auto letter = TavuAppUtils::getFirstLetter(name);
  // No letter, more than one character, or anything outside A to Z goes under "#".
  if (!letter || letter->size() != 1 || (*letter)[0] < 'A' || (*letter)[0] > 'Z') return "#";
  return *letter;
}

// "✩" first, then character order with runs of digits compared as numbers.
bool titleBefore(const std::string& a, const std::string& b) {
  static const std::string star = "✩";
  // "✩" sorts before everything else, and two "✩" compare equal.
  if (a == star || b == star) return a == star && b != star;
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) &&
        std::isdigit(static_cast<unsigned char>(b[j]))) {
      size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      // Digit runs are cut to their first 18 digits so stoull cannot overflow; "9" sorts before
      // "10", and "01" equals "1", so the comparison moves on.
      const auto na = std::stoull(a.substr(i, std::min<size_t>(ei - i, 18)));
      const auto nb = std::stoull(b.substr(j, std::min<size_t>(ej - j, 18)));
      if (na != nb) return na < nb;
      i = ei;
      j = ej;
      continue;
    }
    // Other characters compare bytewise as unsigned, so multibyte UTF-8 sorts after ASCII.
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  // When one text runs out, the one with less left sorts first, so a prefix comes before the
  // longer text.
  return a.size() - i < b.size() - j;
}

AddressSection& sectionFor(std::vector<AddressSection>& sections, const std::string& letter) {
  for (auto& s : sections)
    if (s.letter == letter) return s;
  sections.push_back(AddressSection{letter, {}, {}});
  return sections.back();
}

}  // namespace

bool containsIgnoringCase(const std::string& text, const std::string& word) {
  return folded(text).find(folded(word)) != std::string::npos;
}

std::vector<std::string> AddressSections::indexTitles() const {
  std::vector<std::string> out;
  for (const auto& s : sections) out.push_back(s.letter);
  return out;
}

AddressSections sectionAddressTab(const AddressTab& tab, const std::string& word) {
  // Blankness is judged with isspace, but the word is matched untrimmed.
  const bool all = isBlank(word);
  const std::string needle = all ? std::string() : folded(word);
  auto matches = [&](const std::optional<std::string>& text) {
    return text && folded(*text).find(needle) != std::string::npos;
  };
  AddressSections result;
  for (const auto& user : tab.users) {
    // Users match by name or pinyin, groups only by name.
    if (!all && !matches(user.name) && !matches(user.pinyin)) continue;
    sectionFor(result.sections, letterOf(user.name)).users.push_back(user);
  }
  for (const auto& group : tab.groups) {
    if (!all && !matches(group.name)) continue;
    sectionFor(result.sections, letterOf(group.name)).groups.push_back(group);
  }
  std::stable_sort(result.sections.begin(), result.sections.end(),
                   [](const AddressSection& a, const AddressSection& b) {
                     return titleBefore(a.letter, b.letter);
                   });
  return result;
}

}  // namespace ql
