/*
 * Tests eventWithConfigure's full field set and its defaults, how configuration values are read,
 * the device facts taken from the Device fake, where the device identifier is stored, and the
 * blank rule. SetUp pins the loop's clock to one instant so that the time fields can be predicted.
 */
#include "statistics/ROVAExpressService.h"

#include <gtest/gtest.h>

#include <regex>

#include "foundation/KeyUtils.h"
#include "platform/device/Device.h"
#include "platform/keychain/Keychain.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/settings/Settings.h"
#include "statistics/ROVAEUtils.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

using platform::Device;

class ROVAExpressServiceTest : public test::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // 2016-03-01 09:05:07 in Beijing.
    loop().useManualClock(platform::TimePoint(std::chrono::seconds(1456794307)));
  }
  std::string deviceId() { return ROVAEUtils::getDeviceIdentifier(); }
};

TEST_F(ROVAExpressServiceTest, EmptyConfigurationGetsEveryFieldAndTheDefaults) {
  // An empty object, an array, null and a string all have to give the same event.
  for (const Json& config : {Json::object(), Json::array({1}), Json(), Json("x")}) {
    SCOPED_TRACE(config.dump());
    const Json event = ROVAExpressService::eventWithConfigure(config);
    std::vector<std::string> keys;
    for (const auto& [k, v] : event.items()) keys.push_back(k);
    // The keys have to come out in exactly the order eventWithConfigure writes them, with nothing
    // left over from the configuration.
    EXPECT_EQ(keys, (std::vector<std::string>{"operTime",    "userId",     "appId",
                                              "actionId",    "userType",   "objectId",
                                              "objectName",  "objectUrl",  "province",
                                              "city",        "operUserIp", "termType",
                                              "termSystem",  "cardType",   "termManufacturer",
                                              "termBrowser", "longitude",  "latitude",
                                              "k1",          "v1",         "k2",
                                              "v2",          "k3",         "v3",
                                              "k4",          "v4",         "rovaeSendStatus"}));
    EXPECT_EQ(event["operTime"], "2016-03-01 09-05-07");
    EXPECT_EQ(event["userId"], "0");
    EXPECT_EQ(event["k1"], "appversion");
    EXPECT_EQ(event["v1"], "3.1.2");
    EXPECT_EQ(event["k2"], "IME");
    EXPECT_EQ(event["v2"], deviceId());
    EXPECT_EQ(event["rovaeSendStatus"], "1");
    EXPECT_EQ(event["termManufacturer"], "apple");
    EXPECT_EQ(event["termBrowser"], "Safari");
    EXPECT_EQ(event["termSystem"], "iOS9.0");
    EXPECT_EQ(event["operUserIp"], "192.168.1.23");
    for (const char* key : {"appId", "actionId", "userType", "objectId", "objectName", "objectUrl",
                            "province", "city", "k3", "v3", "k4", "v4", "longitude", "latitude"}) {
      EXPECT_EQ(event[key], "") << key;
    }
  }
}

TEST_F(ROVAExpressServiceTest, ConfigurationValuesAsRead) {
  struct Case {
    Json config;
    const char* key;
    Json want;
  };
  // Each case is the configuration, the key to read from the event, and the expected value; blank
  // texts such as "&nbsp;" or CR LF with "<br />" fall back to the default.
  const Case cases[] = {
      {{{"userId", 12}}, "userId", "12"},
      {{{"userId", 2.5}}, "userId", "2.5"},
      {{{"userId", "   "}}, "userId", "0"},
      {{{"userId", "&nbsp;"}}, "userId", "0"},
      {{{"userId", "\r\n<br />"}}, "userId", "0"},
      {{{"userId", " 12 "}}, "userId", " 12 "},
      {{{"userId", nullptr}}, "userId", "0"},
      {{{"userId", Json::array({1})}}, "userId", "0"},
      {{{"appId", true}}, "appId", "1"},
      {{{"city", 430102}}, "city", "430102"},
      {{{"foo", 7}}, "foo", 7},
      {{{"foo", "bar"}}, "foo", "bar"},
      {{{"k1", "channel"}, {"v1", " "}}, "k1", "channel"},
      {{{"k1", "channel"}, {"v1", " "}}, "v1", "3.1.2"},
      {{{"v2", "mine"}}, "v2", "mine"},
      {{{"k4", "x"}, {"v4", 0}}, "v4", "0"},
      // The component's own fields win over the caller's.
      {{{"termBrowser", "Chrome"}, {"rovaeSendStatus", "0"}}, "termBrowser", "Safari"},
      {{{"rovaeSendStatus", "0"}}, "rovaeSendStatus", "1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ROVAExpressService::eventWithConfigure(c.config)[c.key], c.want) << c.config.dump();
  }
}

TEST_F(ROVAExpressServiceTest, DeviceFacts) {
  // An unknown identifier comes back unchanged, and an empty one stays empty.
  const std::pair<const char*, const char*> models[] = {{"iPhone3,1", "iPhone 4 (A1332)"},
                                                        {"iPhone3,2", "iPhone 4 (A1332)"},
                                                        {"iPhone7,2", "iPhone 6 (A1549/A1586)"},
                                                        {"iPad2,4", "iPad 2 (A1395+New Chip)"},
                                                        {"iPod5,1", "iPod Touch 5G (A1421/A1509)"},
                                                        {"iPhone8,1", "iPhone8,1"},
                                                        {"x86_64", "iPhone Simulator"},
                                                        {"i386", "iPhone Simulator"},
                                                        {"", ""}};
  for (auto [id, name] : models) {
    Device::current().modelIdentifier = id;
    EXPECT_EQ(ROVAExpressService::eventWithConfigure({})["termType"], name) << id;
  }

  struct IfCase {
    std::vector<platform::NetworkInterface> interfaces;
    const char* want;
  };
  const IfCase ifs[] = {
      {{{"en0", "10.0.0.1"}, {"lo0", "127.0.0.1"}, {"en0", "10.0.0.2"}}, "10.0.0.2"},
      {{{"en0", ""}}, "error"},  // IPv6 only
      {{{"en0", "fe80::1"}}, "error"},
      {{{"en1", "10.0.0.3"}, {"pdp_ip0", "10.0.0.4"}}, "error"},
      {{}, "error"},
  };
  for (const auto& c : ifs) {
    Device::current().interfaces = c.interfaces;
    EXPECT_EQ(ROVAEUtils::getCurrentDeviceIPAddress(), c.want);
  }

  EXPECT_EQ(ROVAEUtils::getCurrentDeviceSim(),
            "mobileCountryCode:460-mobileNetworkCode:00-carrierName:中国移动");
  // The chained assignment empties all three fields; the labels are still written, with empty
  // values.
  Device::current().carrier = Device::current().mobileCountryCode =
      Device::current().mobileNetworkCode = "";
  EXPECT_EQ(ROVAExpressService::eventWithConfigure({})["cardType"],
            "mobileCountryCode:-mobileNetworkCode:-carrierName:");

  Device::current().systemVersion = "9.3.2";
  EXPECT_EQ(ROVAEUtils::getCurrentDeviceSystem(), "iOS9.3.2");
  Device::current().timeZone = "America/New_York";
  // The instant is 01:05:07 UTC, which is 09:05:07 at UTC+8 and 20:05:07 on the previous day at
  // UTC-5.
  EXPECT_EQ(ROVAEUtils::getTimeFormatter(), "2016-02-29 20-05-07");
  // The seconds timestamp does not depend on the time zone.
  EXPECT_EQ(ROVAEUtils::getTimestampForSecond(), "1456794307");
  EXPECT_EQ(ROVAExpressService::sdkVersion(), "1.0.5");
}

TEST_F(ROVAExpressServiceTest, DeviceIdentifierIsStableSecretAndItsOwnItem) {
  const std::string id = deviceId();
  // The identifier is 40 lowercase hex characters, the same on every call, and different from
  // KeyUtils::setKeyChainValue.
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{40}"))) << id;
  EXPECT_EQ(deviceId(), id);
  EXPECT_NE(KeyUtils::setKeyChainValue(), id);

  // A restart on the same sandbox reads the keychain file again.
  const auto root = platform::Sandbox::current().root();
  // Another sandbox root gives another identifier, and going back to the old root gives the first
  // one again, so the identifier is tied to the sandbox's files.
  platform::Sandbox::current().setRoot(sandboxRoot() / "elsewhere");
  EXPECT_NE(deviceId(), id);
  platform::Sandbox::current().setRoot(root);
  EXPECT_EQ(deviceId(), id);

  ROVAExpressService::eventWithConfigure({});
  // Settings are synchronized first so the file read reflects them; the identifier must be found
  // in the keychain file and not in the settings file.
  platform::Settings::standard().synchronize();
  auto settings = platform::readFile(platform::Settings::standard().file());
  EXPECT_EQ(settings.value_or("").find(id), std::string::npos);
  auto keychain = platform::readFile(platform::Keychain::shared().file());
  EXPECT_NE(keychain.value_or("").find(id), std::string::npos);
}

TEST_F(ROVAExpressServiceTest, BlankRule) {
  // No text, whitespace, the ideographic space, "&nbsp;" and "<br />" with CR LF all count as
  // blank; "<br/>" without its space does not count as blank, and neither does any visible
  // character.
  const std::pair<std::optional<std::string>, bool> cases[] = {
      {std::nullopt, true},   {"", true},           {" \t", true},
      {"&nbsp;&nbsp;", true}, {"<br />\r\n", true}, {"\u3000", true},
      {"a", false},           {" &nbsp;0 ", false}, {"<br/>", false}};
  for (const auto& [text, blank] : cases) {
    EXPECT_EQ(ROVAEUtils::isBlankString(text), blank) << text.value_or("(none)");
  }
  // Spaces, "&nbsp;", CR LF and "<br />" are all removed, leaving "abc".
  EXPECT_EQ(ROVAEUtils::stringDislodgeBlack(" a&nbsp;b\r\nc<br /> "), "abc");
}

}  // namespace
}  // namespace ql
