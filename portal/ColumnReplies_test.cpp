/*
 * Checks each reader of `ColumnReplies` against hand-built elements, with the resource host set so
 * that the expected picture base is known. The cases cover the picture-base rule, both directly
 * and through the column reader. They also cover mistyped members, the position order of hot
 * topics, the intro-picture join, the key maps of the other families and the object filter for
 * lists. The last test saves read items through `ColumnDao` and reads them back, checking which
 * fields the store keeps and which account the rows belong to.
 */
#include "portal/ColumnReplies.h"

#include "platform/Json.h"
#include "platform/config/Config.h"
#include "store/ColumnDao.h"
#include "store/LoginedUser.h"
#include "store/StoreFixture.h"

namespace ql {
namespace {

using test::StoreFixture;

class ColumnRepliesTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    // The picture base that the expectations use, `base()`, is this host followed by the image
    // path.
    platform::Config::shared().set("resourceHost", "http://res.test");
  }
  void TearDown() override {
    // Forgets the account that the round-trip test logs in, so later tests start as visitors.
    LoginedUser::forgetCurrent();
    StoreFixture::TearDown();
  }
  static const std::string base() { return "http://res.test/image/tavu2"; }
};

// Each value is checked once through `picture` directly and once as the "pictureUrl" of a column
// element. This keeps the reader bound to the same rule.
TEST_F(ColumnRepliesTest, PictureBaseRule) {
  struct Case {
    std::optional<std::string> value;
    std::string picUrl;
  } cases[] = {
      {"/a/b.png", base() + "/a/b.png"},
      {"x.png", base() + "x.png"},
      {"http://cdn/x.png", "http://cdn/x.png"},
      {"/proxy?u=https://cdn/x.png", "/proxy?u=https://cdn/x.png"},  // anywhere in the text
      {"HTTP://cdn/x.png", base() + "HTTP://cdn/x.png"},             // case-sensitive
      {std::nullopt, ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.value_or("(absent)"));
    EXPECT_EQ(ColumnReplies::picture(c.value), c.picUrl);
    Json element = {{"id", "1"}};
    // An absent value is left out of the element, so the reader sees a missing key and not a null.
    if (c.value) element["pictureUrl"] = *c.value;
    EXPECT_EQ(ColumnReplies::column(element, 1412, 0).picUrl, c.picUrl);
  }
}

TEST_F(ColumnRepliesTest, ColumnFamily) {
  // Numbers sent as texts and texts sent as numbers.
  Json element = {{"id", 9101},        {"title", "同步预习"},  {"remark", "r"},
                  {"content", "c"},    {"source", 4301},       {"sourceAuthor", "-1"},
                  {"cpId", "cp1"},     {"publishTime", "t1"},  {"thirdPartUrl", "u"},
                  {"intro", "详细"},   {"clickedCount", "17"}, {"needToken", "1"},
                  {"orderNum", " 3"},  {"nickname", "  "},     {"pictureUrl", "p.png"},
                  {"modifyTime", "m"}, {"typeName", "n"}};
  // Position 7 is ignored here, because only type 1414 orders by position.
  ColumnItem item = ColumnReplies::column(element, 1412, 7);
  EXPECT_EQ(item.columnId, "9101");
  EXPECT_EQ(item.columnType, 1412);
  EXPECT_EQ(item.title, "同步预习");
  EXPECT_EQ(item.source, "4301");
  EXPECT_EQ(item.detailIntro, "详细");
  EXPECT_EQ(item.clickedCount, 17);
  EXPECT_EQ(item.needToken, 1);
  // The text " 3", with its leading space, still reads as the integer 3.
  EXPECT_EQ(item.orderNum, 3);
  EXPECT_EQ(item.nickname, "");  // blank
  EXPECT_EQ(item.picUrl, base() + "p.png");
  // The column reader skips "modifyTime" and "typeName" even when the element sends them, and
  // never sets `accountId`.
  EXPECT_FALSE(item.modifyTime);
  EXPECT_FALSE(item.typeName);
  EXPECT_FALSE(item.accountId);
  EXPECT_FALSE(item.appPic);
  // With no "nickname" at all the field is still "", while a missing title stays absent.
  EXPECT_EQ(ColumnReplies::column(Json{{"id", "1"}}, 1412, 0).nickname, "");
  EXPECT_FALSE(ColumnReplies::column(Json{{"id", "1"}}, 1412, 0).title);  // never "(null)"

  // Type 1414 orders by position, whatever "orderNum" says.
  std::vector<int32_t> orders;
  int position = 0;
  // Positions run 0, 1, 2 whatever "orderNum" holds.
  for (int given : {9, 2, 5}) {
    orders.push_back(
        ColumnReplies::column(Json{{"id", "x"}, {"orderNum", given}}, 1414, position++).orderNum);
  }
  EXPECT_EQ(orders, (std::vector<int32_t>{0, 1, 2}));

  struct Pics {
    Json introPics;
    std::optional<std::string> appPic;
  } pics[] = {
      {Json{{"pic2", "/s.png"}}, "/s.png"},
      {Json{{"pic1", "/b.png"}, {"pic2", "/s.png"}}, "/b.png,/s.png"},
      {Json{{"pic2", "/s.png"}, {"pic1", "/b.png"}}, "/b.png,/s.png"},
      {Json(""), std::nullopt},
      {Json(), std::nullopt},
  };
  // A null `introPics` is left out, so the key is missing. The empty string is sent as a value.
  // Both cases give none.
  for (const auto& p : pics) {
    SCOPED_TRACE(p.introPics.dump());
    Json e = {{"id", "1"}};
    if (!p.introPics.is_null()) e["introPics"] = p.introPics;
    EXPECT_EQ(ColumnReplies::appPic(e), p.appPic);
  }
}

TEST_F(ColumnRepliesTest, BannerHotTopicPartnerActivityAndClickFamilies) {
  Json b = {{"id", "9001"}, {"ti", "标题"},  {"r", "/x.html"}, {"c", "小一"}, {"s", "43"},
            {"a", "-1"},    {"h", "h1"},     {"cpId", "cp"},   {"t", "1409"}, {"cp", 11},
            {"to", "1"},    {"orderNum", 2}, {"p", "b1.png"},  {"cc", 5},     {"sTime", "s"}};
  // The prefix is joined to "p" with "/", giving "/res/columns/b1.png".
  ColumnItem banner = ColumnReplies::banner(b, "/res/columns");
  EXPECT_EQ(banner.picUrl, "/res/columns/b1.png");
  EXPECT_EQ(banner.columnType, 1409);
  EXPECT_EQ(banner.channerPlace, 11);
  EXPECT_EQ(banner.needToken, 1);
  EXPECT_EQ(banner.hashCode, "h1");
  EXPECT_EQ(banner.sourceAuthor, "-1");
  // The same element read as an activity banner gets 5.
  EXPECT_EQ(banner.clickedCount, 0);  // only the activity tab reads "cc"
  ColumnItem activity = ColumnReplies::activityBanner(b, "/res/columns");
  EXPECT_EQ(activity.clickedCount, 5);
  EXPECT_EQ(activity.startTime, "s");
  EXPECT_FALSE(activity.endTime);
  EXPECT_FALSE(ColumnReplies::banner(Json{{"id", "1"}}, "/p").picUrl);

  ColumnItem hot = ColumnReplies::hotTopic(Json{{"id", 1}, {"ti", "热"}, {"cpId", "c"}});
  EXPECT_EQ(hot.columnType, 1414);
  EXPECT_EQ(hot.columnId, "1");
  EXPECT_EQ(hot.title, "热");

  // A partner of type 2 keeps "pageUrl" and ignores the scheme and the download link.
  Json web = {{"id", "cp01"},          {"title", "口算"},     {"sections", "1,2"},
              {"logoUrl", "/l.png"},   {"modifyTime", "m1"},  {"name", "伙伴"},
              {"needToken", 1},        {"displayOrder", "4"}, {"clickCount", 120},
              {"description", "d"},    {"cpType", 2},         {"pageUrl", "/page"},
              {"schemeIos", "app://"}, {"downloadIos", "dl"}, {"moudleId", 106013}};
  ColumnItem partner = ColumnReplies::partner(web);
  EXPECT_EQ(partner.columnType, 1415);
  EXPECT_EQ(partner.cpId, "cp01");
  EXPECT_EQ(partner.remark, "1,2");
  EXPECT_EQ(partner.picUrl, base() + "/l.png");
  EXPECT_EQ(partner.publishTime, "m1");
  EXPECT_EQ(partner.source, "伙伴");
  EXPECT_EQ(partner.orderNum, 4);
  EXPECT_EQ(partner.clickedCount, 120);
  // The numeric "moudleId" 106013 is read in its text form.
  EXPECT_EQ(partner.moduleId, "106013");
  EXPECT_EQ(partner.thirdPartUrl, "/page");
  EXPECT_FALSE(partner.downloadUrl);
  // The text "1" counts as type 1. Erasing "moudleId" checks that `moduleId` stays absent.
  web["cpType"] = "1";
  web.erase("moudleId");
  partner = ColumnReplies::partner(web);
  EXPECT_EQ(partner.thirdPartUrl, "app://");
  EXPECT_EQ(partner.downloadUrl, "dl");
  EXPECT_FALSE(partner.moduleId);

  ColumnItem listed = ColumnReplies::activityColumn(
      Json{{"id", "a"}, {"pictureUrl", "p.png"}, {"content", "/c"}, {"modifyTime", "m"}});
  EXPECT_EQ(listed.columnType, 6501);
  // Unlike the column family, no picture base is applied.
  EXPECT_EQ(listed.picUrl, "p.png");  // no picture base here
  EXPECT_EQ(listed.contentUrl, "/c");
  EXPECT_EQ(listed.modifyTime, "m");

  ColumnItem clicks = ColumnReplies::clickCount(Json{{"id", 7}, {"c", "31"}, {"title", "x"}});
  EXPECT_EQ(clicks.columnId, "7");
  EXPECT_EQ(clicks.clickedCount, 31);
  // Members outside the click family, such as "title", stay unset.
  EXPECT_FALSE(clicks.title);

  // Lists: not a list is none; elements that are not objects are skipped.
  EXPECT_FALSE(ColumnReplies::objects(Json{{"result", "x"}}, "result"));
  EXPECT_FALSE(ColumnReplies::objects(Json::array(), "result"));
  EXPECT_EQ(ColumnReplies::objects(Json{{"result", {1, Json::object(), "a"}}}, "result")->size(),
            1u);
}

TEST_F(ColumnRepliesTest, UnstoredFieldsAndAccountsAfterARoundTrip) {
  ColumnItem block = ColumnReplies::column(
      Json{{"id", "b1"}, {"title", "t"}, {"publishTime", "p"}, {"pictureUrl", "x.png"}}, 1412, 0);
  // These fields are set by hand after reading, to show that the store drops every one of them.
  block.contentUrl = "c";
  block.creationTime = "c";
  block.modifyTime = "m";
  block.typeName = "n";
  block.startTime = "s";
  block.endTime = "e";
  ColumnItem banner = ColumnReplies::banner(Json{{"id", "n1"}, {"t", 1409}, {"p", "b.png"}}, "/r");
  bool saved = false;
  // The batch-2 save reports through a callback, so the test waits for it with `runUntil`. The
  // banner batch returns its result directly.
  ASSERT_TRUE(ColumnDao::addColumnItemBatch2({block}, [&](bool ok) { saved = ok; }));
  ASSERT_TRUE(runUntil([&] { return saved; }));
  ASSERT_TRUE(ColumnDao::addColumnItemBatch({banner}));

  auto rows = ColumnDao::findColumnType2Columns({"1412"})["1412"];
  ASSERT_EQ(rows.size(), 1u);
  const ColumnItem& back = rows.front();
  // Saved while no user is logged in, the block is stored under `ColumnDao::kNobody`.
  EXPECT_EQ(back.accountId, ColumnDao::kNobody);
  // The picture URL keeps its base through the store.
  EXPECT_EQ(back.picUrl, base() + "x.png");
  for (const auto* field : {&back.contentUrl, &back.creationTime, &back.modifyTime, &back.typeName,
                            &back.startTime, &back.endTime}) {
    EXPECT_FALSE(*field);
  }

  // A visitor's block is not the user's; banners belong to everyone.
  auto u = std::make_shared<LoginedUser>();
  u->accountId = "acc1";
  u->autoLogin = "true";
  LoginedUser::setLoginedUser(u);
  // Once an account is logged in, the visitor's block no longer matches. The banner is still
  // found, since banners are read for everyone.
  EXPECT_TRUE(ColumnDao::findColumnType2Columns({"1412"})["1412"].empty());
  EXPECT_EQ(ColumnDao::findBannersAndAlertImg().size(), 1u);
}

}  // namespace
}  // namespace ql
