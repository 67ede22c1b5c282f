#pragma once
// One tab of the address book filtered by a search word and cut into letter sections, with the
// index titles. Pure: the contacts screen and the plain address list only call it.
#include <string>
#include <vector>

#include "contacts/AddressBookSources.h"

namespace ql {

struct AddressSection {
  std::string letter;  // "A" to "Z", or "#"
  std::vector<UserItem> users;
  std::vector<MsgGroupItem> groups;
};

struct AddressSections {
  std::vector<AddressSection> sections;  // in index order
  std::vector<std::string> indexTitles() const;
};

// A word blank after trimming keeps everything; otherwise the entries whose name contains the
// untrimmed word ignoring case, and users whose pinyin does. Sections come from the name's first
// letter (`getFirstLetter`), "#" for anything outside "A" to "Z"; "✩" would sort first, then
// plain order with digit runs compared as numbers.
AddressSections sectionAddressTab(const AddressTab& tab, const std::string& word);

// Case-folded containment (ICU full case folding).
bool containsIgnoringCase(const std::string& text, const std::string& word);

}  // namespace ql
