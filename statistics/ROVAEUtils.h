#pragma once
// The device and time facts a behaviour event carries: local time, model, system, carrier, Wi-Fi
// address, app version and the component's own persistent device identifier. Read from the
// platform's device profile, reachability, configuration and keychain stand-ins.
#include <optional>
#include <string>

namespace ql {

class ROVAEUtils {
 public:
  // Removes every "\r", "\n", "&nbsp;" and "<br />", then trims white space and line breaks.
  static std::string stringDislodgeBlack(const std::string& text);
  // Absent, or empty after stringDislodgeBlack.
  static bool isBlankString(const std::optional<std::string>& text);
  // Now, local time of the device's zone, as "yyyy-MM-dd HH-mm-ss".
  static std::string getTimeFormatter();
  // Whole seconds since 1970 as decimal text.
  static std::string getTimestampForSecond();
  static bool isConnectionAvailable();
  // The marketing name of the model identifier; an unknown identifier is returned unchanged.
  static std::string getCurrentDeviceModel();
  static std::string modelName(const std::string& identifier);
  static std::string getCurrentDeviceSystem();  // "iOS" + system version
  // "mobileCountryCode:%s-mobileNetworkCode:%s-carrierName:%s", missing parts empty.
  static std::string getCurrentDeviceSim();
  // The IPv4 address of the last interface named exactly "en0"; "error" when there is none.
  static std::string getCurrentDeviceIPAddress();
  static std::string getAppVersion();
  // 40 lower-case hex characters, created once and kept in the keychain stand-in. A different
  // item from the app's own device id. Never logged.
  static std::string getDeviceIdentifier();

  static constexpr const char* kKeychainService = "rovae.express";
  static constexpr const char* kKeychainAccount = "deviceIdentifier";
};

}  // namespace ql
