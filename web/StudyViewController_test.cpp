// The study tab on the app's stack against the local peer: the partner list (reply, store, first
// load and appearances), the cards' drawing and logos, and every way a card opens its partner.
#include "web/StudyViewController.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "platform/Json.h"
#include "platform/device/Device.h"
#include "platform/services/ImageCache.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TestDriver.h"
#include "platform/web/ReadingEvaluation.h"
#include "portal/ColumnTask.h"
#include "store/ColumnDao.h"
#include "store/ObjectStore.h"
#include "testing/LogCapture.h"
#include "testpeer/StudyRoutes.h"
#include "web/BrowserControllerV2.h"
#include "web/DudOzUtils.h"
#include "web/StudyFixture.h"

namespace ql {
namespace {

// Drives the study tab through the fixture's main frame and its local peer. Partner-list replies
// are scripted, the stored rows are read back over a separate read-only SQLite connection, and the
// drawn view tree is walked as holders and cards. The helpers share the `tab` pointer, so openTab
// must run before holders, card, cardIds or tapCard are used. keptPartners is checked as a pure
// function. The other tests go through loading, appearance, drawing and taps, and settle the run
// loop and animations before they check pushed controllers, opened URLs, peer request counts and
// stored rows.
constexpr const char* kPartnerList = ColumnTask::kPartnerListPath;
// Counted by tickets(). Because it is a request count, each test can check exactly which taps
// fetched a ticket.
constexpr const char* kTicketRoute = "/qmr/api/createTicket.htm";
// The usage-report route. The opening test records its count before it taps, so only reports sent
// by the tab itself are counted.
constexpr const char* kUsageRoute = "/extend/addExCpUsage.htm";

Json listedPartner(const std::string& id, const std::string& section, int type, int order,
                   const std::string& name = "口算", const std::string& title = "练习") {
  return {{"id", id},
          {"typeName", section},
          {"thirdPartType", type},
          {"displayOrder", order},
          {"name", name},
          {"title", title},
          {"cpType", 2},
          {"pageUrl", "http://p.example/" + id}};
}

// Keeps the opened tab in `tab`. Tests that never call openTab only use the static
// StudyViewController members.
class StudyTabTest : public test::StudyFixture {
 protected:
  // The main frame, then its "学习" tab: the view loads and appears.
  std::shared_ptr<StudyViewController> openTab() {
    // The tab is index 1 of the frame's controllers. The cast yields null if that slot holds
    // another type, and later helpers would then dereference it.
    auto frame = pushMainFrame();
    ui::driver::tapTab(frame, 1);
    tab = std::dynamic_pointer_cast<StudyViewController>(frame->viewControllers()[1]);
    return tab;
  }
  void scriptList(const Json& partners) {
    // Every later partner-list POST gets this success body with the array under
    // "exThirdPartCpArray", until another reply is scripted.
    http().reply("POST", kPartnerList, peer::Reply::success({{"exThirdPartCpArray", partners}}));
  }
  // The cards as drawn: holders in drawing order.
  std::vector<ui::View::Ptr> holders() const {
    auto views = tab->containerView()->subviews();  // each new holder lies below the others
    // Reversing the subviews gives the holders in the order the partners were laid out, so index 0
    // is the first card drawn.
    return {views.rbegin(), views.rend()};
  }
  // A section's title label also lives in a holder. Only the card has a non-empty
  // accessibilityValue, which is its partner id, so that value picks the card out.
  static ui::View::Ptr cardOf(const ui::View::Ptr& holder) {
    for (const auto& v : holder->subviews()) {
      if (!v->accessibilityValue.empty()) return v;
    }
    return nullptr;
  }
  // Returns null when no holder carries that id. tapCard asserts on this, so a missing card fails
  // that test instead of crashing it.
  ui::View::Ptr card(const std::string& id) const {
    for (const auto& h : holders()) {
      if (auto c = cardOf(h); c && c->accessibilityValue == id) return c;
    }
    return nullptr;
  }
  std::vector<std::string> cardIds() const {
    std::vector<std::string> ids;
    // Dereferences cardOf without checking it, so any holder without a card would crash here
    // instead of failing.
    for (const auto& h : holders()) ids.push_back(cardOf(h)->accessibilityValue);
    return ids;
  }
  // Taps a card, then lets the pop, the ticket and the push finish.
  void tapCard(const std::string& id) {
    auto c = card(id);
    ASSERT_TRUE(c) << id;
    // tap() reports whether the view accepted the tap. After that, settle() runs the queued work,
    // such as the ticket request, before finishAnimations() completes the push.
    ASSERT_TRUE(ui::driver::tap(c)) << id;
    settle();
    finishAnimations();
  }
  int64_t fileCount(const std::string& sql) {
    // Opens a fresh read-only connection on each call, so the count sees only rows the store has
    // already written.
    SQLite::Database peek(ObjectStore::shared().path().string(), SQLite::OPEN_READONLY);
    return peek.execAndGet(sql).getInt64();
  }
  size_t tickets() { return http().requestCount(kTicketRoute); }

  std::shared_ptr<StudyViewController> tab;
};

// --- the list ---------------------------------------------------------------------------------

TEST_F(StudyTabTest, PartnerRepliesKeepOnlyRowsWithASectionAndASummary) {
  const std::string pictures = TavuAppUtils::getImageBase();
  Json list = Json::array({
      listedPartner("keep", "甲", 2, 1),
      {{"id", "noType"}, {"title", "t"}, {"name", "n"}},
      listedPartner("blankType", " ", 1, 1),
      listedPartner("emptyTitle", "甲", 1, 1, "n", ""),
      listedPartner("blankTitle", "甲", 1, 1, "n", "  "),
      "not an object",
      {{"id", "native"},
       {"typeName", "乙"},
       {"thirdPartType", "1"},
       {"title", "t"},
       {"cpType", "1"},
       {"pageUrl", "http://p.example/x"},
       {"schemeIos", "nat://"},
       {"downloadIos", "https://i.example/nat"},
       {"moudleId", "106"},
       {"displayOrder", "4"},
       {"clickCount", "12"},
       {"logoUrl", "/l/a.png"}},
      {{"id", "page"},
       {"typeName", "乙"},
       {"thirdPartType", 1},
       {"title", "t"},
       {"cpType", 2},
       {"pageUrl", "http://p.example/y"},
       {"schemeIos", "nat://"},
       {"downloadIos", "https://i/"},
       {"logoUrl", "cdn/https://x/a.png"}},
      {{"id", "abs"},
       {"typeName", "乙"},
       {"thirdPartType", 1},
       {"title", "t"},
       {"logoUrl", "http://cdn.example/a.png"}},
  });
  // The reply is passed as if it arrived successfully (true). Only the JSON body decides what is
  // kept.
  auto kept =
      StudyViewController::keptPartners(true, Json{{"success", "1"}, {"exThirdPartCpArray", list}});
  ASSERT_TRUE(kept);
  std::vector<std::string> ids;
  // A missing columnId becomes "", which would show up as a mismatch in the list of ids.
  for (const auto& item : *kept) ids.push_back(item.columnId.value_or(""));
  // Sorted by type code, ties in reply order.
  EXPECT_EQ(ids, (std::vector<std::string>{"native", "page", "abs", "keep"}));
  const ColumnItem& native = (*kept)[0];
  // With cpType "1" the scheme stands in for the address. The download link, module id and the
  // numeric fields given as strings are all parsed.
  EXPECT_EQ(native.thirdPartUrl, "nat://");
  EXPECT_EQ(native.downloadUrl, "https://i.example/nat");
  EXPECT_EQ(native.moduleId, "106");
  EXPECT_EQ(native.orderNum, 4);
  EXPECT_EQ(native.clickedCount, 12);
  // channerPlace takes the type code, nickname takes the section name and cpId takes the id.
  EXPECT_EQ(native.channerPlace, 1);
  EXPECT_EQ(native.nickname, "乙");
  EXPECT_EQ(native.cpId, "native");
  EXPECT_EQ(native.columnType, 1415);
  // A logo path that starts with "/" gets the image base prepared before it. An address with a
  // scheme or a "cdn/" prefix is kept as it is, and a missing logo becomes "".
  EXPECT_EQ(native.picUrl, pictures + "/l/a.png");
  const ColumnItem& page = (*kept)[1];
  // A page partner (cpType 2) opens its pageUrl. schemeIos and downloadIos are ignored, so both
  // optionals stay empty.
  EXPECT_EQ(page.thirdPartUrl, "http://p.example/y");
  EXPECT_FALSE(page.downloadUrl);
  EXPECT_FALSE(page.moduleId);
  EXPECT_EQ(page.picUrl, "cdn/https://x/a.png");
  EXPECT_EQ((*kept)[2].picUrl, "http://cdn.example/a.png");
  EXPECT_EQ((*kept)[3].picUrl, "");

  // Failures: nothing to keep, not even an empty list.
  for (const auto& reply :
       {Json{{"success", "0"}, {"exThirdPartCpArray", list}},
        Json{{"success", "1"}, {"exThirdPartCpArray", Json::array()}},
        Json{{"success", "1"}, {"exThirdPartCpArray", "x"}}, Json{{"success", "1"}}}) {
    // A success flag of "0", an empty array, a non-array value and a missing key all give nullopt,
    // never an empty vector.
    EXPECT_FALSE(StudyViewController::keptPartners(true, reply)) << reply.dump();
  }
  EXPECT_FALSE(StudyViewController::keptPartners(false, std::nullopt));
}

TEST_F(StudyTabTest, FirstLoadWaitsBehindTheOverlayThenDrawsAndStoresUnderTheAccount) {
  openTab();
  ASSERT_TRUE(LoadingView::current());
  // The overlay is up and nothing is drawn until settle() delivers the reply.
  EXPECT_EQ(LoadingView::current()->labelText, StudyViewController::kLoadingText);
  EXPECT_TRUE(holders().empty());
  settle();
  EXPECT_FALSE(LoadingView::current());
  // With no stored rows the first open sends two list requests. The stored-rows test below sends
  // only one.
  EXPECT_EQ(http().requestCount(kPartnerList), 2u);
  EXPECT_EQ(http().lastRequest(kPartnerList)->param("accountId"), peer::kWangParentId);
  // The demo partners without a section name are left out.
  EXPECT_EQ(cardIds(), (std::vector<std::string>{"cp11", "cp14", "cp12", "cp13", "cp15", "cp16"}));
  // One entry per section, in type-code order.
  EXPECT_EQ(tab->appTypeList(), (std::vector<std::string>{"同步学习", "应用推荐", "更多伙伴"}));
  const std::string rows =
      std::string("SELECT count(*) FROM \"Column\" WHERE column_type=1415 AND ") + "account_id='" +
      peer::kWangParentId + "'";
  // Polled because the rows can still be being written after settle() returns. The second count
  // shows that no rows exist under any other account.
  ASSERT_TRUE(runUntil([&] { return fileCount(rows) == 6; }));
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Column\" WHERE column_type=1415"), 6);
}

TEST_F(StudyTabTest, AVisitorsRowsLieUnderTheAllZeroAccountAndItsRequestNamesNone) {
  LoginedUser::logout();
  openTab();
  settle();
  EXPECT_EQ(cardIds().size(), 6u);
  // A logged-out user's request has no accountId parameter at all, not even an empty one.
  EXPECT_FALSE(http().lastRequest(kPartnerList)->param("accountId"));
  ASSERT_TRUE(runUntil([&] {
    // The same six rows are stored under ColumnDao::kNobody.
    return fileCount(
               std::string(
                   "SELECT count(*) FROM \"Column\" WHERE column_type=1415 AND account_id='") +
               ColumnDao::kNobody + "'") == 6;
  }));
}

TEST_F(StudyTabTest, StoredRowsDrawAtOnceAndARefreshShowsAtTheNextAppearance) {
  bool saved = false;
  // Built through keptPartners so the stored row is exactly what a kept reply would produce.
  ColumnItem stored =
      StudyViewController::keptPartners(
          true, Json{{"success", "1"},
                     {"exThirdPartCpArray", Json::array({listedPartner("s1", "甲", 1, 1)})}})
          ->front();
  ColumnDao::addColumnItemBatch2({stored}, [&](bool ok) { saved = ok; });
  // addColumnItemBatch2 reports through its callback, so the test waits for ok before it opens the
  // tab.
  ASSERT_TRUE(runUntil([&] { return saved; }));
  scriptList(Json::array({listedPartner("s1", "甲", 1, 1), listedPartner("new", "甲", 1, 2)}));
  // The appearance does not wait for the held reply.
  http().hold("POST", kPartnerList);
  openTab();
  // Stored rows are drawn at once, so no overlay is shown while the request waits.
  EXPECT_FALSE(LoadingView::current());
  EXPECT_EQ(cardIds(), (std::vector<std::string>{"s1"}));
  ASSERT_TRUE(runUntil([&] { return http().waiting(kPartnerList) == 1; }));
  http().release("POST", kPartnerList);
  settle();
  // One request only. Compare the two sent by the first load, which had no stored rows.
  EXPECT_EQ(http().requestCount(kPartnerList), 1u);
  EXPECT_EQ(cardIds(), (std::vector<std::string>{"s1"}));
  // The released reply updated the list in memory to two rows, but the cards stay as they were
  // until the next viewWillAppear draws them.
  EXPECT_EQ(tab->appList().size(), 2u);
  tab->viewWillAppear(false);
  EXPECT_EQ(cardIds(), (std::vector<std::string>{"s1", "new"}));

  // A reply keeping nothing empties the account's rows; the next drawing shows no cards.
  scriptList(Json::array({listedPartner("x", "", 1, 1)}));
  settle();
  // The only entry has an empty section and is dropped. Passing false keeps the overlay out of
  // this refresh, and the stored rows for type 1415 drop to 0.
  tab->getAppListFromServer(false);
  settle();
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Column\" WHERE column_type=1415"), 0);
  tab->viewWillAppear(false);
  EXPECT_TRUE(holders().empty());
}

TEST_F(StudyTabTest, FailedRepliesKeepStoredRowsAndCardsAndOnlyDismissTheOverlay) {
  openTab();
  settle();
  ASSERT_TRUE(runUntil(
      [&] { return fileCount("SELECT count(*) FROM \"Column\" WHERE column_type=1415") == 6; }));
  struct Case {
    const char* name;
    std::function<void()> script;
  };
  const std::vector<Case> cases{
      {"refusal", [&] { http().reply("POST", kPartnerList, peer::Reply::failure("忙")); }},
      {"empty list", [&] { scriptList(Json::array()); }},
      {"not a list", [&] { scriptList(Json("x")); }},
      {"HTTP 500",
       [&] {
         // The valid list is scripted but the next request fails with status 500, so that body is
         // never read. The fault's count of 1 limits it to this call.
         scriptList(Json::array({listedPartner("z", "甲", 1, 1)}));
         http().setFault("POST", kPartnerList, {peer::Fault::Kind::Status500}, 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.script();
    // The overlay is shown by hand so that every failure path is shown to dismiss it.
    LoadingView::show(StudyViewController::kLoadingText);
    tab->getAppListFromServer(true);
    settle();
    EXPECT_FALSE(LoadingView::current());
    // All six cards, in-memory rows and stored rows from the first load survive every case.
    EXPECT_EQ(cardIds().size(), 6u);
    EXPECT_EQ(tab->appList().size(), 6u);
    EXPECT_EQ(fileCount("SELECT count(*) FROM \"Column\" WHERE column_type=1415"), 6);
  }
  // None of the failures shows a toast.
  EXPECT_TRUE(test::toastTexts().empty());
}

// --- drawing ----------------------------------------------------------------------------------

TEST_F(StudyTabTest, SectionShapesPlaceHoldersAndContentAtTwoWidths) {
  struct Case {
    const char* name;
    Json partners;
    std::vector<std::string> ids;            // drawing order
    // Each holder's x is column times width/2. At 320, "three" puts c at (0, 84) with a, at 160 on
    // the right, above it on the same row.
    std::vector<std::pair<int, double>> at;  // per card: column (0 left, 1 right) and holder top
    double bottom;                           // Y after the last section
  };
  const std::vector<Case> cases{
      {"one", Json::array({listedPartner("a", "甲", 1, 1)}), {"a"}, {{0, 0}}, 127},
      {"two",
       Json::array({listedPartner("b", "甲", 1, 2), listedPartner("a", "甲", 1, 1)}),
       {"a", "b"},
       {{0, 0}, {1, 0}},
       127},
      {"three",
       Json::array({listedPartner("a", "甲", 1, 1), listedPartner("b", "甲", 1, 2),
                    listedPartner("c", "甲", 1, 3)}),
       {"a", "b", "c"},
       {{0, 0}, {1, 0}, {0, 84}},
       211},
      {"two sections by type code",
       Json::array({listedPartner("y", "乙", 2, 1), listedPartner("a", "甲", 1, 1)}),
       {"a", "y"},
       {{0, 0}, {0, 127}},
       254},
  };
  // The tab opens once, at 320. After that, each case refreshes the same tab through
  // getAppListFromServer(true), which redraws it.
  for (double width : {320.0, 375.0}) {
    platform::Device::current().screenWidth = width;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
      scriptList(c.partners);
      if (!tab) openTab();
      tab->getAppListFromServer(true);
      settle();
      ASSERT_EQ(cardIds(), c.ids);
      const auto hs = holders();
      for (size_t i = 0; i < hs.size(); ++i) {
        EXPECT_EQ(hs[i]->frame(),
                  (ui::Rect{c.at[i].first * width / 2, c.at[i].second, width / 2, 127}));
        // The card is inset inside its holder. At 375 its width is (375 - 30) / 2 = 172.5.
        EXPECT_EQ(cardOf(hs[i])->frame(), (ui::Rect{10, 53, (width - 30) / 2, 74}));
      }
      // The content height is the last section's bottom plus 137. For "three" that is 211 + 137 =
      // 348.
      EXPECT_EQ(tab->containerView()->contentSize(), (ui::Size{width, c.bottom + 137}));
    }
  }
  // A section's first holder carries its title.
  auto title = std::dynamic_pointer_cast<ui::Label>(holders()[0]->subviews()[0]);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text, "甲");
  EXPECT_EQ(title->frame(), (ui::Rect{20, 30, 375, 13}));
  EXPECT_EQ(title->font.size, 13);
}

TEST_F(StudyTabTest, NameAndSummaryFollowTheNameLengthAndTheSummaryLines) {
  platform::Device::current().screenWidth = 320;
  // getTitleHeight measures text at a width of 71. The asserts below confirm that this summary
  // takes more than 20 points and "练习" no more, so rows c and d really wrap.
  const std::string twoLines = "一二三四五六七八九十";  // wider than 71 points in size 11
  scriptList(Json::array({listedPartner("a", "甲", 1, 1, "口算伙伴", "练习"),
                          listedPartner("b", "甲", 1, 2, "口算小伙伴", "练习"),
                          listedPartner("c", "甲", 1, 3, "口算伙伴", twoLines),
                          listedPartner("d", "甲", 1, 4, "口算小伙伴", twoLines)}));
  openTab();
  settle();
  const double one = StudyViewController::getTitleHeight("练习", 71);
  const double two = StudyViewController::getTitleHeight(twoLines, 71);
  ASSERT_LE(one, 20);
  ASSERT_GT(two, 20);
  struct Row {
    const char* id;
    double nameTop, nameSize, summaryTop, summaryHeight;
    int lines;
  };
  // A five-character name drops from size 16 to 14. A two-line summary moves the name up from 20
  // to 15 and the summary up as well: a 44, b 39, c 35, d 30.
  for (const Row& r : std::vector<Row>{{"a", 20, 16, 44, one, 1},
                                       {"b", 20, 14, 39, one, 1},
                                       {"c", 15, 16, 35, two, 2},
                                       {"d", 15, 14, 30, two, 2}}) {
    SCOPED_TRACE(r.id);
    auto views = card(r.id)->subviews();
    ASSERT_EQ(views.size(), 3u);
    // Logo, then name, then summary. The name's x of 64 is the logo's x of 10 plus its width of 44
    // plus 10.
    EXPECT_EQ(views[0]->frame(), (ui::Rect{10, 15, 44, 44}));
    auto name = std::dynamic_pointer_cast<ui::Label>(views[1]);
    auto summary = std::dynamic_pointer_cast<ui::Label>(views[2]);
    EXPECT_EQ(name->frame(), (ui::Rect{64, r.nameTop, 100, 16}));
    EXPECT_EQ(name->font.size, r.nameSize);
    EXPECT_EQ(summary->frame(), (ui::Rect{64, r.summaryTop, 71, r.summaryHeight}));
    EXPECT_EQ(summary->numberOfLines, r.lines);
  }
}

TEST_F(StudyTabTest, LogosFromMemoryDiskOrThePeerAndMaskedOnlyWhenTheyAreWebLogos) {
  const std::string jpeg = peer::DemoSchool::dataFile("sample.jpg");
  const std::string png = peer::DemoSchool::dataFile("sample.png");
  http().serveFile("/logos/down.jpg", jpeg, "image/jpeg");
  const std::string memory = base() + "/logos/memory.png", disk = base() + "/logos/disk.jpg";
  auto& cache = platform::ImageCache::shared();
  // The memory copy is a PNG. The disk copy was stored with the flag true and then removed from
  // memory, so "d" can only be read from disk.
  cache.storeImage(memory, png, false);
  cache.storeImage(disk, jpeg, true);
  cache.removeImage(disk, false);  // only the disk copy is left
  auto logo = [](const std::string& id, const std::string& url) {
    Json p = listedPartner(id, "甲", 1, 1);
    p["logoUrl"] = url;
    return p;
  };
  // The logos are served from memory, from disk, downloaded from the peer, missing from the peer
  // (no route is served), and empty.
  scriptList(Json::array({logo("m", memory), logo("d", disk), logo("n", base() + "/logos/down.jpg"),
                          logo("x", base() + "/logos/missing.png"), logo("e", "")}));
  openTab();
  ASSERT_TRUE(settle());
  auto image = [&](const std::string& id) {
    return std::dynamic_pointer_cast<ui::ImageView>(card(id)->subviews()[0]);
  };
  EXPECT_TRUE(image("m")->image());
  EXPECT_TRUE(image("d")->image());
  EXPECT_TRUE(image("n")->image());
  EXPECT_FALSE(image("x")->image());
  EXPECT_FALSE(image("e")->image());
  // Cached logos send no requests. The downloaded one is requested once and is then written to the
  // disk cache.
  EXPECT_EQ(http().requestCount("/logos/memory.png") + http().requestCount("/logos/disk.jpg"), 0u);
  EXPECT_EQ(http().requestCount("/logos/down.jpg"), 1u);
  EXPECT_TRUE(cache.imageFromDiskForKey(base() + "/logos/down.jpg"));
  // Every card given a logo address is masked with a top-left radius of 14.35, even "x", whose
  // download failed. Only the card with an empty address has no mask.
  for (const char* id : {"m", "d", "n", "x"}) {
    ASSERT_TRUE(image(id)->layer().maskRadii) << id;
    EXPECT_EQ(image(id)->layer().maskRadii->topLeft, 14.35);
  }
  EXPECT_FALSE(image("e")->layer().maskRadii);
}

// --- opening ----------------------------------------------------------------------------------

TEST_F(StudyTabTest, OpeningByLoginStatePartnerKindAndReply) {
  // Collects log output for the check at the end, which makes sure no ticket value was logged.
  test::LogCapture log;
  application->installScheme("qlaudiobook");
  application->installScheme("qlreading");
  openTab();
  settle();
  const std::string learn = base() + peer::kStudyWebPage;

  // A page partner on a trusted origin: a ticket, then the browser with "token", title, id, tag.
  tapCard("cp11");
  EXPECT_EQ(tickets(), 1u);
  auto browser = std::dynamic_pointer_cast<BrowserControllerV2>(top());
  ASSERT_TRUE(browser);
  // rfind(..., 0) == 0 is a prefix test. The ticket value follows "token=".
  EXPECT_EQ(browser->url.rfind(learn + "?token=T20001-", 0), 0u) << browser->url;
  EXPECT_EQ(browser->cpId, "cp11");
  EXPECT_EQ(browser->appPage, "study");
  // The busy state is cleared once the browser is pushed.
  EXPECT_FALSE(tab->isLoading());
  nav->pop(false);
  // The same partner with a "?" already in its address.
  tab->viewDetailPage("同步学堂", learn + "?a=1", false, "cp11");
  settle();
  finishAnimations();
  // An address that already has a query gets the ticket joined with "&".
  EXPECT_EQ(browserUrl().rfind(learn + "?a=1&token=T20001-", 0), 0u) << browserUrl();
  nav->pop(false);
  // An untrusted origin: no ticket request.
  tapCard("cp16");
  // This is still 2, the second ticket coming from the call above, so tapping cp16 requested no
  // ticket.
  EXPECT_EQ(tickets(), 2u);
  EXPECT_EQ(browserUrl(),
            "http://localhost:" + std::to_string(http().port()) + "/partner/index.html");
  nav->pop(false);

  // The audiobook partner: the trust hint once (flag written), then scheme + ticket + ";1".
  settle();
  const size_t uses = http().requestCount(kUsageRoute);  // the browsers report their own
  tapCard("cp12");
  // The first tap on this scheme shows the hint and writes a settings flag keyed by the scheme's
  // prefix. Pressing button 0 then opens nothing.
  ASSERT_TRUE(ui::driver::topAlert());
  EXPECT_EQ(ui::driver::topAlert()->message, PartnerOpener::kTrustHintNew);
  EXPECT_TRUE(platform::Settings::standard().boolValue("qlaudiobook://login?ticket="));
  ui::driver::pressAlert(0);
  EXPECT_TRUE(opened().empty());
  // The second tap finds the flag set and opens straight away.
  tapCard("cp12");
  // The token-link partner with a ticket; neither reports a use.
  tapCard("cp13");
  auto o = opened();
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o[0].rfind("qlaudiobook://login?ticket=T20001-", 0), 0u);
  EXPECT_EQ(o[0].substr(o[0].size() - 2), ";1");
  EXPECT_EQ(o[1].rfind("qlreading://T20001-", 0), 0u);
  settle();
  EXPECT_EQ(http().requestCount(kUsageRoute), uses);

  // Another native partner: scheme + ticket and one usage report with "study".
  application->installScheme("other");
  tab->localAppClick("other://open?t=", "别的伙伴", "", "cp77");
  settle();
  // The ticket is appended to the given scheme and one usage report follows, carrying cpId and
  // appPage "study".
  EXPECT_EQ(opened().back().rfind("other://open?t=T20001-", 0), 0u);
  ASSERT_TRUE(waitForRequests(kUsageRoute, uses + 1));
  EXPECT_EQ(http().lastRequest(kUsageRoute)->param("cpId"), "cp77");
  EXPECT_EQ(http().lastRequest(kUsageRoute)->param("appPage"), "study");

  // Not installed: the install link when it is https, dropped when not.
  tab->localAppClick("gone://", "不在", "https://install.example/gone", "cp78");
  tab->localAppClick("gone://", "不在", "http://install.example/gone", "cp78");
  EXPECT_EQ(opened().back(), "https://install.example/gone");
  // Four opened URLs in total: audiobook, reading, "other" and the https install link. The link
  // given over plain http opened nothing.
  EXPECT_EQ(opened().size(), 4u);

  // The photo question search, whatever its address: the kit and a usage report.
  tapCard("cp15");
  // The photo question search goes to DudOzUtils with the operation "clickPzst" and sends a usage
  // report. No browser is involved.
  ASSERT_EQ(DudOzUtils::calls().size(), 1u);
  EXPECT_EQ(DudOzUtils::calls()[0].operation, "clickPzst");
  ASSERT_TRUE(waitForRequests(kUsageRoute, uses + 2));
  EXPECT_EQ(http().lastRequest(kUsageRoute)->param("cpId"), "cp15");

  log.stop();
  for (const auto& line : log.lines()) EXPECT_EQ(line.find("T20001-"), std::string::npos) << line;
}

TEST_F(StudyTabTest, ReadingEvaluationGetsTheEngineOnTheLiveWebViewOrAToastOnOldSystems) {
  openTab();
  settle();
  tapCard("cp14");
  auto browser = std::dynamic_pointer_cast<BrowserControllerV2>(top());
  ASSERT_TRUE(browser);
  // The reading page opens without a ticket, and the evaluation engine is attached once to the
  // browser's live web view.
  EXPECT_EQ(browser->url, base() + peer::kStudyReadingPage);
  EXPECT_EQ(browser->cpId, "cp14");
  EXPECT_EQ(browser->appPage, "study");
  EXPECT_EQ(ui::ReadingEvaluationEngine::attachments(), 1u);
  EXPECT_TRUE(browser->webView());
  EXPECT_EQ(tickets(), 0u);
  nav->pop(false);
  // Below the supported system version the tap only shows a three-second toast. Nothing is pushed
  // and no engine is attached.
  platform::Device::current().systemVersion = "7.1";
  tapCard("cp14");
  EXPECT_EQ(lastToastText(), PartnerOpener::kOldSystemText);
  EXPECT_EQ(lastToastSeconds(), 3.0);
  EXPECT_EQ(top(), nav->viewControllers().back());
  EXPECT_EQ(ui::ReadingEvaluationEngine::attachments(), 1u);
}

TEST_F(StudyTabTest, AVisitorGetsTheLoginScreenOrThePlainScheme) {
  LoginedUser::logout();
  application->installScheme("qlreading");
  application->installScheme("tingdu");
  openTab();
  settle();
  tapCard("cp11");
  // A page partner sends a logged-out user to the login screen instead of requesting a ticket.
  EXPECT_EQ(top()->screenName(), "LoginViewController");
  nav->pop(false);
  tapCard("cp13");  // the token-link partner
  tab->localAppClick("tingdu://open", "听读", "", "cp02");
  EXPECT_EQ(opened(), (std::vector<std::string>{"qlreading://token", "tingdu://open"}));
  EXPECT_EQ(tickets(), 0u);
  EXPECT_FALSE(tab->isLoading());
}

TEST_F(StudyTabTest, BusyWhileATicketIsOutRefusedTicketsOpenNothingAndTapsUseTheListInMemory) {
  openTab();
  settle();
  const std::string learn = base() + peer::kStudyWebPage;
  for (const Json& refused :
       {Json{{"result", "1"}, {"ticket", "x"}}, Json{{"result", 0}}, Json{{"result", 1}}}) {
    SCOPED_TRACE(refused.dump());
    http().replyOnce("POST", kTicketRoute, peer::Reply::json(refused));
    tapCard("cp11");
    EXPECT_EQ(top(), nav->viewControllers().back());
    EXPECT_FALSE(std::dynamic_pointer_cast<BrowserControllerV2>(top()));
    EXPECT_FALSE(tab->isLoading());
  }
  EXPECT_EQ(tickets(), 3u);
  // Two quick taps: one ticket request.
  http().hold("POST", kTicketRoute);
  // The second call comes while the first ticket is still held, so it is ignored. The count goes
  // from 3 to 4, not 5.
  tab->viewDetailPage("同步学堂", learn, false, "cp11");
  tab->viewDetailPage("同步学堂", learn, false, "cp11");
  EXPECT_TRUE(tab->isLoading());
  ASSERT_TRUE(runUntil([&] { return http().waiting(kTicketRoute) == 1; }));
  http().release("POST", kTicketRoute);
  settle();
  finishAnimations();
  EXPECT_EQ(tickets(), 4u);
  EXPECT_NE(browserUrl().find("token=T20001-"), std::string::npos);
  nav->pop(false);

  // A tap while the refreshed rows are still being saved opens the right partner.
  tab->getAppListFromServer(false);
  settle();
  tab->viewWillAppear(false);
  ASSERT_TRUE(card("cp16"));
  ASSERT_TRUE(ui::driver::tap(card("cp16")));
  finishAnimations();
  EXPECT_EQ(browserUrl(),
            "http://localhost:" + std::to_string(http().port()) + "/partner/index.html");
}

}  // namespace
}  // namespace ql
