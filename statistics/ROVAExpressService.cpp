/*
 * Turns a caller's configuration into the event that gets queued. eventWithConfigure copies the
 * configuration and writes a fixed set of fields over the copy: caller values read as text,
 * defaults for blank values, and device facts from ROVAEUtils. statisticsWithParams adds that
 * event to ROVAEEventQueue, and startWithAppkey writes the start line before doing the same. The
 * only shared state is the atomic log switch, which starts on.
 */
#include "statistics/ROVAExpressService.h"

#include <atomic>

#include "platform/Json.h"
#include "platform/log/Log.h"
#include "statistics/ROVAEEventQueue.h"
#include "statistics/ROVAESafeValue.h"
#include "statistics/ROVAEUtils.h"

namespace ql {
namespace {

std::atomic<bool> g_logOn{true};

}  // namespace

void ROVAExpressService::logFlags(bool flag) { g_logOn = flag; }
bool ROVAExpressService::logFlag() { return g_logOn; }

void ROVAExpressService::log(std::string_view line) {
  if (g_logOn) platform::Logger::writeRaw(line);
}

void ROVAExpressService::startWithAppkey(const std::string&, const Json& configure) {
  log("ROVAExpressSDK SUCCESS:启动成功");
  statisticsWithParams(configure);
}

void ROVAExpressService::statisticsWithParams(const Json& configure) {
  ROVAEEventQueue::add(eventWithConfigure(configure));
}

Json ROVAExpressService::eventWithConfigure(const Json& configure) {
  // A non-object such as an array, null or a string is replaced by an empty object, so every field
  // then takes its default.
  const Json config = configure.is_object() ? configure : Json::object();
  // Keys that are not rewritten below keep their original type, so "foo": 7 stays the number 7.
  Json event = config;
  auto text = [&](const char* key) { return ROVAESafeValue::rovae_stringValueForKey(config, key); };
  // The value as read, or the default when it is blank; a value that is not blank stays
  // untrimmed.
  auto orDefault = [&](const char* key, const std::string& fallback) {
    std::string value = text(key);
    return ROVAEUtils::isBlankString(value) ? fallback : value;
  };

  event["operTime"] = ROVAEUtils::getTimeFormatter();
  // "userId" is the only identity field with a default: "   " or "&nbsp;" gives "0", while " 12 "
  // is kept as it is.
  event["userId"] = orDefault("userId", "0");
  for (const char* key : {"appId", "actionId", "userType", "objectId", "objectName", "objectUrl",
                          "province", "city"}) {
    // These keys get the text even when it is blank, so a missing key becomes "" and never gets a
    // default.
    event[key] = text(key);
  }
  event["operUserIp"] = ROVAEUtils::getCurrentDeviceIPAddress();
  event["termType"] = ROVAEUtils::getCurrentDeviceModel();
  event["termSystem"] = ROVAEUtils::getCurrentDeviceSystem();
  event["cardType"] = ROVAEUtils::getCurrentDeviceSim();
  // These fixed values are set after the copy, so a caller's termBrowser is overwritten.
  event["termManufacturer"] = "apple";
  event["termBrowser"] = "Safari";
  event["longitude"] = "";
  event["latitude"] = "";
  // Each key and value pair is defaulted on its own: k1 "channel" with a blank v1 keeps "channel"
  // and gets the app version as v1.
  event["k1"] = orDefault("k1", "appversion");
  event["v1"] = orDefault("v1", ROVAEUtils::getAppVersion());
  event["k2"] = orDefault("k2", "IME");
  // The identifier is only made when it is needed.
  std::string v2 = text("v2");
  event["v2"] = ROVAEUtils::isBlankString(v2) ? ROVAEUtils::getDeviceIdentifier() : v2;
  for (const char* key : {"k3", "v3", "k4", "v4"}) event[key] = text(key);
  // This is written last, so a caller's "0" always ends up as "1".
  event[ROVAEEventQueue::kSendStatusKey] = "1";
  return event;
}

}  // namespace ql
