/*
 * Reads each reply list through one shared walk, readList, which hands every object element to a
 * per-list lambda that fills one record. Member texts come from StringUtils::memberText, so the
 * test's numeric price 30.0 reads as "30". feeServiceArray is the only parser that reshapes
 * values: it turns the id into an integer and appends the unit to the price. province is the one
 * reader that takes no reply and reads the configuration instead.
 */
#include "subscription/SubscriptionRecords.h"

#include <functional>

#include "foundation/StringUtils.h"
#include "platform/config/Config.h"

namespace ql {
namespace {

template <class Record>
std::vector<Record> readList(const Json& reply, const char* key,
                             const std::function<Record(const Json&)>& read) {
  std::vector<Record> out;
  // A reply that is itself not an object, such as the test's `[1]`, returns empty here before find
  // is tried on it.
  if (!reply.is_object()) return out;
  auto list = reply.find(key);
  if (list == reply.end() || !list->is_array()) return out;
  for (const auto& element : *list) {
    if (element.is_object()) out.push_back(read(element));
  }
  return out;
}

std::optional<std::string> text(const Json& object, const char* key) {
  return StringUtils::memberText(object, key);
}

}  // namespace

std::vector<Service> SubscriptionRecords::feeServiceArray(const Json& reply, bool withServiceCode) {
  return readList<Service>(reply, "feeServiceArray", [withServiceCode](const Json& e) {
    Service s;
    // The id is converted only when it reads as text, so both 7 and "8" become integers, and a
    // missing id leaves serviceId unset.
    if (text(e, "id")) s.serviceId = StringUtils::toInteger(e["id"]);
    if (withServiceCode) s.serviceCode = text(e, "serviceCode");
    s.serviceName = text(e, "name");
    s.registerCode = text(e, "registerCode");
    // The unit is appended only to a present price, so "29.9" becomes "29.9元/月" while an element
    // without a price keeps it unset.
    if (auto price = text(e, "price")) s.price = *price + kPriceUnit;
    return s;
  });
}

std::vector<Service> SubscriptionRecords::feeServiceList(const Json& reply) {
  return readList<Service>(reply, "feeServiceList", [](const Json& e) {
    Service s;
    s.name = text(e, "name");
    s.price = text(e, "price");
    return s;
  });
}

std::vector<FeeServiceItem> SubscriptionRecords::feeServiceItemList(const Json& reply) {
  return readList<FeeServiceItem>(reply, "feeServiceItemList", [](const Json& e) {
    // The raw Json is kept whatever its type. A missing key gives a null value, as the test's
    // third element `{}` shows.
    return FeeServiceItem{e.value("serviceType", Json())};
  });
}

std::vector<Region> SubscriptionRecords::regions(const Json& reply) {
  return readList<Region>(reply, "regions", [](const Json& e) {
    return Region{text(e, "regionId"), text(e, "name")};
  });
}

std::vector<School> SubscriptionRecords::schools(const Json& reply) {
  return readList<School>(reply, "schools", [](const Json& e) {
    School s;
    s.schoolId = text(e, "schoolId");
    s.name = text(e, "schoolName");
    return s;
  });
}

Region SubscriptionRecords::province() {
  auto& config = platform::Config::shared();
  return Region{config.string("provinceRegionCode"), config.string("provinceName", kProvinceName)};
}

}  // namespace ql
