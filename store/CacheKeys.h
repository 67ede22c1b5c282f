#pragma once
// The one place that forms the keys of the shared cache and of the key-value settings.
// Cache keys are a feature word, "_" and the owner id (the account id unless said otherwise).
#include <string>

namespace ql {

class CacheKeys {
 public:
  // Feature words; the owner is the account id.
  static constexpr const char* kAddress = "key.for.address";
  static constexpr const char* kContact = "key.for.contact";
  static constexpr const char* kContactInvite = "key.for.contact.invite";
  static constexpr const char* kTsly = "key.for.tsly";
  static constexpr const char* kTslyTab = "key.for.tsly.tab";
  static constexpr const char* kRcbx = "key.for.rcbx";
  static constexpr const char* kRcbxTab = "key.for.rcbx.tab";
  static constexpr const char* kTslyMessage = "key.for.tsly.message";
  static constexpr const char* kRcbxMessage = "key.for.rcbx.message";
  static constexpr const char* kBjtzMessage = "key.for.bjtz.message";
  static constexpr const char* kJtzyMessage = "key.for.jtzy.message";
  // The owner is the class id.
  static constexpr const char* kPhotoCover = "key.for.photo.cover";

  // word + "_" + ownerId
  static std::string make(const std::string& word, const std::string& ownerId) {
    return word + "_" + ownerId;
  }
  static std::string photoCover(const std::string& classId) { return make(kPhotoCover, classId); }
  // "banner_click_" + "_" + user id: two underscores in a row, as the service has always had it.
  static std::string bannerClick(const std::string& userId) {
    return make("banner_click_", userId);
  }
  // Not a cache key: the id of the chat-table row counting a day's bulk invitations.
  static std::string inviteControl(const std::string& day, const std::string& userId) {
    return "key.for.invite.control@" + day + "@" + userId;
  }
  // Settings key of the chat list's mark that the account's class groups were fetched.
  static std::string systemGroupKey(const std::string& accountId) {
    return "init.systemgroup.key" + accountId;
  }
};

}  // namespace ql
