/*
 * Gathers text cleanup, time and device facts for behaviour events, asking the platform's shared
 * device, reachability, configuration and keychain objects on each call. Two pieces keep state:
 * the model name table, built on first use, and the keychain identifier, which getDeviceIdentifier
 * creates when the stored one is missing or malformed.
 */
#include "statistics/ROVAEUtils.h"

#include <arpa/inet.h>

#include <chrono>
#include <map>

#include "foundation/DateUtils.h"
#include "foundation/SecurityUtils.h"
#include "foundation/StringUtils.h"
#include "foundation/Utf16.h"
#include "platform/config/Config.h"
#include "platform/device/Device.h"
#include "platform/keychain/Keychain.h"
#include "platform/net/Reachability.h"

namespace ql {
namespace {

// The search resumes at the erase point, not after it, so a match starting right where the removed
// text was is still found.
void removeAll(std::string& text, const std::string& what) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
    text.erase(at, what.size());
  }
}

bool isLowerHex(const std::string& text) {
  // Only exactly 40 characters of 0-9 and a-f pass. Upper-case hex or any other length makes
  // getDeviceIdentifier replace the stored value.
  if (text.size() != 40) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The map is built once, on the first call, and every call returns the same object. modelName
// relies on this when it compares with end() from a second call.
const std::map<std::string, std::string>& modelTable() {
  static const std::map<std::string, std::string> table{
      {"iPhone1,1", "iPhone 2G (A1203)"},
      {"iPhone1,2", "iPhone 3G (A1241/A1324)"},
      {"iPhone2,1", "iPhone 3GS (A1303/A1325)"},
      {"iPhone3,1", "iPhone 4 (A1332)"},
      {"iPhone3,2", "iPhone 4 (A1332)"},
      {"iPhone3,3", "iPhone 4 (A1349)"},
      {"iPhone4,1", "iPhone 4S (A1387/A1431)"},
      {"iPhone5,1", "iPhone 5 (A1428)"},
      {"iPhone5,2", "iPhone 5 (A1429/A1442)"},
      {"iPhone5,3", "iPhone 5c (A1456/A1532)"},
      {"iPhone5,4", "iPhone 5c (A1507/A1516/A1526/A1529)"},
      {"iPhone6,1", "iPhone 5s (A1453/A1533)"},
      {"iPhone6,2", "iPhone 5s (A1457/A1518/A1528/A1530)"},
      {"iPhone7,1", "iPhone 6 Plus (A1522/A1524)"},
      {"iPhone7,2", "iPhone 6 (A1549/A1586)"},
      {"iPod1,1", "iPod Touch 1G (A1213)"},
      {"iPod2,1", "iPod Touch 2G (A1288)"},
      {"iPod3,1", "iPod Touch 3G (A1318)"},
      {"iPod4,1", "iPod Touch 4G (A1367)"},
      {"iPod5,1", "iPod Touch 5G (A1421/A1509)"},
      {"iPad1,1", "iPad 1G (A1219/A1337)"},
      {"iPad2,1", "iPad 2 (A1395)"},
      {"iPad2,2", "iPad 2 (A1396)"},
      {"iPad2,3", "iPad 2 (A1397)"},
      {"iPad2,4", "iPad 2 (A1395+New Chip)"},
      {"iPad2,5", "iPad Mini 1G (A1432)"},
      {"iPad2,6", "iPad Mini 1G (A1454)"},
      {"iPad2,7", "iPad Mini 1G (A1455)"},
      {"iPad3,1", "iPad 3 (A1416)"},
      {"iPad3,2", "iPad 3 (A1403)"},
      {"iPad3,3", "iPad 3 (A1430)"},
      {"iPad3,4", "iPad 4 (A1458)"},
      {"iPad3,5", "iPad 4 (A1459)"},
      {"iPad3,6", "iPad 4 (A1460)"},
      {"iPad4,1", "iPad Air (A1474)"},
      {"iPad4,2", "iPad Air (A1475)"},
      {"iPad4,3", "iPad Air (A1476)"},
      {"iPad4,4", "iPad Mini 2G (A1489)"},
      {"iPad4,5", "iPad Mini 2G (A1490)"},
      {"iPad4,6", "iPad Mini 2G (A1491)"},
      {"i386", "iPhone Simulator"},
      {"x86_64", "iPhone Simulator"},
  };
  return table;
}

}  // namespace

std::string ROVAEUtils::stringDislodgeBlack(const std::string& text) {
  std::string out = text;
  // Order matters: line breaks go first, so "&nb\nsp;" becomes "&nbsp;" and is then removed too.
  removeAll(out, "\r");
  removeAll(out, "\n");
  removeAll(out, "&nbsp;");
  removeAll(out, "<br />");
  // Trim Unicode white space and line breaks at both ends, by code point.
  std::u16string units = Utf16::fromUtf8(out);
  size_t begin = 0, end = units.size();
  while (begin < end && StringUtils::isWhitespaceOrNewline(units[begin])) ++begin;
  while (end > begin && StringUtils::isWhitespaceOrNewline(units[end - 1])) --end;
  if (begin == 0 && end == units.size()) return out;
  return Utf16::toUtf8(std::u16string_view(units).substr(begin, end - begin));
}

bool ROVAEUtils::isBlankString(const std::optional<std::string>& text) {
  // A text of only line breaks, "&nbsp;" and "<br />" counts as blank too.
  return !text || stringDislodgeBlack(*text).empty();
}

std::string ROVAEUtils::getTimeFormatter() {
  // The pattern uses hyphens in the time part as well, so the result contains no colons.
  return DateUtils::date2StringByLocalFormat(DateUtils::now(), "yyyy-MM-dd HH-mm-ss");
}

std::string ROVAEUtils::getTimestampForSecond() {
  using namespace std::chrono;
  // duration_cast truncates toward zero, dropping the fraction of the current second.
  return std::to_string(duration_cast<seconds>(DateUtils::now().time_since_epoch()).count());
}

bool ROVAEUtils::isConnectionAvailable() { return platform::Reachability::shared().isReachable(); }

std::string ROVAEUtils::modelName(const std::string& identifier) {
  auto it = modelTable().find(identifier);
  return it == modelTable().end() ? identifier : it->second;
}

std::string ROVAEUtils::getCurrentDeviceModel() {
  return modelName(platform::Device::current().modelIdentifier);
}

std::string ROVAEUtils::getCurrentDeviceSystem() {
  // No separator is put between "iOS" and the version.
  return "iOS" + platform::Device::current().systemVersion;
}

std::string ROVAEUtils::getCurrentDeviceSim() {
  const auto& d = platform::Device::current();
  return "mobileCountryCode:" + d.mobileCountryCode + "-mobileNetworkCode:" + d.mobileNetworkCode +
         "-carrierName:" + d.carrier;
}

std::string ROVAEUtils::getCurrentDeviceIPAddress() {
  std::string result = "error";
  for (const auto& iface : platform::Device::current().interfaces) {
    // The loop never stops at a match, so with two "en0" entries, the later one with a valid IPv4
    // address wins.
    if (iface.name != "en0") continue;
    in_addr addr{};
    // Parsing and printing again gives the address in dotted form and skips entries whose text is
    // not IPv4.
    if (inet_pton(AF_INET, iface.ipv4.c_str(), &addr) != 1) continue;  // no IPv4 address
    char text[INET_ADDRSTRLEN] = {};
    // INET_ADDRSTRLEN fits the longest dotted IPv4 text and its terminator.
    if (inet_ntop(AF_INET, &addr, text, sizeof text)) result = text;
  }
  return result;
}

std::string ROVAEUtils::getAppVersion() {
  return platform::Config::shared().string(platform::Config::kAppVersion);
}

std::string ROVAEUtils::getDeviceIdentifier() {
  auto& keychain = platform::Keychain::shared();
  auto stored = keychain.get(kKeychainService, kKeychainAccount);
  // A stored value is reused only if it passes isLowerHex. Otherwise 20 random bytes, hex-encoded
  // to the 40 characters the check expects, overwrite it and are returned.
  if (stored && isLowerHex(*stored)) return *stored;
  std::string id = SecurityUtils::hex(SecurityUtils::randomBytes(20));
  keychain.set(kKeychainService, kKeychainAccount, id);
  return id;
}

}  // namespace ql
