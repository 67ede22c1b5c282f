#pragma once
// The app's two statistics events: the launch event (the welcome screen hands over to the main
// frame) and the logged-in event (the home page loads with a stored automatic login), with the
// logged-in user record's fields mapped onto the event. Holds no state. Main loop only.
#include <string>

namespace ql {

class LoginedUser;

class ROVAExpressManager {
 public:
  static constexpr const char* kAppKeyKey = "statisticsAppKey";  // configuration, "pelmox"
  // Configuration: the province's six-digit region code, the two-digit "provinceCode" + "0000".
  static constexpr const char* kProvinceKey = "provinceRegionCode";

  // Launch: appId "113", actionId "113001", the province code; the user's id, type and region
  // with a stored automatic login, else "0" for all three. Turns the log switch on first.
  static void runROVAExpressService();
  // Logged in: appId "108", actionId "108004", the user's id, type and region, the province code.
  // The caller makes sure a record exists; without one nothing is sent.
  static void runROVAExpressServiceLogined();
  // "1" teacher (not a school administrator), "6" school administrator, "3" parent, "2" student,
  // "" otherwise: the first rule that holds.
  static std::string getUserType(const LoginedUser& user);
};

}  // namespace ql
