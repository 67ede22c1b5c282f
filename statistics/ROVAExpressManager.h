#pragma once
// The app's two statistics events: the launch event (the welcome screen hands over to the main
// frame) and the logged-in event (the home page loads with a stored automatic login), with the
// logged-in user's fields mapped onto the event. No state of its own but the source of the user.
#include <functional>
#include <optional>
#include <string>

namespace ql {

// What the triggers read of the logged-in user record.
struct ROVAEUser {
  std::string userId;
  std::string ownerType;  // "1" student, "2" teacher, "3" parent
  std::optional<std::string> regionId;
  bool autoLogin = false;    // isAutoLogin
  bool schoolAdmin = false;  // isSchoolAdminBOOL
};

class ROVAExpressManager {
 public:
  // The current logged-in user record, none when there is none. The app wires it to the user
  // record at start-up; until then there is no user.
  using UserSource = std::function<std::optional<ROVAEUser>()>;
  static void setUserSource(UserSource source);

  static constexpr const char* kAppKeyKey = "statisticsAppKey";  // configuration, "pelmox"
  static constexpr const char* kProvinceKey = "provinceCode";    // configuration, six digits

  // Launch: appId "113", actionId "113001", the province code; the user's id, type and region
  // with a stored automatic login, else "0" for all three. Turns the log switch on first.
  static void runROVAExpressService();
  // Logged in: appId "108", actionId "108004", the user's id, type and region, the province code.
  // Does nothing without a user record.
  static void runROVAExpressServiceLogined();
  // "1" teacher (not a school administrator), "6" school administrator, "3" parent, "2" student,
  // "" otherwise: the first rule that holds.
  static std::string getUserType(const ROVAEUser& user);
};

}  // namespace ql
