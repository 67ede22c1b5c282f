/*
 * Derives the screen class and a numeric OS version from the profile, and keeps one mutable
 * profile for the process.
 */
#include "platform/device/Device.h"

#include <cmath>
#include <cstdlib>

namespace ql::platform {

std::string DeviceProfile::resolutionClass() const {
  // Height is rounded first: 667 gives "667", and 812 gives "736".
  long h = std::lround(screenHeight);
  if (h <= 480) return "480";
  if (h <= 568) return "568";
  if (h <= 667) return "667";
  return "736";
}

// strtod stops at the second dot, so "10.3.1" gives 10.3.
double DeviceProfile::systemVersionNumber() const { return std::strtod(systemVersion.c_str(), nullptr); }

DeviceProfile& Device::current() {
  static DeviceProfile* profile = new DeviceProfile();
  return *profile;
}

void Device::reset() { current() = DeviceProfile{}; }

}  // namespace ql::platform
