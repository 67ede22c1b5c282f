#pragma once
// The device profile: what the phone would report about itself. Tests set it explicitly.
#include <string>
#include <vector>

namespace ql::platform {

struct NetworkInterface {
  std::string name;  // "en0" Wi-Fi, "pdp_ip0" cellular
  std::string ipv4;
};

// How the device is held, in the platform's order.
enum class DeviceOrientation {
  Unknown,
  Portrait,
  PortraitUpsideDown,
  LandscapeLeft,
  LandscapeRight,
  FaceUp,
  FaceDown
};

struct DeviceProfile {
  double screenWidth = 375;  // points
  double screenHeight = 667;
  double scale = 2;
  std::string systemName = "iOS";
  std::string systemVersion = "9.0";
  std::string model = "iPhone";
  std::string modelIdentifier = "iPhone8,1";
  std::string deviceName = "青萝学的 iPhone";
  std::string timeZone = "Asia/Shanghai";
  std::string locale = "zh_CN";
  std::string keyboardLanguage = "zh-Hans";  // primary language of the current input mode
  std::string carrier = "中国移动";
  std::string mobileCountryCode = "460";
  std::string mobileNetworkCode = "00";
  std::vector<NetworkInterface> interfaces{{"lo0", "127.0.0.1"}, {"en0", "192.168.1.23"}};
  DeviceOrientation orientation = DeviceOrientation::Portrait;

  // "480", "568", "667", "736": the screen class by height in points, as the layouts key it.
  std::string resolutionClass() const;
  double systemVersionNumber() const;
  double pixelWidth() const { return screenWidth * scale; }
  double pixelHeight() const { return screenHeight * scale; }
};

class Device {
 public:
  static DeviceProfile& current();
  static void reset();  // back to the default profile
};

}  // namespace ql::platform
