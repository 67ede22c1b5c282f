/*
 * Checks LogMask against fixed inputs. Query strings and form bodies must keep every name and only
 * the values of shown names. JSON records must be masked member by member at every depth. A list
 * of secret and personal parameter names must never be shown, whether bare or inside a form's
 * brackets.
 */
#include "platform/log/LogMask.h"

#include <gtest/gtest.h>

#include "platform/Json.h"

namespace ql::platform {
namespace {

TEST(LogMaskTest, AddressesKeepTheirNamesAndOnlyValuesThatNameNoPerson) {
  struct Case {
    const char* name;
    std::string in, out;
  };
  // The cases cover an address without '?', which comes back unchanged, and a fragment, which
  // stays after the masked pairs. A bare name without '=' is left as it is, and tokens is masked
  // because only exact list entries count. Encoded values are masked whole without being decoded,
  // and empty values stay empty even under unshown names. An address of another scheme is treated
  // the same, since only '?' and '#' are looked for.
  const Case cases[] = {
      {"no query", "http://h/p", "http://h/p"},
      {"tickets and unknown names", "http://h/p?a=1&token=abc&ticket=x#f",
       "http://h/p?a=***&token=***&ticket=***#f"},
      {"a name without a value", "http://h/p?tokens=1&b", "http://h/p?tokens=***&b"},
      {"the login address",
       "http://h/api/"
       "loginV5.htm?fromAndroid=false&appPlatform=ios&appVersion=3.1.2&auth=0f3a&username="
       "13800000001",
       "http://h/api/"
       "loginV5.htm?fromAndroid=false&appPlatform=ios&appVersion=3.1.2&auth=***&username=***"},
      {"encoded personal text",
       "http://h/api/comment.htm?accountId=a1&topId=t9&words=%E6%8B%8D%E5%BE%97&securyKey=k",
       "http://h/api/comment.htm?accountId=a1&topId=t9&words=***&securyKey=***"},
      {"a record in the query",
       "http://h/api/"
       "uploadModuleMining.htm?accountId=a1&mListStr=%5B%7B%22phone%22%3A%221%22%7D%5D",
       "http://h/api/uploadModuleMining.htm?accountId=a1&mListStr=***"},
      {"empty values stay empty", "http://h/m/inbox.htm?endDateStr=&content=&msgType=1",
       "http://h/m/inbox.htm?endDateStr=&content=&msgType=1"},
      {"a link of another scheme", "qlreading://open?module=7&userId=20001&name=x",
       "qlreading://open?module=7&userId=20001&name=***"},
  };
  for (const auto& c : cases) EXPECT_EQ(LogMask::url(c.in), c.out) << c.name;
  EXPECT_EQ(LogMask::form("phone=13800000001&classId=30101&studentName=%E5%88%98"),
            "phone=***&classId=30101&studentName=***");
}

TEST(LogMaskTest, RecordsAreMaskedByTheNamesOfTheirMembersAtEveryDepth) {
  const Json record = Json::parse(R"({
    "userId": "20001", "username": "13800000001", "name": "王芳", "phone": "13800000001",
    "ownerType": "2", "creationTime": "", "platformType": "5", "moduleId": "101001",
    "password": "pw", "count": 3, "missing": null,
    "params[roleType]": "2", "params[name]": "王芳",
    "ids": ["a1", "a2"], "phones": ["13800000001"],
    "list": [{"classId": "30101", "content": "明天见"}], "inner": {"id": "7", "words": "好"}
  })");
  // A value stays only under a shown name or when it is empty or null. Arrays take their own
  // name's verdict, so ids is shown and phones is masked. Objects inside an array are judged again
  // by their members' names. count keeps the number 3 because its name is shown.
  const Json expected = Json::parse(R"({
    "userId": "20001", "username": "***", "name": "***", "phone": "***",
    "ownerType": "2", "creationTime": "", "platformType": "5", "moduleId": "101001",
    "password": "***", "count": 3, "missing": null,
    "params[roleType]": "2", "params[name]": "***",
    "ids": ["a1", "a2"], "phones": ["***"],
    "list": [{"classId": "30101", "content": "***"}], "inner": {"id": "7", "words": "***"}
  })");
  EXPECT_EQ(LogMask::params(record), expected);
  EXPECT_EQ(LogMask::params(Json::array({"13800000001"})), Json::array({"***"}));
  EXPECT_EQ(LogMask::text("2A90543A"), "***");
  EXPECT_EQ(LogMask::text(""), "");
}

TEST(LogMaskTest, SecretsAndPersonalValuesAreNeverShown) {
  // Each name here must stay off the shown list; adding any of them to kShownNames makes this test
  // fail.
  for (const char* name :
       {"password",   "newPassword", "loginPassword", "auth",         "securyKey",
        "token",      "ticket",      "sign",          "verifyCode",   "inviteCode",
        "extend",     "username",    "userName",      "name",         "phone",
        "phoneStrs",  "studentName", "parentName",    "teacherName",  "nickname",
        "content",    "words",       "title",         "text",         "smsSign",
        "schoolName", "mListStr",    "imei",          "deviceNumber", "studentSexStr"}) {
    EXPECT_FALSE(LogMask::isShown(name)) << name;
    EXPECT_FALSE(LogMask::isShown(std::string("params[") + name + "]")) << name;
  }
}

}  // namespace
}  // namespace ql::platform
