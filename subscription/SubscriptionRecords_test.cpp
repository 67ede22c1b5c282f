/*
 * Checks the parsers against hand-written replies that mix good elements with elements of the
 * wrong type, missing members and null members. It also checks that every parser returns empty for
 * lists that are absent or malformed, and that the province comes from the configuration.
 */
#include "subscription/SubscriptionRecords.h"

#include <gtest/gtest.h>

#include "platform/config/Config.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

using O = std::optional<std::string>;

TEST(SubscriptionRecordsTest, TariffListPricesAndCodesPerForm) {
  // The three non-object entries must be skipped, which leaves four records in reply order.
  const Json reply = Json::parse(R"({"success": "1", "feeServiceArray": [
      {"id": 7, "name": "基础包", "price": 30, "registerCode": "R1", "serviceCode": "C1"},
      {"id": "8", "name": "亲情包", "price": 30.0, "serviceCode": "C2"},
      {"name": "成长包", "price": 29.9, "registerCode": null},
      "not an object", 5, null,
      {"name": "空包"}
  ]})");
  struct Row {
    std::optional<int64_t> id;
    O name, code, registerCode, price;
  };
  // Each row traces one element. 7 and "8" both become integer ids, the numeric prices 30 and 30.0
  // both become "30元/月", and a null registerCode stays unset. The last element has only a name, so
  // every other field is unset.
  const Row expected[] = {{7, "基础包", "C1", "R1", "30元/月"},
                          {8, "亲情包", "C2", std::nullopt, "30元/月"},
                          {std::nullopt, "成长包", std::nullopt, std::nullopt, "29.9元/月"},
                          {std::nullopt, "空包", std::nullopt, std::nullopt, std::nullopt}};
  // The same reply is parsed twice. Only serviceCode may differ between the two passes, and it is
  // unset on every row when the flag is false.
  for (bool withCode : {true, false}) {
    SCOPED_TRACE(withCode);
    const auto list = SubscriptionRecords::feeServiceArray(reply, withCode);
    ASSERT_EQ(list.size(), 4u);
    for (size_t i = 0; i < list.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(list[i].serviceId, expected[i].id);
      EXPECT_EQ(list[i].serviceName, expected[i].name);
      EXPECT_EQ(list[i].serviceCode, withCode ? expected[i].code : std::nullopt);
      EXPECT_EQ(list[i].registerCode, expected[i].registerCode);
      EXPECT_EQ(list[i].price, expected[i].price);
      // feeServiceArray fills serviceName and never name, while feeServiceList does the reverse,
      // as the second test checks.
      EXPECT_FALSE(list[i].name);
    }
  }
}

TEST(SubscriptionRecordsTest, BusinessPlanKeepsPriceTextAndItemKinds) {
  const Json reply = Json::parse(R"({"feeServiceList": [{"name": "基础包", "price": "10元/月"},
      {"name": "亲情包", "price": 15}, [1]],
      "feeServiceItemList": [{"serviceType": 2}, {"serviceType": "2"}, {}, "x"]})");
  const auto services = SubscriptionRecords::feeServiceList(reply);
  ASSERT_EQ(services.size(), 2u);
  EXPECT_EQ(services[0].name, "基础包");
  // The price is kept as sent, so a price that already carries the unit is not given it twice. The
  // number 15 reads as "15".
  EXPECT_EQ(services[0].price, "10元/月");  // as sent, no unit added
  EXPECT_EQ(services[1].price, "15");
  EXPECT_FALSE(services[0].serviceName);
  const auto items = SubscriptionRecords::feeServiceItemList(reply);
  // The string "x" is skipped. `{}` still yields an item, whose serviceType is null.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(items[0].serviceType.is_number());
  EXPECT_TRUE(items[1].serviceType.is_string());
  EXPECT_TRUE(items[2].serviceType.is_null());
}

TEST(SubscriptionRecordsTest, RegionsAndSchoolsAndBadLists) {
  const Json reply = Json::parse(R"({"regions": [{"regionId": "430100", "name": "青萝市"}, 1],
      "schools": [{"schoolId": "S1", "schoolName": "第一小学", "regionId": "x"}]})");
  const auto regions = SubscriptionRecords::regions(reply);
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].regionId, "430100");
  EXPECT_EQ(regions[0].name, "青萝市");
  const auto schools = SubscriptionRecords::schools(reply);
  ASSERT_EQ(schools.size(), 1u);
  EXPECT_EQ(schools[0].schoolId, "S1");
  EXPECT_EQ(schools[0].name, "第一小学");
  // The school's own "regionId" member is ignored by the schools parser.
  EXPECT_FALSE(schools[0].regionId);

  // Each reply lacks every list or has it of a wrong type: a missing key, an object, a string, an
  // array reply, null or a number. Every parser must therefore return empty for each of them.
  for (const char* bad : {R"({})", R"({"feeServiceArray": {"a": 1}, "regions": "x"})", R"([1])",
                          R"({"feeServiceArray": null, "schools": 3})"}) {
    SCOPED_TRACE(bad);
    const Json j = Json::parse(bad);
    EXPECT_TRUE(SubscriptionRecords::feeServiceArray(j, true).empty());
    EXPECT_TRUE(SubscriptionRecords::feeServiceList(j).empty());
    EXPECT_TRUE(SubscriptionRecords::feeServiceItemList(j).empty());
    EXPECT_TRUE(SubscriptionRecords::regions(j).empty());
    EXPECT_TRUE(SubscriptionRecords::schools(j).empty());
  }
}

// The province test uses the fixture because Fixture::SetUp clears configuration overrides, so the
// configured code and the default name are what the parser sees.
class ProvinceTest : public test::Fixture {};

TEST_F(ProvinceTest, ComesFromTheConfiguredCode) {
  const Region p = SubscriptionRecords::province();
  EXPECT_EQ(p.regionId, platform::Config::shared().string("provinceRegionCode"));
  // This relies on the configured default code being six characters long.
  EXPECT_EQ(p.regionId->size(), 6u);
  EXPECT_EQ(p.name, "岭北省");
}

}  // namespace
}  // namespace ql
