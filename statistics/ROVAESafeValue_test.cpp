/*
 * Tests the tolerant readers and converters of the statistics component. A table of numbers,
 * texts, nulls and containers is read through every typed getter at once. Strings, containers,
 * null removal and indexed access are then checked on small literals. Model conversion is checked
 * on a small class tree, the JSON text helpers for sorted compact, pretty and rejected output, and
 * the parsing test captures log lines to show that each failure is logged with the component's log
 * switch off.
 */
#include "statistics/ROVAESafeValue.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

#include "platform/Json.h"
#include "statistics/ROVAEArrayToJson.h"
#include "statistics/ROVAEDataToJson.h"
#include "statistics/ROVAEDictionaryToJson.h"
#include "statistics/ROVAEModelToDictionary.h"
#include "statistics/ROVAEStringToJson.h"
#include "statistics/ROVAExpressService.h"
#include "statistics/StatisticsTesting.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

using S = ROVAESafeValue;

// One row holds the stored value and what each getter must return. d serves both the double and
// the time-interval read, and b the bool read.
struct NumberCase {
  Json value;
  int8_t c;
  int16_t s;
  int32_t i;
  int64_t l;   // long: numbers only
  int64_t ll;  // longlong and integer: texts too
  double d;
  bool b;
};

TEST(ROVAESafeValue, TypedReadsOverNumbersTextsNullsAndWrongKinds) {
  const int64_t i64max = std::numeric_limits<int64_t>::max();
  const int64_t i64min = std::numeric_limits<int64_t>::min();
  // 300 saturates only the 8-bit read, at 127. Texts give 0 through the numbers-only reads (c, s,
  // l) but parse for the others, and "1e3" reads as 1 as an integer but as 1000 as a double.
  const NumberCase cases[] = {
      {12, 12, 12, 12, 12, 12, 12, true},
      {-2.9, -2, -2, -2, -2, -2, -2.9, true},
      {0, 0, 0, 0, 0, 0, 0, false},
      {true, 1, 1, 1, 1, 1, 1, true},
      {300, 127, 300, 300, 300, 300, 300, true},
      {-70000, -128, -32768, -70000, -70000, -70000, -70000, true},
      {1e30, 127, 32767, 2147483647, i64max, i64max, 1e30, true},
      {"12", 0, 0, 12, 0, 12, 12, true},
      {"  -42abc", 0, 0, -42, 0, -42, -42, true},
      {"+007", 0, 0, 7, 0, 7, 7, true},
      {"00", 0, 0, 0, 0, 0, 0, false},
      {"3.75", 0, 0, 3, 0, 3, 3.75, true},
      {"1e3", 0, 0, 1, 0, 1, 1000, true},
      {"99999999999", 0, 0, 2147483647, 0, 99999999999, 99999999999, true},
      {"-99999999999999999999999", 0, 0, -2147483648, 0, i64min, -99999999999999999999999.0, true},
      {"1e999", 0, 0, 1, 0, 1, DBL_MAX, true},
      {"0x1A", 0, 0, 0, 0, 0, 0, false},
      {"inf", 0, 0, 0, 0, 0, 0, false},
      {"nan", 0, 0, 0, 0, 0, 0, false},
      {"yes", 0, 0, 0, 0, 0, 0, true},
      {" True", 0, 0, 0, 0, 0, 0, true},
      {"-0009", 0, 0, -9, 0, -9, -9, true},
      {"NO", 0, 0, 0, 0, 0, 0, false},
      {nullptr, 0, 0, 0, 0, 0, 0, false},
      {Json::array({1}), 0, 0, 0, 0, 0, 0, false},
      {Json::object(), 0, 0, 0, 0, 0, 0, false},
  };
  // SCOPED_TRACE prints the row's value with any failure, since every row runs the same nine
  // checks.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    // Each value sits under "a" in a one-entry dictionary, so the null row also covers the rule
    // that a null counts as missing.
    const Json dict = {{"a", c.value}};
    EXPECT_EQ(S::rovae_charValueForKey(dict, "a"), c.c);
    EXPECT_EQ(S::rovae_shortValueForKey(dict, "a"), c.s);
    EXPECT_EQ(S::rovae_intValueForKey(dict, "a"), c.i);
    EXPECT_EQ(S::rovae_longValueForKey(dict, "a"), c.l);
    EXPECT_EQ(S::rovae_longlongValueForKey(dict, "a"), c.ll);
    EXPECT_EQ(S::rovae_integerValueForKey(dict, "a"), c.ll);
    EXPECT_DOUBLE_EQ(S::rovae_doubleValueForKey(dict, "a"), c.d);
    EXPECT_DOUBLE_EQ(S::rovae_timeIntervalValueForKey(dict, "a"), c.d);
    EXPECT_EQ(S::rovae_boolValueForKey(dict, "a"), c.b);
  }
  // Float is checked separately because its clamp differs from double: "1e300" is beyond float
  // range and saturates.
  EXPECT_FLOAT_EQ(S::rovae_floatValueForKey({{"a", "1e300"}}, "a"), FLT_MAX);
  EXPECT_FLOAT_EQ(S::rovae_floatValueForKey({{"a", 2.5}}, "a"), 2.5f);
  // A missing key, or a dictionary that is not one, gives the defaults.
  EXPECT_EQ(S::rovae_intValueForKey({{"b", 1}}, "a"), 0);
  EXPECT_EQ(S::rovae_intValueForKey(Json::array({1}), "a"), 0);
}

TEST(ROVAESafeValue, TextsAndContainersByKey) {
  // "t" keeps its spaces because texts come back unchanged; "whole" shows a whole-valued double
  // printed without a fraction.
  const Json dict = {{"n", 12},   {"f", 2.5},     {"whole", 30.0}, {"t", " 12 "},
                     {"b", true}, {"z", nullptr}, {"arr", {1, 2}}, {"obj", {{"k", 1}}}};
  const std::pair<const char*, const char*> strings[] = {
      {"n", "12"}, {"f", "2.5"}, {"whole", "30"}, {"t", " 12 "},
      {"b", "1"},  {"z", ""},    {"arr", ""},     {"missing", ""}};
  for (auto [key, want] : strings) EXPECT_EQ(S::rovae_stringValueForKey(dict, key), want) << key;

  EXPECT_EQ(S::rovae_arrayValueForKey(dict, "arr"), Json::array({1, 2}));
  EXPECT_EQ(S::rovae_arrayValueForKey(dict, "obj"), Json::array());
  EXPECT_EQ(S::rovae_dictValueForKey(dict, "obj"), Json({{"k", 1}}));
  EXPECT_EQ(S::rovae_dictValueForKey(dict, "arr"), Json::object());
  // A null under the key gives a new empty object, not null.
  EXPECT_TRUE(S::rovae_dictValueForKey(dict, "z").is_object());
}

TEST(ROVAESafeValue, NullRemovalIsDeepAndLeavesTheInputAlone) {
  // Nulls at three depths and inside arrays show that removal is recursive; before is a copy for
  // checking that the input is untouched.
  const Json input = Json::parse(R"({"a":null,"b":{"c":null,"e":[{"f":null}]},"d":[null,1]})");
  const Json before = input;
  EXPECT_EQ(S::rovae_dictionaryByRemoveNULL(input),
            Json::parse(R"({"a":"","b":{"c":"","e":[{"f":""}]},"d":["",1]})"));
  EXPECT_EQ(S::rovae_arrayByRemoveNULL(Json::parse(R"([null,[null],{"x":null}])")),
            Json::parse(R"(["",[""],{"x":""}])"));
  EXPECT_EQ(input, before);

  const Json three = {1, 2, 3};
  // Index 3 equals the count and gives none, as does any index into an object.
  EXPECT_EQ(S::rovae_safe_objectAtIndex(three, 2), Json(3));
  EXPECT_EQ(S::rovae_safe_objectAtIndex(three, 3), std::nullopt);
  EXPECT_EQ(S::rovae_safe_objectAtIndex(Json::object(), 0), std::nullopt);
}

// Parent inherits this property, and it must not appear, since each class lists only its own.
class Base : public ROVAEModel {
 public:
  ROVAEValue::Dictionary rovae_ownProperties() const override {
    return {{"baseField", Json("hidden")}};
  }
};

class Child : public ROVAEModel {
 public:
  std::string name = "小明";
  ROVAEValue::Dictionary rovae_ownProperties() const override {
    return {{"name", Json(name)}, {"age", Json(9)}};
  }
};

// Each entry exercises one branch of convertElement: a text, no value, a nested model, an array
// mixing a model, a scalar and a JSON array, an empty array value, and empty and filled JSON
// objects.
class Parent : public Base {
 public:
  std::shared_ptr<Child> child = std::make_shared<Child>();
  ROVAEValue::Dictionary rovae_ownProperties() const override {
    return {
        {"title", Json("家长")},
        {"nothing", ROVAEValue()},
        {"child", ROVAEValue(std::shared_ptr<const ROVAEModel>(child))},
        {"kids", ROVAEValue::array({ROVAEValue(std::shared_ptr<const ROVAEModel>(child)), Json(1),
                                    Json::array({Json::object({{"x", nullptr}})})})},
        {"emptyList", ROVAEValue::array({})},
        {"emptyDict", Json::object()},
        {"tags", Json::object({{"k", "v"}})},
    };
  }
};

TEST(ROVAEModelToDictionary, OwnPropertiesNestedModelsAndContainers) {
  Parent parent;
  const Json got = ROVAEModelToDictionary::rovae_dictionaryFromModel(parent);
  // The inner "x" stays null: model conversion keeps nulls, unlike the null-removal reads.
  EXPECT_EQ(got, Json::parse(R"({
    "title": "家长", "nothing": null, "child": {"name": "小明", "age": 9},
    "kids": [{"name": "小明", "age": 9}, 1, [{"x": null}]],
    "emptyList": [], "emptyDict": {}, "tags": {"k": "v"}})"));
  EXPECT_FALSE(got.contains("baseField"));

  using M = ROVAEModelToDictionary;
  // Empty containers come back as they are. A model, a text or no value passed directly gives
  // null, while a model inside a dictionary value is converted.
  EXPECT_EQ(M::rovae_idFromObject(ROVAEValue::array({})), Json::array());
  EXPECT_EQ(M::rovae_idFromObject(Json::object()), Json::object());
  EXPECT_TRUE(M::rovae_idFromObject(ROVAEValue(std::make_shared<Child>())).is_null());
  EXPECT_TRUE(M::rovae_idFromObject(Json("text")).is_null());
  EXPECT_TRUE(M::rovae_idFromObject(ROVAEValue()).is_null());
  EXPECT_EQ(
      M::rovae_idFromObject(ROVAEValue::dictionary({{"m", ROVAEValue(std::make_shared<Child>())}})),
      Json::parse(R"({"m":{"name":"小明","age":9}})"));
}

TEST(ROVAEJsonText, CompactSortedAndPrettyForms) {
  // Keys are out of order and one string holds a slash, so the compact form must sort keys, leave
  // "/" unescaped and keep non-ASCII text literal.
  const Json array = Json::parse(R"([{"b":"/x","a":{"d":1,"c":[{"z":0,"y":"中文"}]}}])");
  EXPECT_EQ(ROVAEArrayToJson::rovae_toJSONString(array),
            R"([{"a":{"c":[{"y":"中文","z":0}],"d":1},"b":"/x"}])");
  // The array form refuses a top-level object, and a string the serializer rejects also gives
  // none.
  EXPECT_EQ(ROVAEArrayToJson::rovae_toJSONString(Json::object()), std::nullopt);
  EXPECT_EQ(ROVAEArrayToJson::rovae_toJSONString(Json::array({"\xff"})), std::nullopt);

  auto pretty = ROVAEArrayToJson::rovae_toReadableJSONString(array);
  ASSERT_TRUE(pretty);
  // The readable form must contain a newline yet parse back to the same value, and the data form
  // must equal it.
  EXPECT_NE(pretty->find('\n'), std::string::npos);
  EXPECT_EQ(Json::parse(*pretty), array);
  EXPECT_EQ(ROVAEArrayToJson::rovae_toJSONData(array), pretty);

  const Json dict = {{"k", "v"}};
  EXPECT_EQ(Json::parse(ROVAEDictionaryToJson::rovae_JSONString(dict)), dict);
  EXPECT_EQ(ROVAEDictionaryToJson::rovae_JSONData(dict),
            ROVAEDictionaryToJson::rovae_JSONString(dict));
  // A dictionary the serializer rejects gives an empty string rather than none.
  EXPECT_EQ(ROVAEDictionaryToJson::rovae_JSONString({{"k", "\xc3"}}), "");
}

class ROVAEJsonParse : public test::Fixture {};

TEST_F(ROVAEJsonParse, ParsesContainersAndLogsFailuresWhateverTheSwitch) {
  test::LogCapture log;
  // The switch is turned off first, so the four failure lines below show logging regardless of it,
  // while the two successes log nothing.
  ROVAExpressService::logFlags(false);
  EXPECT_EQ(ROVAEStringToJson::rovae_JSONObject(R"({"a":[1]})"), Json::parse(R"({"a":[1]})"));
  EXPECT_EQ(ROVAEDataToJson::rovae_mJSONObject("[1,2]"), Json::array({1, 2}));
  EXPECT_EQ(log.lines().size(), 0u);

  EXPECT_EQ(ROVAEStringToJson::rovae_JSONObject("abc"), std::nullopt);
  EXPECT_EQ(ROVAEStringToJson::rovae_JSONObject("\xff\xfe"), std::nullopt);
  EXPECT_EQ(ROVAEDataToJson::rovae_JSONObject("{"), std::nullopt);
  // "12" is refused because only arrays and objects are accepted at the top level; its line is
  // only checked to be non-empty.
  EXPECT_EQ(ROVAEDataToJson::rovae_JSONObject("12"), std::nullopt);
  auto lines = log.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("parse error"), std::string::npos) << lines[0];
  // Text that fails the UTF-8 check logs the fixed message and never reaches the parser.
  EXPECT_EQ(lines[1], "It is not in UTF-8 encoding!");
  EXPECT_NE(lines[2].find("parse error"), std::string::npos) << lines[2];
  EXPECT_FALSE(lines[3].empty());
}

}  // namespace
}  // namespace ql
