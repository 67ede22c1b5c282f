// Strings, validation and sorting: tables of the cases callers branch on.
#include "foundation/StringUtils.h"

#include <gtest/gtest.h>

#include "foundation/SecurityUtils.h"
#include "foundation/SortUtils.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

using Text = std::optional<std::string>;
using Fields = std::optional<std::vector<std::string>>;

// Every test below runs on this fixture. It adds no members of its own.
class StringUtilsTest : public test::Fixture {};

// An absent text trims to absent and counts as empty, and a text that trims to "" also counts as
// empty. The rows treat U+2006, U+3000, U+00A0, U+0085 and U+2028 as whitespace next to tab and
// newline. An inner U+2006 is removed, giving "ab", while inner plain spaces in " a b " stay.
TEST_F(StringUtilsTest, TrimAndEmptiness) {
  struct Case {
    Text in;
    Text trimmed;
    bool empty;
  } cases[] = {
      {std::nullopt, std::nullopt, true},
      {" a b ", "a b", false},
      {"   ", "", true},
      {"\n\r\n", "", true},
      {"\u2006", "", true},
      {"a\u2006b", "ab", false},
      {"\u3000张三\u00a0", "张三", false},
      {"\t\u0085x\u2028", "x", false},
      {"0", "0", false},
      {"<img src='05'> ", "<img src='05'>", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringUtils::trim(c.in), c.trimmed) << c.in.value_or("<none>");
    EXPECT_EQ(Validators::isEmpty(c.in), c.empty) << c.in.value_or("<none>");
    // isNotEmpty must be the exact negation of isEmpty on every row.
    EXPECT_EQ(Validators::isNotEmpty(c.in), !c.empty);
  }
  // An empty string is not an empty object, but a null Json is. A null Json and an empty array are
  // both empty arrays, while emptiness as a dictionary is checked only on objects.
  EXPECT_FALSE(Validators::isEmptyObj(""));
  EXPECT_TRUE(Validators::isEmptyObj(Json()));
  EXPECT_TRUE(Validators::isEmptyArray(Json()));
  EXPECT_TRUE(Validators::isEmptyArray(Json::array()));
  EXPECT_FALSE(Validators::isEmptyArray(Json::array({1})));
  EXPECT_TRUE(Validators::isEmptyDictionary(Json::object()));
  EXPECT_FALSE(Validators::isEmptyDictionary(Json{{"a", 1}}));
}

// split returns absent when the separator never occurs, for an empty input and for an absent
// input. Otherwise it keeps the empty fields between or after separators. compose joins with a
// single-space separator as if it were none, and it turns an empty or absent list into "".
TEST_F(StringUtilsTest, SplitAndCompose) {
  EXPECT_EQ(StringUtils::split("a,b", " "), std::nullopt);
  EXPECT_EQ(StringUtils::split("", ","), std::nullopt);
  EXPECT_EQ(StringUtils::split(std::nullopt, ","), std::nullopt);
  EXPECT_EQ(StringUtils::split("a,,b", ","), (Fields{{"a", "", "b"}}));
  EXPECT_EQ(StringUtils::split("a::b::", "::"), (Fields{{"a", "b", ""}}));
  EXPECT_EQ(StringUtils::compose(Fields{{"a", "b"}}, " "), "ab");
  EXPECT_EQ(StringUtils::compose(Fields{{"a", "b"}}, ","), "a,b");
  EXPECT_EQ(StringUtils::compose(Fields{}, ","), "");
  EXPECT_EQ(StringUtils::compose(std::nullopt, ","), "");
}

TEST_F(StringUtilsTest, TextFormsAndTruth) {
  struct Case {
    Json value;
    const char* text;
    int64_t integer;
    bool truth;
  } cases[] = {
      {"abc", "abc", 0, false},   {" 42abc", " 42abc", 42, false}, {"-7", "-7", -7, false},
      {30.0, "30", 30, false},    {29.9, "29.9", 29, false},       {1, "1", 1, true},
      {true, "1", 1, true},       {false, "0", 0, false},          {"true", "true", 0, true},
      {"TRUE", "TRUE", 0, false}, {"yes", "yes", 0, false},        {Json(), "", 0, false},
      {"1", "1", 1, true},        {"+12", "+12", 12, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringUtils::toString(c.value), c.text) << c.value.dump();
    EXPECT_EQ(StringUtils::toInteger(c.value), c.integer) << c.value.dump();
    EXPECT_EQ(Validators::isTure(c.value), c.truth) << c.value.dump();
    // toStringTureOrFalse must agree with isTure on every row.
    EXPECT_EQ(StringUtils::toStringTureOrFalse(c.value), c.truth ? "true" : "false");
  }
}

// The rows fit a length of half the ASCII length rounded up, with spaces not counted. Each ASCII
// character counts 1, and a CJK character or an emoji counts 2. For example, "中文 a" gives 2 + 2 +
// 1 + 1 = 6 ASCII units, and without the space 5, which rounds up to 3. "   " gives 3 units but a
// length of 0.
TEST_F(StringUtilsTest, DisplayLengths) {
  struct Case {
    Text text;
    size_t length;
    size_t ascii;
  } cases[] = {
      {std::nullopt, 0, 0}, {"   ", 0, 3},    {"a", 1, 1},    {"abc", 2, 3},
      {"ab中", 2, 4},       {"中文 a", 3, 6}, {"a\tb", 2, 3}, {"😀", 2, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringUtils::length(c.text), c.length) << c.text.value_or("<none>");
    EXPECT_EQ(StringUtils::asciiLengthOfString(c.text), c.ascii) << c.text.value_or("<none>");
  }
}

// A text whose width fits the limit comes back unchanged. A cut text ends in "...", a surrogate
// pair is never split, and an absent text stays absent.
TEST_F(StringUtilsTest, CutOff) {
  struct Case {
    Text text;
    int32_t length;
    Text expected;
  } cases[] = {
      {"abcdefghijklmnopqrstuvwxyz", 21, "abcdefghijklmnopqrstu..."},
      {"一二三四五六七八九十甲乙", 17, "一二三四五六七..."},
      {"ab张三cd李四ef王五gh赵六", 17, "ab张三cd李四ef王..."},
      {"张三李四", 8, "张三李四"},  // width equals the length: unchanged, no "..."
      {"abc", 3, "abc"},
      {"张三李四", 2, "..."},  // the keep-count would drop below zero
      {"abcd", 2, "ab..."},
      // Five emoji are ten units: keep 10 - 8 = 2 units, one whole pair.
      {"😀😀😀😀😀", 10, "😀..."},
      // Keep 3 units: the cut falls inside the second pair, which is left out whole.
      {"a😀😀😀😀😀", 11, "a😀..."},
      {std::nullopt, 5, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringUtils::cutOff(c.text, c.length), c.expected) << c.text.value_or("<none>");
  }
}

// Only the part after "?" is read, with pairs split on "&" and each key split from its value at
// the first "=". So "b=2=3" keeps "2=3", and "c", which has no separator, is dropped. A text
// without "?" gives absent, while "x?" gives an empty object. For a repeated key the last value
// wins, and values are not percent-decoded.
TEST_F(StringUtilsTest, QueryParameters) {
  auto p = StringUtils::parametersWithSeparator("=", "&", "app://open?a=1&b=2=3&c");
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, (Json{{"a", "1"}, {"b", "2=3"}}));
  EXPECT_EQ(StringUtils::parametersWithSeparator("=", "&", "x?"), Json::object());
  EXPECT_EQ(StringUtils::parametersWithSeparator("=", "&", "abc"), std::nullopt);
  EXPECT_EQ(StringUtils::parametersWithSeparator("=", "&", "x?a=1&a=2"), (Json{{"a", "2"}}));
  EXPECT_EQ(StringUtils::parametersWithSeparator("=", "&", "x?a=%E4%B8%AD&b="),
            (Json{{"a", "%E4%B8%AD"}, {"b", ""}}));
  // A two-unit separator: the value starts one unit after it begins.
  EXPECT_EQ(StringUtils::parametersWithSeparator("::", ";", "x?k::v"), (Json{{"k", ":v"}}));
}

// parseJSON accepts only objects and arrays, so a number, a string, a truncated text or an absent
// text gives absent. toJSONString keeps the order of the object's keys and returns "" for invalid
// UTF-8 or a value that is not a container. The base64 output is padded: "ab" gives "YWI=".
TEST_F(StringUtilsTest, JsonAndBase64) {
  EXPECT_EQ(StringUtils::parseJSON(R"({"a":[1,"x"]})"), (Json{{"a", {1, "x"}}}));
  EXPECT_EQ(StringUtils::parseJSON("[]"), Json::array());
  EXPECT_EQ(StringUtils::parseJSON("42"), std::nullopt);
  EXPECT_EQ(StringUtils::parseJSON("\"text\""), std::nullopt);
  EXPECT_EQ(StringUtils::parseJSON(R"({"password":"secret")"), std::nullopt);
  EXPECT_EQ(StringUtils::parseJSON(std::nullopt), std::nullopt);
  EXPECT_EQ(StringUtils::toJSONString(Json{{"b", 1}, {"a", "x"}}), R"({"b":1,"a":"x"})");
  EXPECT_EQ(StringUtils::toJSONString(Json{{"bad", std::string("\xff", 1)}}), "");
  EXPECT_EQ(StringUtils::toJSONString(Json(5)), "");

  EXPECT_EQ(StringUtils::encodeByBase64(std::nullopt), "");
  EXPECT_EQ(StringUtils::encodeByBase64(""), "");
  EXPECT_EQ(StringUtils::encodeByBase64("ab"), "YWI=");
  EXPECT_EQ(StringUtils::encodeByBase64("张三"), "5byg5LiJ");
}

// Markup inside the text must pass unchanged through trim, a JSON round trip and base64 encoding
// and decoding.
TEST_F(StringUtilsTest, FaceMarkupSurvivesByteForByte) {
  const std::string text = "你好<img src='05'>世界<img src='29'>";
  EXPECT_EQ(StringUtils::trim(text), text);
  auto back = StringUtils::parseJSON(StringUtils::toJSONString(Json{{"content", text}}));
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["content"], text);
  std::string b64 = StringUtils::encodeByBase64(text);
  EXPECT_EQ(b64, "5L2g5aW9PGltZyBzcmM9JzA1Jz7kuJbnlYw8aW1nIHNyYz0nMjknPg==");
  EXPECT_EQ(SecurityUtils::base64Decode(b64), text);
}

// Each validator has its own accept and reject rows, and every one rejects an absent text. The
// rows include surrounding whitespace or a newline, which the validators must reject. For the
// email rows, final labels of one and of five letters are rejected.
TEST_F(StringUtilsTest, FormatPatterns) {
  using Fn = bool (*)(const std::optional<std::string>&);
  struct Case {
    const char* name;
    Fn fn;
    std::vector<std::string> accept;
    std::vector<std::string> reject;
  } cases[] = {
      {"email",
       Validators::isEmail,
       {"a.b_c%d+e-f@x-y.example.cn", "Z9@a.io"},
       {"a@b", "a@b.c", "a@b.abcde", " a@b.cn", "a@b.cn ", "@b.cn"}},
      {"mobile",
       Validators::isMobilePhone,
       {"13812345678", "15912345678", "18012345678", "18,12345678"},
       {"15412345678", "1381234567", "138123456789", "17012345678", " 13812345678"}},
      {"yuanlian",
       Validators::isChinaYuanlian,
       {"13412345678", "14712345678", "17812345678", "18812345678", "000112345678"},
       {"13312345678", "14812345678", "00011234567", "13412345678 "}},
      {"telecom",
       Validators::isChinaTelecom,
       {"01012345678", "0101234567", "000312345678", "13312345678", "18012345678"},
       {"0012345678", "01512345678", "01312345678", "13412345678", " 01012345678"}},
      {"unicom",
       Validators::isChinaUnicom,
       {"13012345678", "15512345678", "17612345678", "18612345678", "000212345678"},
       {"13312345678", "17712345678", "00021234567", "13012345678\n"}},
  };
  for (const auto& c : cases) {
    // The message names the validator and the text that failed.
    for (const auto& t : c.accept) EXPECT_TRUE(c.fn(t)) << c.name << " should accept " << t;
    for (const auto& t : c.reject) EXPECT_FALSE(c.fn(t)) << c.name << " should reject " << t;
    EXPECT_FALSE(c.fn(std::nullopt));
  }
}

// The sort works in place and is stable in both directions: the two rows with n 10 keep ids 1 then
// 3. Integers and doubles compare by value, so 2 < 2.5 < 10.
TEST_F(StringUtilsTest, SortByDescriptorIsStable) {
  Json list = Json::array({{{"n", 10}, {"id", 1}},
                           {{"n", 2}, {"id", 2}},
                           {{"n", 10}, {"id", 3}},
                           {{"n", 2.5}, {"id", 4}}});
  SortUtils::sortByDescriptor(list, "n", true);
  std::vector<int> ids;
  for (const auto& e : list) ids.push_back(e["id"]);
  // Ascending gives ids 2, 4, 1, 3.
  EXPECT_EQ(ids, (std::vector<int>{2, 4, 1, 3}));
  SortUtils::sortByDescriptor(list, "n", false);
  ids.clear();
  for (const auto& e : list) ids.push_back(e["id"]);
  EXPECT_EQ(ids, (std::vector<int>{1, 3, 4, 2}));

  // Texts by UTF-16 units: "B" < "_" < "a", and U+1F600 before U+FF21.
  Json texts = Json::array(
      {{{"k", "\uFF21"}}, {{"k", "a"}}, {{"k", "\U0001F600"}}, {{"k", "_"}}, {{"k", "B"}}});
  // U+1F600 is stored as a surrogate pair whose first unit is below 0xFF21, so it sorts first even
  // though its code point is higher.
  SortUtils::sortByDescriptor(texts, "k", true);
  std::vector<std::string> keys;
  for (const auto& e : texts) keys.push_back(e["k"]);
  EXPECT_EQ(keys, (std::vector<std::string>{"B", "_", "a", "\U0001F600", "\uFF21"}));
}

}  // namespace
}  // namespace ql
