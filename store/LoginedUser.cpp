/*
 * Keeps one process-wide current record of the logged-in user, loading it lazily from a JSON
 * record file in the sandbox's documents folder and saving it back with every property as a text,
 * while the properties marked secret in the key table go to the keychain under the record's
 * account id and appear only as null in the file. The key table drives archiving, restoring and
 * the secret split alike. Setting a user can also refresh the push tags and call the app hooks. A
 * hook installed at start-up answers the store's question of who is logged in from that same
 * current record.
 */
#include "store/LoginedUser.h"

#include <charconv>

#include "foundation/StringUtils.h"
#include "foundation/ToastHook.h"
#include "platform/config/Config.h"
#include "platform/keychain/Keychain.h"
#include "platform/log/Log.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/PushService.h"
#include "store/AppHooks.h"
#include "store/CurrentAccount.h"

namespace ql {
namespace {

using U = LoginedUser;

// The holder is allocated once and never deleted, so it stays usable even while other statics are
// being destroyed at exit.
std::shared_ptr<LoginedUser>& current() {
  static auto* user = new std::shared_ptr<LoginedUser>();
  return *user;
}

// The store asks who is logged in through this hook.
void setCurrentAccountHook() {
  // Answers an account id only for a record that exists, has `autoLogin` exactly "true" and a
  // non-empty account id; the call may read the file lazily the first time.
  CurrentAccount::setHook([]() -> std::optional<std::string> {
    auto user = LoginedUser::getLoginedUser();
    if (!user || !user->isAutoLogin() || !user->accountId || user->accountId->empty()) {
      return std::nullopt;
    }
    return user->accountId;
  });
}
void installCurrentAccountHook() {
  // The function-local static runs the installation once, however many entry points call this.
  static const bool installed = (setCurrentAccountHook(), true);
  (void)installed;
}
// Installs the hook during static initialisation; the entry points call the installer too, in case
// they run before this initialiser.
const bool kHookAtStart = (installCurrentAccountHook(), true);

bool isTrue(const U::Text& text) { return text && *text == "true"; }

// `ownerType` read as a decimal integer; none when it has no digits.
std::optional<long> ownerTypeValue(const U::Text& text) {
  if (!text) return std::nullopt;
  const std::string& s = *text;
  long value = 0;
  // from_chars takes an optional minus sign and digits but no spaces or plus, so "02" gives 2 and
  // "x" gives none.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // A partly numeric text still counts: "2x" gives 2, since only the first character must be a
  // digit.
  if (ec != std::errc() || end == s.data()) return std::nullopt;
  return value;
}

// Secrets live in the keychain stand-in, one item per property under the record's account id.
std::string secretService(const char* key) { return std::string("user.") + key; }

// Without an account id nothing is stored or removed, so such a record's secrets never reach the
// keychain.
void storeSecrets(const LoginedUser& user) {
  if (!user.accountId || user.accountId->empty()) return;
  auto& keychain = platform::Keychain::shared();
  for (const auto& key : LoginedUser::archiveKeys()) {
    if (!key.secret) continue;
    const auto& value = user.*key.field;
    // An empty or absent secret removes the keychain item, which is how a logout's emptied
    // passwords come back absent after a reload.
    if (value && !value->empty()) {
      keychain.set(secretService(key.name), *user.accountId, *value);
    } else {
      keychain.remove(secretService(key.name), *user.accountId);
    }
  }
}

void restoreSecrets(LoginedUser& user) {
  // Restores nothing without an account id, so the secrets of one account are never read into a
  // record of another.
  if (!user.accountId || user.accountId->empty()) return;
  auto& keychain = platform::Keychain::shared();
  for (const auto& key : LoginedUser::archiveKeys()) {
    // Each secret field is overwritten with whatever the keychain returns, discarding any value
    // the archive had.
    if (key.secret) user.*key.field = keychain.get(secretService(key.name), *user.accountId);
  }
}

// The province prefix of every city code comes from the config, "43" when it has none.
std::string provinceCode() { return platform::Config::shared().string("provinceCode", "43"); }

}  // namespace

const std::vector<LoginedUser::Key>& LoginedUser::archiveKeys() {
  // The order here is the file's key order, and the names are the file's keys: renaming one makes
  // existing files lose that property. Three keys are secret: Password, LoginPassword and
  // InviteCode.
  static const std::vector<Key> keys = {
      {"AccountId", &U::accountId, false},
      {"SchoolId", &U::schoolId, false},
      {"SchoolName", &U::schoolName, false},
      {"Username", &U::username, false},
      {"UserId", &U::userId, false},
      {"Name", &U::name, false},
      {"OwnerType", &U::ownerType, false},
      {"IsPmoUser", &U::isPmoUser, false},
      {"Phone", &U::phone, false},
      {"ClassId", &U::classId, false},
      {"GradeId", &U::gradeId, false},
      {"ClassName", &U::className, false},
      {"GradeName", &U::gradeName, false},
      {"HeadIcon", &U::headIcon, false},
      {"Score", &U::score, false},
      {"IsAllowReplySms", &U::isAllowReplySms, false},
      {"IsSchoolAdmin", &U::isSchoolAdmin, false},
      {"IsGradeChargeTeacher", &U::isGradeChargeTeacher, false},
      {"IsClassChargeTeacher", &U::isClassChargeTeacher, false},
      {"IsCourseChargeTeacher", &U::isCourseChargeTeacher, false},
      {"IsNormalChargeTeacher", &U::isNormalChargeTeacher, false},
      {"IsAllowSendTeacherSms", &U::isAllowSendTeacherSms, false},
      {"AutoLogin", &U::autoLogin, false},
      {"Password", &U::password, true},
      {"LoginUsername", &U::loginUsername, false},
      {"LoginPassword", &U::loginPassword, true},
      {"GradeNum", &U::gradeNum, false},
      {"RegionId", &U::regionId, false},
      {"IsExpUser", &U::isExpUser, false},
      {"InviteCode", &U::inviteCode, true},
      {"ExpRestDays", &U::expRestDays, false},
      {"QilxId", &U::qilxId, false},
      {"IsVerifyCodeLogin", &U::isVerifyCodeLogin, false},
      {"Relation", &U::relation, false},
      {"StudentName", &U::studentName, false},
      {"ChargeClassId", &U::chargeClassId, false},
      {"IsZkUser", &U::isZkUser, false},
      {"SchoolSection", &U::schoolSection, false},
      {"LogId", &U::logId, false},
      {"userType", &U::userType, false},
  };
  return keys;
}

bool LoginedUser::isStudent() const { return ownerTypeValue(ownerType) == 1; }
bool LoginedUser::isTeacher() const { return ownerTypeValue(ownerType) == 2; }
bool LoginedUser::isParent() const { return ownerTypeValue(ownerType) == 3; }
bool LoginedUser::isAutoLogin() const { return isTrue(autoLogin); }
bool LoginedUser::isClassChargeTeacherBOOL() const { return isTrue(isClassChargeTeacher); }
bool LoginedUser::isGradeChargeTeacherBOOL() const { return isTrue(isGradeChargeTeacher); }
bool LoginedUser::isCourseChargeTeacherBOOL() const { return isTrue(isCourseChargeTeacher); }
bool LoginedUser::isSchoolAdminBOOL() const { return isTrue(isSchoolAdmin); }
bool LoginedUser::isNormalChargeTeacherBOOL() const { return isTrue(isNormalChargeTeacher); }
bool LoginedUser::isZkUserBOOL() const { return isTrue(isZkUser); }
bool LoginedUser::isOpenUser() const { return userType && *userType == "2"; }

bool LoginedUser::isChargeTeacherOf(const std::string& classId) const {
  if (!chargeClassId || classId.empty()) return false;
  // A failed split counts as no ids; each piece is trimmed and compared whole, so " 7 ,12,3120"
  // grants "7" but not "312".
  for (const auto& id : StringUtils::split(chargeClassId, ",").value_or(std::vector<std::string>{}))
    if (StringUtils::trim(id) == classId) return true;
  return false;
}

bool LoginedUser::isExpUserBOOL() const {
  if (!isTrue(isExpUser)) return false;
  // The toast appears on each call that answers yes, so callers that test twice show it twice.
  ToastHook::show(kNoRightText, ToastHook::kDurationShort,
                  {ToastHook::Position::Middle, kMiddleToastOffset});
  return true;
}

Json LoginedUser::toArchive() const {
  Json out = Json::object();
  for (const auto& key : archiveKeys()) {
    const auto& value = this->*key.field;
    // Every key is written, as null when secret or absent, so the archive always has all the
    // table's keys.
    out[key.name] = (key.secret || !value) ? Json() : Json(*value);
  }
  return out;
}

std::optional<LoginedUser> LoginedUser::fromArchive(const Json& archive) {
  if (!archive.is_object()) return std::nullopt;
  LoginedUser user;
  for (const auto& key : archiveKeys()) {
    auto it = archive.find(key.name);
    // Missing or null keys leave the property absent.
    if (it == archive.end() || it->is_null()) continue;
    // One non-string value, such as {"AccountId": 5}, rejects the whole archive rather than that
    // key alone.
    if (!it->is_string()) return std::nullopt;
    // A secret found in the file is ignored; only the keychain supplies it.
    if (!key.secret) user.*key.field = it->get<std::string>();
  }
  return user;
}

std::filesystem::path LoginedUser::recordFile() {
  return platform::Sandbox::current().documents() / kRecordFileName;
}

std::shared_ptr<LoginedUser> LoginedUser::getLoginedUserFromFile() {
  installCurrentAccountHook();
  auto bytes = platform::readFile(recordFile());
  // A missing file gives no record without a log; the next getLoginedUser tries the file again.
  if (!bytes) return nullptr;
  // Parsing without exceptions: bad JSON yields a discarded value, turned here into no record.
  Json archive = Json::parse(*bytes, nullptr, false);
  auto user = archive.is_discarded() ? std::nullopt : fromArchive(archive);
  if (!user) {
    QL_LOGE("the record file cannot be read; no record until it is written again");
    return nullptr;
  }
  // Secrets come back only after the archive is accepted, keyed by the account id just read.
  restoreSecrets(*user);
  return std::make_shared<LoginedUser>(std::move(*user));
}

bool LoginedUser::saveLoginedUserToFile(const LoginedUser& user) {
  // The keychain is written before the file, and its result is not part of the returned flag.
  storeSecrets(user);
  // A temp file renamed over the record: a failed write keeps the previous record.
  const bool ok =
      platform::writeFileAtomically(recordFile(), user.toArchive().dump(2) + "\n", 0600);
  if (!ok) QL_LOGE("the record file was not written");
  return ok;
}

void LoginedUser::removeLoginedUserFromFile() {
  std::error_code ec;
  // The error_code overload keeps a missing file or a failed removal from throwing; the error is
  // dropped.
  std::filesystem::remove(recordFile(), ec);
}

std::shared_ptr<LoginedUser> LoginedUser::getLoginedUser() {
  installCurrentAccountHook();
  // Only an empty current record triggers a read, and a failed read leaves it empty, so every call
  // retries the file until one succeeds.
  if (!current()) current() = getLoginedUserFromFile();
  return current();
}

// Does not read the file: a record saved but never loaded counts as not logged in.
bool LoginedUser::isLogined() { return current() && current()->isAutoLogin(); }

void LoginedUser::forgetCurrent() {
  // The next getLoginedUser reads the file again.
  current().reset();
  // A forgotten user leaves the store asking the record again, whatever hook was put in meanwhile.
  setCurrentAccountHook();
}

void LoginedUser::setLoginedUser(std::shared_ptr<LoginedUser> user) {
  installCurrentAccountHook();
  current() = std::move(user);
  // Runs even for a null user, which tags the capital city and the bare role "ownerType".
  setPushTags();
}

void LoginedUser::setLoginedUserAndSaveToFile(std::shared_ptr<LoginedUser> user) {
  installCurrentAccountHook();
  current() = std::move(user);
  // A null user clears the current record and returns before the file, the push tags or the hooks
  // are touched.
  if (!current()) return;
  saveLoginedUserToFile(*current());
  auto& hooks = AppHooks::shared();
  // Users with `userType` "2" get neither push tags nor push binding, but the hook job below still
  // runs.
  if (!current()->isOpenUser()) {
    setPushTags();
    if (hooks.bindPushInfo) hooks.bindPushInfo();
  }
  // The job number 4 is passed to the hook after every save of a non-null user.
  if (hooks.perform) hooks.perform(4);
}

void LoginedUser::setLoginedUserLogId(const std::string& logId) {
  // Works on a copy of the shared pointer, so the record stays alive during the save; with no
  // current record in memory nothing is loaded or saved.
  auto user = current();
  if (!user) return;
  user->logId = logId;
  saveLoginedUserToFile(*user);
}

void LoginedUser::logout() {
  // Loads the record from the file if needed, so a logout works on a record that was never set in
  // memory.
  auto user = getLoginedUser();
  if (!user) return;
  user->autoLogin = "false";
  // Empty strings, not absent values, so storeSecrets removes the keychain items; a later load
  // brings both passwords back absent.
  user->loginPassword = "";
  user->password = "";
  saveLoginedUserToFile(*user);
}

Json LoginedUser::getCityNameMap() {
  static const char* kDigits[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "23"};
  const std::string province = provinceCode();
  auto names = platform::Config::shared().value("cityNames").value_or(Json::array());
  Json map = Json::object();
  // Eleven codes, each the province prefix plus two digits: with "43", index 1 gives "4302".
  for (size_t i = 0; i < std::size(kDigits); ++i) {
    // A missing, short or non-text name list falls back to the code itself as the name.
    std::string name = names.is_array() && i < names.size() && names[i].is_string()
                           ? names[i].get<std::string>()
                           : province + kDigits[i];
    map[province + kDigits[i]] = name;
  }
  return map;
}

void LoginedUser::setPushTags() {
  auto user = current();
  const Json cities = getCityNameMap();
  std::vector<std::string> removed;
  // Every city name and all three role tags are deleted first, so only the city and role set below
  // remain.
  for (const auto& item : cities.items()) removed.push_back(item.value().get<std::string>());
  for (const char* role : {"ownerType2", "ownerType3", "ownerType1"}) removed.push_back(role);
  auto& push = platform::PushService::shared();
  // Deletion has no callback; its failure goes unnoticed.
  push.delTags(removed, nullptr);

  const std::string capital = provinceCode() + "01";
  std::string code = capital;
  // The first four characters of a region id longer than three, so "430211" gives "4302"; "430" or
  // no region keeps the capital code.
  if (user && user->regionId && user->regionId->size() > 3) code = user->regionId->substr(0, 4);
  // A code missing from the map, such as "4399" from "439901", falls back to the capital's name.
  const std::string city =
      cities.contains(code) ? cities[code].get<std::string>() : cities[capital].get<std::string>();
  // The role tag is "ownerType" followed by the raw text, so ownerType "3" gives "ownerType3".
  const std::string role = "ownerType" + (user ? user->ownerType.value_or("") : std::string());
  // Only a failed tag setting is logged; success is silent.
  push.setTags({city, role}, [](const std::optional<std::string>& error) {
    if (error) QL_LOGD("创建默认标签失败.");
  });
}

}  // namespace ql
