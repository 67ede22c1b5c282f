#pragma once
// Reads the reply lists of the subscription flow into its records, one function per list. Every
// parser keeps the reply's order; a list that is missing or not an array reads as empty, and an
// element that is not an object is skipped. Missing or null members stay unset.
#include <vector>

#include "platform/Json.h"
#include "subscription/FeeServiceItem.h"
#include "subscription/Region.h"
#include "subscription/School.h"
#include "subscription/Service.h"

namespace ql {

class SubscriptionRecords {
 public:
  // "feeServiceArray" of the tariff list. The order form reads "serviceCode" too; the ways screen
  // does not.
  static std::vector<Service> feeServiceArray(const Json& reply, bool withServiceCode);
  // "feeServiceList" of the business plan: "name" and "price", the price as sent.
  static std::vector<Service> feeServiceList(const Json& reply);
  // "feeServiceItemList" of the business plan.
  static std::vector<FeeServiceItem> feeServiceItemList(const Json& reply);
  static std::vector<Region> regions(const Json& reply);
  static std::vector<School> schools(const Json& reply);
  // The province, from the configured region code and name ("provinceName", else the default).
  static Region province();

  static constexpr const char* kProvinceName = "岭北省";
  static constexpr const char* kPriceUnit = "元/月";
};

}  // namespace ql
