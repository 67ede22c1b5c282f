/*
 * Parses the address-book replies into named tabs, picks the request and parameters a screen sends
 * for the logged-in user, and turns names into pinyin for search. AddressBookTask::onResult builds
 * an AddressBook with one tab per class name, users in reply order. For some kinds it adds a
 * class-group tab read from the local group store. The task's kind decides the path and which
 * optional fields are read. Pinyin goes through one shared ICU Han-Latin transliterator under a
 * lock, with each character's result memoised.
 */
#include "contacts/AddressBookSources.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "foundation/StringUtils.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "store/LoginedUser.h"
#include "store/MsgGroupDao.h"

namespace ql {

// The map.

std::vector<std::string> AddressBook::names() const {
  std::vector<std::string> out;
  for (const auto& [name, tab] : tabs_) out.push_back(name);
  return out;
}

// A linear search over the pairs; tabs keep the order in which they were first added.
const AddressTab* AddressBook::find(const std::string& name) const {
  for (const auto& [key, tab] : tabs_)
    if (key == name) return &tab;
  return nullptr;
}

AddressTab* AddressBook::find(const std::string& name) {
  for (auto& [key, tab] : tabs_)
    if (key == name) return &tab;
  return nullptr;
}

AddressTab& AddressBook::tab(const std::string& name) {
  if (auto* t = find(name)) return *t;
  // A missing name is appended, so the first class of a name fixes its tab's position.
  tabs_.emplace_back(name, AddressTab{});
  return tabs_.back().second;
}

void AddressBook::erase(const std::string& name) {
  // Removes every entry of that name.
  std::erase_if(tabs_, [&](const auto& entry) { return entry.first == name; });
}

// The tasks.

std::string AddressBookTask::returnSubUrl() const {
  switch (kind_) {
    case Kind::AllParentAndColleague:
      return "/address/getAllParentAndColleagueIOS.htm";
    case Kind::ClassmateParentAndTeacher:
      return "/address/getClassmateParentAndTeacherIOS.htm";
    case Kind::CourseTeacher:
      return "/address/getCourseTeacher.htm";
    case Kind::TeacherByParent:
      return "/address/getAllTeacherByParent.htm";
  }
  // Reached only for a kind value outside the four cases; it gives an empty path.
  return {};
}

bool AddressBookTask::readsInvite() const {
  return needInviteInfo &&
         (kind_ == Kind::AllParentAndColleague || kind_ == Kind::ClassmateParentAndTeacher);
}

bool AddressBookTask::readsSubject() const {
  return kind_ == Kind::CourseTeacher || kind_ == Kind::TeacherByParent;
}

// The all-parent-and-colleague kind adds the group tab only on request; the classmate kind always
// adds it.
bool AddressBookTask::addsClassGroups() const {
  return (kind_ == Kind::AllParentAndColleague && needClassGroup) ||
         kind_ == Kind::ClassmateParentAndTeacher;
}

std::optional<TaskResult> AddressBookTask::onResult(const Json& reply) {
  TaskResult result;
  if (!reply.is_object()) {
    // A reply that is not an object fails with the malformed text; a failing success keeps the
    // reply's own message instead.
    result.message = kMalformedText;
    return result;
  }
  result.message = StringUtils::memberText(reply, "message");
  // Only the text "1": "true", a number or no member are failures.
  auto success = reply.find("success");
  if (success == reply.end() || !success->is_string() || success->get<std::string>() != "1") {
    return result;
  }
  AddressBook book;
  auto classes = reply.find("objectClassList");
  // A present, non-null classGroup list that is not an array fails the whole reply before any tab
  // is built.
  if (classes != reply.end() && !classes->is_null() && !classes->is_array()) {
    result.message = kMalformedText;
    return result;
  }
  if (classes != reply.end() && classes->is_array()) {
    for (const auto& clazz : *classes) {
      if (!clazz.is_object()) continue;
      const auto classId = StringUtils::memberText(clazz, "classId");
      // A class without a usable name is listed under its id; without either it is skipped.
      std::optional<std::string> className;
      if (auto name = clazz.find("className");
          name != clazz.end() && (name->is_string() || name->is_number())) {
        className = StringUtils::memberText(clazz, "className");
      }
      if (!className) className = classId;
      if (!className) {
        QL_LOGI("address book: a class without name or id skipped");
        continue;
      }
      // A later class of the same name joins the first one's list: the parents of two classes
      // both called "一班" stay listed.
      auto& users = book.tab(*className).users;
      auto list = clazz.find("objectUserList");
      // A class with no user list still keeps its empty tab, since tab() has already run.
      if (list == clazz.end()) continue;
      if (!list->is_array()) {
        QL_LOGI("address book: a class's user list is not a list");
        continue;
      }
      // Subjects are read only for entries of the class named kTeachersClass, and only by the two
      // teacher kinds.
      const bool teachersClass = *className == kTeachersClass;
      for (const auto& entry : *list) {
        if (!entry.is_object()) continue;
        UserItem user;
        user.userId = StringUtils::memberText(entry, "id");
        user.name = StringUtils::memberText(entry, "name");
        // Pinyin is worked out once while parsing, so the section search can match it.
        user.pinyin = getNamePinyin(user.name);
        user.phone = StringUtils::memberText(entry, "phone");
        user.ownerType = StringUtils::memberInteger(entry, "ownerType");
        user.sex = StringUtils::memberInteger(entry, "sex");
        user.accountId = StringUtils::memberText(entry, "accountId");
        user.headIcon = StringUtils::memberText(entry, "headIcon");
        user.classId = classId;
        user.className = className;
        if (readsInvite()) {
          auto invited = entry.find("isInvited");
          user.isInvited =
              invited != entry.end() && invited->is_number() && invited->get<double>() == 1.0;
        }
        if (readsSubject() && teachersClass)
          user.subject = StringUtils::memberText(entry, "subject");
        users.push_back(std::move(user));
      }
    }
  }
  if (addsClassGroups()) {
    // The name is reserved for the group tab.
    book.erase(AddressBook::kClassGroupKey);
    auto& groups = book.tab(AddressBook::kClassGroupKey);
    groups.isGroupTab = true;
    // Without a logged-in user the group tab is still present, but holds no groups.
    if (auto user = LoginedUser::getLoginedUser()) {
      groups.groups = MsgGroupDao::getClassGroupsByAccountId(user->accountId);
    }
  }
  result.isSuccess = true;
  result.obj = std::move(book);
  return result;
}

// On the contacts screen, teachers get the all-parent-and-colleague task with class groups, charge
// flags and isInvite "1" or "0"; everyone else gets the classmate task. needInviteInfo is sent
// only in invite mode. On other screens teachers, students and anyone else each get one of three
// tasks, and only teachers send charge flags.
AddressBookRequest addressBookRequest(AddressBookScreen screen, bool inviteMode,
                                      const LoginedUser& user) {
  AddressBookRequest request;
  // Each flag is sent only when the user has a value for it.
  auto chargeFlags = [&] {
    if (user.isClassChargeTeacher)
      request.params.emplace_back("isClassChargeTeacherStr", *user.isClassChargeTeacher);
    if (user.isCourseChargeTeacher)
      request.params.emplace_back("isCourseChargeTeacherStr", *user.isCourseChargeTeacher);
  };
  if (screen == AddressBookScreen::Contacts) {
    if (user.isTeacher()) {
      auto task = std::make_shared<GetAllParentAndColleagueTask>();
      task->needClassGroup = true;
      task->needInviteInfo = inviteMode;
      chargeFlags();
      request.params.emplace_back("isInvite", inviteMode ? "1" : "0");
      if (inviteMode) request.params.emplace_back("needInviteInfo", "1");
      request.task = task;
    } else {
      auto task = std::make_shared<GetClassmateParentAndTeacherTask>();
      task->needInviteInfo = inviteMode;
      if (inviteMode) request.params.emplace_back("needInviteInfo", "1");
      request.task = task;
    }
    return request;
  }
  if (user.isTeacher()) {
    request.task = std::make_shared<GetAllParentAndColleagueTask>();
    chargeFlags();
  } else if (user.isStudent()) {
    request.task = std::make_shared<GetCourseTeacherTask>();
  } else {
    request.task = std::make_shared<GetAllTeacherByParentTask>();
  }
  return request;
}

// Pinyin.

namespace {

// One transliterator, made once (making one costs far more than using it), and a memo per
// character; guarded, as ICU's transliterator is not safe to share between threads.
struct PinyinConverter {
  std::mutex mutex;
  std::unique_ptr<icu::Transliterator> hanLatin;
  const icu::Normalizer2* nfd = nullptr;
  std::unordered_map<UChar32, std::string> memo;

  // A failed creation leaves hanLatin empty, and every character then passes through unchanged;
  // without NFD, tone-marked letters stay composed and keep their marks.
  PinyinConverter() {
    UErrorCode status = U_ZERO_ERROR;
    hanLatin.reset(icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) hanLatin.reset();
    status = U_ZERO_ERROR;
    nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) nfd = nullptr;
  }

  std::string convert(UChar32 c) {
    // Each character is converted once per process; later names reuse the memo.
    if (auto it = memo.find(c); it != memo.end()) return it->second;
    icu::UnicodeString one(c);
    std::string out;
    // Characters that are not Han come back as they are, without lowercasing.
    if (u_getIntPropertyValue(c, UCHAR_SCRIPT) != USCRIPT_HAN || !hanLatin) {
      one.toUTF8String(out);
      return memo[c] = out;
    }
    icu::UnicodeString latin = one;
    hanLatin->transliterate(latin);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString decomposed = nfd ? nfd->normalize(latin, status) : latin;
    if (U_FAILURE(status)) decomposed = latin;
    icu::UnicodeString plain;
    for (int32_t i = 0; i < decomposed.length(); ++i) {
      const UChar ch = decomposed.charAt(i);
      // A syllable rendered "nǚ" decomposes to n, u, U+0308, U+030C; u with U+0308 becomes "v",
      // the tone mark is dropped, and the result is "nv".
      const bool umlaut = i + 1 < decomposed.length() && decomposed.charAt(i + 1) == 0x0308;
      if ((ch == u'u' || ch == u'U') && umlaut) {
        plain.append(u'v');
        ++i;
        continue;
      }
      // Drops tone marks and any other combining marks left by the decomposition.
      if (u_getCombiningClass(ch) != 0 || (ch >= 0x0300 && ch <= 0x036F)) continue;
      plain.append(ch);
    }
    plain.toLower();
    plain.toUTF8String(out);
    return memo[c] = out;
  }
};

PinyinConverter& converter() {
  // A function-local static is constructed once, even when first calls race.
  static PinyinConverter instance;
  return instance;
}

}  // namespace

std::string getNamePinyin(const std::optional<std::string>& name) {
  // No name gives empty pinyin.
  if (!name) return "";
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(*name);
  auto& conv = converter();
  // The lock is held over the whole name, as the memo and the transliterator are shared.
  std::lock_guard lock(conv.mutex);
  std::string out;
  // Walks by code point: a character outside the BMP takes two UTF-16 units, so i steps by
  // U16_LENGTH.
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    out += conv.convert(c);
    i += U16_LENGTH(c);
  }
  return out;
}

}  // namespace ql
