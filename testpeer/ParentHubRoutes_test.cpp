/*
 * Drives the parent hub routes over HTTP against the fixture's running peer. It uses signed
 * requests like the client's and checks results both through the routes and through
 * `receiptFlags`. `ask` signs the pairs, puts them in the query string and POSTs an empty body.
 * `week` flattens a parent's recent week into message ids.
 */
#include "testpeer/ParentHubRoutes.h"

#include <gtest/gtest.h>

#include "testing/PeerFixture.h"
#include "testpeer/PeerTestClients.h"
#include "testpeer/UrlForm.h"

namespace ql {
namespace {

class ParentHubRoutesTest : public test::PeerFixture {
 protected:
  // A signed POST with the pairs in the query, as the client sends them.
  Json ask(const std::string& path, peer::Params pairs) {
    // The signature covers the pairs as they are, before the key itself is appended.
    pairs.emplace_back("securyKey", peer::signatureOf(pairs));
    // A non-null empty body makes `fetch` send a POST.
    const std::string empty;
    return Json::parse(
        peer::probe::fetch(http().baseUrl() + path + "?" + peer::encodeForm(pairs), &empty).body,
        nullptr, false);
  }
  // The ids in a parent's recent week, newest first.
  std::vector<std::string> week(const std::string& account) {
    Json r = ask("/message/getRecentWeekMessage.htm", {{"accountId", account}});
    std::vector<std::string> ids;
    for (const auto& day : r.value("messageArray", Json::array()))
      for (const auto& m : day["message"]) ids.push_back(m.value("messageId", ""));
    return ids;
  }
};

TEST_F(ParentHubRoutesTest, ANoticeReachesTheParentsOfItsClassesWithTheirOwnReadFlags) {
  Json sent =
      ask("/message/sendClassNotice.htm",
          {{"accountId", peer::kWangId}, {"content", "明天停课"}, {"classIdsStr", "30101"}});
  ASSERT_EQ(sent.value("success", ""), "1");
  const auto zhang = week(peer::kZhangId);
  ASSERT_FALSE(zhang.empty());
  // The newest message comes first, so this is the notice just sent.
  const std::string id = zhang.front();
  EXPECT_EQ(week(peer::kChenId).front(), id);
  // This account's children are in another class, so its week stays empty.
  EXPECT_TRUE(week(peer::kWangParentId).empty());  // a parent of another class

  Json read = ask("/message/updateReceivingReadFlag.htm",
                  {{"accountId", peer::kZhangId}, {"messageId", id}});
  EXPECT_EQ(read.value("success", ""), "1");
  // The same flag is refused for a parent whose box lacks the message.
  EXPECT_EQ(ask("/message/updateReceivingReadFlag.htm",
                {{"accountId", peer::kWangParentId}, {"messageId", id}})
                .value("success", ""),
            "0");
  auto flagOf = [&](const std::string& account) {
    Json r = ask("/message/getRecentWeekMessage.htm", {{"accountId", account}});
    // Today's first row is the notice, since it is the newest.
    return r["messageArray"][0]["message"][0].value("read", "");
  };
  EXPECT_EQ(flagOf(peer::kZhangId), "1");
  // Read flags are per parent: Zhang's flag leaves Chen's row unread.
  EXPECT_EQ(flagOf(peer::kChenId), "0");
  EXPECT_EQ(peer::receiptFlags(http(), peer::kZhangId), std::vector<std::string>{id});

  // The day route answers the day asked for only.
  Json day = ask("/message/getMessageForDay.htm",
                 {{"accountId", peer::kZhangId}, {"dateTime", "2000-01-01"}});
  // A day with no messages still answers one entry, with an empty list.
  ASSERT_EQ(day["messageArray"].size(), 1u);
  EXPECT_TRUE(day["messageArray"][0]["message"].empty());
}

TEST_F(ParentHubRoutesTest, ExamsComeTwoAPageByTheCursorAndTheYearIsSigned) {
  auto page = [&](const std::string& year, const std::string& cursor) {
    Json r = ask(
        "/examScore/checkMoreV2.htm",
        {{"accountId", peer::kZhangId}, {"platformType", "5"}, {"year", year}, {"examId", cursor}});
    std::vector<std::string> ids;
    for (const auto& e : r.value("resultList", Json::array())) ids.push_back(e["examId"]);
    return ids;
  };
  EXPECT_EQ(page("2015", ""), (std::vector<std::string>{"40001-2015-1", "40001-2015-2"}));
  EXPECT_EQ(page("2015", "40001-2015-2"), std::vector<std::string>{"40001-2015-3"});
  EXPECT_TRUE(page("2015", "40001-2015-3").empty());
  // A year signed under another name is refused.
  peer::Params p{{"accountId", peer::kZhangId}, {"serchYear", "2015"}, {"examId", ""}};
  const std::string key = peer::signatureOf(p);
  const std::string empty;
  peer::probe::fetch(http().baseUrl() + "/examScore/checkMoreV2.htm?accountId=" + peer::kZhangId +
                         "&year=2015&examId=&securyKey=" + key,
                     &empty);
  EXPECT_EQ(http().lastRequest("/examScore/checkMoreV2.htm")->signature,
            peer::SignatureOutcome::Refused);
}

}  // namespace
}  // namespace ql
