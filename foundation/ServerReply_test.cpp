/*
 * Table tests of ServerReply's three acceptance readings and its message fallback, with each row
 * parsed from literal JSON.
 */
#include "foundation/ServerReply.h"

#include <gtest/gtest.h>

#include "platform/Json.h"

namespace ql {
namespace {

TEST(ServerReply, AcceptsOnlyTheTextOneWhateverTheJsonTypeAndATransportSuccess) {
  struct Case {
    const char* reply;
    bool ok;
    bool accepted;
    bool asText;  // the stricter reading
  } cases[] = {
      {R"({"success":"1"})", true, true, true},
      {R"({"success":1})", true, true, false},
      {R"({"success":1.0})", true, true, false},
      {R"({"success":true})", true, true, false},
      {R"({"success":"0"})", true, false, false},
      {R"({"success":false})", true, false, false},
      {R"({"success":"true"})", true, false, false},
      {R"({"success":" 1"})", true, false, false},
      {R"({"message":"x"})", true, false, false},
      {R"([1])", true, false, false},
      {R"("1")", true, false, false},
      {R"({"success":"1"})", false, false, false},
  };
  // The rows show that only a reply whose "success" reads as exactly "1" is accepted, so " 1" and
  // "true" fail. Arrays and bare strings are never accepted, because they are not objects. A
  // failed transport refuses even a perfect reply.
  for (const auto& c : cases) {
    EXPECT_EQ(ServerReply::accepted(c.ok, Json::parse(c.reply)), c.accepted) << c.reply;
    EXPECT_EQ(ServerReply::acceptedAsText(c.ok, Json::parse(c.reply)), c.asText) << c.reply;
  }
  EXPECT_FALSE(ServerReply::accepted(true, std::nullopt));
  EXPECT_FALSE(ServerReply::acceptedAsText(true, std::nullopt));
}

TEST(ServerReply, ErrorReadingAcceptsOnlyTheTextZero) {
  struct Case {
    const char* reply;
    bool ok;
    bool accepted;
  } cases[] = {
      {R"({"error":"0"})", true, true},    {R"({"error":"0","success":"0"})", true, true},
      {R"({"error":0})", true, false},     {R"({"error":"1"})", true, false},
      {R"({"success":"1"})", true, false}, {R"({"error":" 0"})", true, false},
      {R"(["0"])", true, false},           {R"({"error":"0"})", false, false},
  };
  // The number 0 and the text " 0" both fail, and a "success" field neither helps nor hurts.
  for (const auto& c : cases)
    EXPECT_EQ(ServerReply::acceptedByError(c.ok, Json::parse(c.reply)), c.accepted) << c.reply;
  EXPECT_FALSE(ServerReply::acceptedByError(true, std::nullopt));
}

TEST(ServerReply, MessageFallsBackWhenAbsentNullOrEmpty) {
  EXPECT_EQ(ServerReply::messageOr(Json::parse(R"({"message":"密码错误"})"), "操作失败"),
            "密码错误");
  // A numeric message is turned into its text rather than ignored.
  EXPECT_EQ(ServerReply::messageOr(Json::parse(R"({"message":12})"), "操作失败"), "12");
  // Null, empty, missing and non-object replies all give the fallback, and messageOf reports each
  // of them as absent.
  for (const char* r : {R"({"message":null})", R"({"message":""})", R"({})", R"([])"}) {
    EXPECT_EQ(ServerReply::messageOr(Json::parse(r), "操作失败"), "操作失败") << r;
    EXPECT_FALSE(ServerReply::messageOf(Json::parse(r))) << r;
  }
  EXPECT_EQ(ServerReply::messageOr(std::nullopt, "网络异常"), "网络异常");
}

}  // namespace
}  // namespace ql
