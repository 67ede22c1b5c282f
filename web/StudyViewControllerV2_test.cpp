// The second study page on the app's stack against the local peer: the partner list (store,
// requests, heights, logos), every way a partner opens, and the product grid.
#include "web/StudyViewControllerV2.h"

#include <gtest/gtest.h>

#include "platform/config/Config.h"
#include "platform/services/ImageCache.h"
#include "platform/services/TutoringKit.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestDriver.h"
#include "platform/web/ReadingEvaluation.h"
#include "portal/ColumnTask.h"
#include "store/ColumnDao.h"
#include "testing/LogCapture.h"
#include "testpeer/StudyRoutes.h"
#include "web/BrowserControllerV2.h"
#include "web/DudOzUtils.h"
#include "web/StudyFixture.h"

namespace ql {
namespace {

// The ticket request path, counted by tickets() to show whether a flow asked for a ticket.
constexpr const char* kTicketPath = "/qmr/api/createTicket.htm";

class StudyPageTest : public test::StudyFixture {
 protected:
  // Uses the shared page, so a test that opens it twice must call resetShared in between to get a
  // fresh build.
  std::shared_ptr<StudyViewControllerV2> openStudy() {
    page = StudyViewControllerV2::sharedController();
    openOnStack(page);
    settle();
    return page;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& item : page->appList()) out.push_back(item.source.value_or(""));
    return out;
  }
  // Finds the row by its shown name. An unknown name fails the expectation, and the lookup then
  // asks for the row one past the end.
  std::shared_ptr<AppInfoCell> cell(const std::string& name) {
    const auto n = names();
    const auto at = std::find(n.begin(), n.end(), name) - n.begin();
    EXPECT_LT(at, static_cast<long>(n.size())) << name;
    return std::dynamic_pointer_cast<AppInfoCell>(
        page->appTable->cellForRow({0, static_cast<int>(at)}));
  }
  // The row's try button, then the pop and the flow it starts.
  void tryRow(const std::string& name) {
    auto c = cell(name);
    ASSERT_TRUE(c);
    c->tyBtn->sendActions(ui::ControlEvent::TouchUpInside);
    finishAnimations();
    settle();
    finishAnimations();
  }
  size_t tickets() { return http().requestCount(kTicketPath); }

  std::shared_ptr<StudyViewControllerV2> page;
};

// Builds a stored partner row of type 1415 whose id is also its cpId. Its page points at port 1 on
// the local host.
ColumnItem storedPartner(const std::string& id, const std::string& name, int order) {
  ColumnItem c;
  c.columnId = id;
  c.cpId = id;
  c.columnType = 1415;
  c.source = name;
  c.orderNum = order;
  // The address cannot be reached, so a test that opens this row cannot load a real page.
  c.thirdPartUrl = "http://127.0.0.1:1/" + id;
  return c;
}

// --- the list -------------------------------------------------------------------------------

TEST_F(StudyPageTest, NothingStoredAsksAtBuildAndAfterAppearingAndStoresTheNewRows) {
  openStudy();
  // One request while the page is built with nothing stored, and one on appearing.
  EXPECT_EQ(http().requestCount(ColumnTask::kPartnerListPath), 2u);
  EXPECT_EQ(names(), (std::vector<std::string>{"口算伙伴", "听读伙伴", "同步学堂", "有声书苑",
                                               "悦读伙伴", "口语评测", "拍照搜题", "外站伙伴"}));
  EXPECT_EQ(page->appTable->numberOfRows(0), 8);
  // The rows are written to the store asynchronously, so the test waits rather than reading once.
  ASSERT_TRUE(
      runUntil([] { return ColumnDao::findColumnType2Columns({"1415"})["1415"].size() == 8; }));
  // Each accepted list asks for the click counts.
  EXPECT_GE(http().requestCount(ColumnTask::kClickedCountPath), 1u);
  // A native row opens by its scheme and installs by its link; a web row keeps its page.
  auto audio = page->appList()[3];
  EXPECT_EQ(audio.thirdPartUrl, "qlaudiobook://login?ticket=");
  EXPECT_EQ(page->appList()[2].thirdPartUrl, base() + peer::kStudyWebPage);
}

// The rows are saved with order 2 before order 1, and the page shows them sorted as 甲, 乙.
TEST_F(StudyPageTest, StoredRowsShowWithoutABuildRequestAndBadRepliesKeepThem) {
  bool saved = false;
  ColumnDao::addColumnItemBatch2({storedPartner("s2", "乙", 2), storedPartner("s1", "甲", 1)},
                                 [&](bool ok) { saved = ok; });
  ASSERT_TRUE(runUntil([&] { return saved; }));
  // Three bad replies are queued once each: a failure, an empty array and a non-array. The
  // appearance uses the first, and the two refreshes use the others.
  for (const auto& reply :
       {peer::Reply::failure("忙"), peer::Reply::success({{"exThirdPartCpArray", Json::array()}}),
        peer::Reply::success({{"exThirdPartCpArray", "x"}})}) {
    http().replyOnce("POST", ColumnTask::kPartnerListPath, reply);
  }
  openStudy();
  EXPECT_EQ(http().requestCount(ColumnTask::kPartnerListPath), 1u);  // the appearance only
  EXPECT_EQ(names(), (std::vector<std::string>{"甲", "乙"}));
  for (int i = 0; i < 2; ++i) {
    page->getAppListFromServer(true);
    settle();
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"甲", "乙"}));
  EXPECT_EQ(ColumnDao::findColumnType2Columns({"1415"})["1415"].size(), 2u);
  // A good list replaces the stored rows: exactly the new ones remain.
  page->getAppListFromServer(true);
  settle();
  EXPECT_EQ(names().size(), 8u);
  ASSERT_TRUE(
      runUntil([] { return ColumnDao::findColumnType2Columns({"1415"})["1415"].size() == 8; }));
  EXPECT_FALSE(ColumnDao::findColumnById(std::string("s1")));
}

TEST_F(StudyPageTest, ClickCountsReachTheTableAFifthOfASecondLater) {
  openStudy();
  // The non-object element 7 in the result array must be skipped without losing the cp11 count.
  http().reply("POST", ColumnTask::kClickedCountPath,
               peer::Reply::success({{"result", Json::array({{{"id", "cp11"}, {"c", 999}}, 7})}}));
  page->updateClickCount();
  settle();
  ASSERT_TRUE(runUntil([] {
    auto row = ColumnDao::findColumnById(std::string("cp11"));
    return row && row->clickedCount == 999;
  }));
  // The store already holds 999, but the cell still shows the old count until the 0.2-second delay
  // has passed.
  EXPECT_EQ(cell("同步学堂")->arguments()->text3, "300");
  advance(0.2);
  loop().poll();
  EXPECT_EQ(cell("同步学堂")->arguments()->text3, "999");
}

TEST_F(StudyPageTest, RowAndContentHeights) {
  const double line = StudyViewControllerV2::getCellHeight("短");
  ASSERT_LT(line, 40);
  ColumnItem item;
  // With no intro, or a one-line intro, the row keeps its 151-point minimum.
  EXPECT_EQ(StudyViewControllerV2::rowHeight(item), 151);
  item.detailIntro = "短";
  EXPECT_EQ(StudyViewControllerV2::rowHeight(item), 151);
  // Enough lines to reach 40, still within the 200-high box.
  std::string text;
  while (StudyViewControllerV2::getCellHeight(text) < 40) text += "十";
  item.detailIntro = text;
  const double h = StudyViewControllerV2::getCellHeight(text);
  EXPECT_EQ(StudyViewControllerV2::rowHeight(item), 111 + h);

  http().reply(
      "POST", ColumnTask::kPartnerListPath,
      peer::Reply::success({{"exThirdPartCpArray", Json::array({{{"id", "a"}, {"name", "A"}},
                                                                {{"id", "b"}, {"name", "B"}},
                                                                {{"id", "c"}, {"name", "C"}}})}}));
  // A visitor gets no grid, so the content height comes from the list alone.
  logIn("3", false);  // a visitor: no product grid under the list
  openStudy();
  // Three short rows at 151 each make 453.
  EXPECT_EQ(page->getTableHeight(), 453);
  EXPECT_EQ(page->appTable->frame().height(), 453);
  const double screen = ui::Screen::bounds().height();
  // The content is the table plus 200 (653 here), or the screen height minus 113 when that is
  // larger.
  EXPECT_EQ(page->containerView->contentSize().height, std::max(653.0, screen - 113));
}

TEST_F(StudyPageTest, LogosFromTheCacheThePeerOrTheirName) {
  // Only cp12 is put in the disk cache; the others must be fetched from the peer or keep the
  // placeholder.
  const std::string cached = base() + "/image/tavu2/partners/cp12.png";
  platform::ImageCache::shared().storeImage(cached, peer::DemoSchool::dataFile("sample.png"), true);
  openStudy();
  EXPECT_TRUE(cell("有声书苑")->imageView->image());  // from the disk cache, no request
  auto downloaded = cell("同步学堂");                 // relative, joined to the picture base
  auto missing = cell("拍照搜题");                    // 404
  auto none = cell("悦读伙伴");                       // empty: the placeholder stays
  settle();
  ASSERT_TRUE(runUntil([&] { return downloaded->imageView->image() != nullptr; }));
  // The cached logo was shown without any request for it.
  EXPECT_EQ(http().requestCount("/image/tavu2/partners/cp12.png"), 0u);
  EXPECT_GE(http().requestCount("/image/tavu2/partners/cp11.png"), 1u);
  EXPECT_GE(http().requestCount("/image/tavu2/partners/missing.png"), 1u);
  EXPECT_EQ(missing->arguments()->logo, "loading_app");
  EXPECT_EQ(none->arguments()->logo, "loading_app");
  // The disk copy is written off the main loop, after the picture is shown.
  EXPECT_TRUE(runUntil([&] {
    return platform::ImageCache::shared()
        .imageFromDiskForKey(base() + "/image/tavu2/partners/cp11.png")
        .has_value();
  }));
}

// --- opening --------------------------------------------------------------------------------

TEST_F(StudyPageTest, AfterALogoutARowPushesTheLoginScreenAndAsksNoTicket) {
  openStudy();
  // Logged out after the page was built: the rows are now the visitor's.
  logIn("3", false);
  page->getAppListFromServer(true);
  settle();
  advance(0.2);
  tryRow("同步学堂");
  EXPECT_EQ(top()->screenName(), "LoginViewController");
  EXPECT_EQ(tickets(), 0u);
  // The login branch must also leave the page ready for the next tap.
  EXPECT_FALSE(page->isLoading);
}

TEST_F(StudyPageTest, WebPagesGetATicketOnlyOnTrustedOrigins) {
  test::LogCapture log;
  openStudy();
  tryRow("同步学堂");
  ASSERT_EQ(tickets(), 1u);
  const std::string url = browserUrl();
  // The trusted page gets its ticket appended as "token=".
  EXPECT_EQ(url.rfind(base() + peer::kStudyWebPage + "?token=T20001-", 0), 0u) << url;
  nav->pop(false);

  // This partner lives on another host name, so it opens without a ticket, and the ticket never
  // appears in the log.
  tryRow("外站伙伴");
  EXPECT_EQ(tickets(), 1u);
  EXPECT_EQ(browserUrl(),
            "http://localhost:" + std::to_string(http().port()) + "/partner/index.html");
  log.stop();
  EXPECT_EQ(log.text().find("T20001-"), std::string::npos);
  EXPECT_NE(log.text().find("without a ticket: localhost"), std::string::npos);
}

TEST_F(StudyPageTest, NativeAppsInstallLinksTrustNoticeAndTickets) {
  openStudy();
  // Not installed: the install link, only when it is https (or an https manifest).
  tryRow("悦读伙伴");
  tryRow("有声书苑");
  tryRow("听读伙伴");
  EXPECT_EQ(opened(),
            (std::vector<std::string>{"https://install.partner.qingluoxue.cn/reading",
                                      "itms-services://?action=download-manifest&url=https://"
                                      "install.partner.qingluoxue.cn/audiobook/manifest.plist",
                                      "https://install.example/tingdu"}));
  application->installScheme("qlaudiobook");
  application->installScheme("qlreading");
  application->installScheme("tingdu");
  // The audiobook partner: the trust notice once, then the app with the ticket and ";1".
  tryRow("有声书苑");
  auto alert = ui::driver::topAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title, "");
  EXPECT_NE(alert->message.find("【设置】-【通用】-【文件描述】"), std::string::npos);
  EXPECT_TRUE(platform::Settings::standard().boolValue("qlaudiobook://login?ticket="));
  EXPECT_EQ(opened().size(), 3u);
  // The tutoring app is not installed, so the alert's button opens nothing.
  ui::driver::pressAlert(0);
  tryRow("有声书苑");
  tryRow("悦读伙伴");
  tryRow("听读伙伴");
  auto o = opened();
  ASSERT_EQ(o.size(), 6u);
  // Each installed app gets a ticket; the audiobook one also ends in ";1".
  EXPECT_EQ(o[3].rfind("qlaudiobook://login?ticket=T20001-", 0), 0u);
  EXPECT_EQ(o[3].substr(o[3].size() - 2), ";1");
  EXPECT_EQ(o[4].rfind("qlreading://T20001-", 0), 0u);
  EXPECT_EQ(o[5].rfind("tingdu://openT20001-", 0), 0u);
  // Only the other native partner reports its use.
  ASSERT_TRUE(waitForRequests("/extend/addExCpUsage.htm", 1));
  EXPECT_EQ(http().lastRequest("/extend/addExCpUsage.htm")->param("cpId"), "cp02");
}

TEST_F(StudyPageTest, OnlyHttpsInstallLinksReachTheOpener) {
  struct Case {
    const char* link;
    bool safe;
  };
  // Each link is both checked and opened. Only the four marked safe should reach the opener.
  for (const Case& c : std::vector<Case>{
           {"https://install.example/app", true},
           {"HTTPS://install.example/app", true},
           {"http://install.example/app", false},
           {"itms-services://?action=download-manifest&url=https://a.example/m.plist", true},
           {"itms-services://?action=download-manifest&url=https%3A%2F%2Fa.example%2Fm.plist",
            true},
           {"itms-services://?action=download-manifest&url=http://a.example/m.plist", false},
           {"itms-services://?action=download-manifest&url=https:///m.plist", false},
           {"javascript:alert(1)", false},
           {"", false}}) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(PartnerLinks::isSafeInstallLink(c.link), c.safe);
    EXPECT_EQ(PartnerLinks::openInstallLink(c.link), c.safe);
  }
  EXPECT_EQ(opened().size(), 4u);
}

TEST_F(StudyPageTest, TrustNoticeBeforeNineAndTheSecondPartnerWithoutALogin) {
  // Below 9.0 the shorter notice shows, and with the user logged out no ticket is asked for.
  platform::Device::current().systemVersion = "8.4";
  application->installScheme("qlaudiobook");
  application->installScheme("qlreading");
  openStudy();
  LoginedUser::logout();
  page->localAppClick("qlaudiobook://login?ticket=", "有声书苑", "", std::string("cp12"));
  ASSERT_TRUE(ui::driver::topAlert());
  EXPECT_EQ(ui::driver::topAlert()->message,
            "如果您还未信任此应用的开发者，请先回到桌面打开此应用，并选择“信任”");
  // The second partner gets "://token", and the audiobook, whose notice was already shown, opens
  // by its bare scheme.
  page->localAppClick("qlreading://", "悦读伙伴", "", std::string("cp13"));
  page->localAppClick("qlaudiobook://login?ticket=", "有声书苑", "", std::string("cp12"));
  EXPECT_EQ(opened(),
            (std::vector<std::string>{"qlreading://token", "qlaudiobook://login?ticket="}));
  EXPECT_EQ(tickets(), 0u);
}

TEST_F(StudyPageTest, PhotoSearchReadingEvaluationAndTheBanners) {
  auto kit = std::make_shared<platform::RecordingTutoringKit>();
  platform::TutoringKit::setShared(kit);
  auto kitStarts = [&kit] {
    size_t n = 0;
    for (const auto& call : kit->calls()) n += call.operation == "start" ? 1 : 0;
    return n;
  };
  openStudy();
  tryRow("拍照搜题");
  // The photo search row goes through DudOzUtils and not through the list's ticket path.
  ASSERT_EQ(DudOzUtils::calls().size(), 1u);
  EXPECT_EQ(DudOzUtils::calls()[0].operation, "clickPzst");
  // The photo search asks for its own ticket, then its sign, then the kit shows its screen; the
  // reading-evaluation rows below ask for none.
  ASSERT_TRUE(runUntil([&] { return kitStarts() == 1; }));
  EXPECT_EQ(kit->calls().back().screen, platform::TutoringKit::Screen::PhotoSearch);
  const size_t photoSearchTickets = tickets();
  // The photo search's own flow asked for exactly one ticket.
  EXPECT_EQ(photoSearchTickets, 1u);

  tryRow("口语评测");
  auto browser = std::dynamic_pointer_cast<BrowserControllerV2>(top());
  ASSERT_TRUE(browser);
  EXPECT_EQ(browser->url, base() + peer::kStudyReadingPage);
  // A reading-evaluation row opens its page with the engine attached, and asks for no ticket.
  EXPECT_EQ(ui::ReadingEvaluationEngine::attachments(), 1u);
  nav->pop(false);
  // Lowering the system to 7.1 makes the same row show the long toast instead.
  platform::Device::current().systemVersion = "7.1";
  tryRow("口语评测");
  EXPECT_EQ(lastToastText(), StudyViewControllerV2::kOldSystemText);
  EXPECT_EQ(lastToastSeconds(), 3.0);
  EXPECT_EQ(tickets(), photoSearchTickets);

  // The banners: the photo search, then the classroom page with a ticket.
  page->pImageViewTap(page->bannerStrip->viewWithTag(0));
  finishAnimations();
  EXPECT_EQ(DudOzUtils::calls().size(), 2u);
  ASSERT_TRUE(runUntil([&] { return kitStarts() == 2; }));
  // Banner tag 1 opens the classroom page with a ticket from the peer's portal.
  page->pImageViewTap(page->bannerStrip->viewWithTag(1));
  finishAnimations();
  EXPECT_TRUE(runUntil([&] {
    return browserUrl().rfind(peer().portalUrl() + "/classroom/index.htm?token=T20001-", 0) == 0;
  })) << browserUrl();
  finishAnimations();
}

TEST_F(StudyPageTest, BusyWhileTheTicketIsOutAndWorkingAfterAFailure) {
  openStudy();
  // A reply whose result is the text "1" counts as refused. The tap must open nothing and clear
  // the busy flag.
  http().replyOnce("POST", kTicketPath, peer::Reply::json(Json{{"result", "1"}, {"ticket", "x"}}));
  tryRow("同步学堂");
  EXPECT_EQ(tickets(), 1u);
  EXPECT_EQ(top(), page);  // the text "1" is refused: nothing opens, nothing said
  EXPECT_FALSE(page->isLoading);

  // The second call arrives while the first ticket is still out, so only one more ticket is asked
  // for.
  page->viewDetailPage("同步学堂", base() + peer::kStudyWebPage, false, std::string("cp11"));
  page->viewDetailPage("同步学堂", base() + peer::kStudyWebPage, false, std::string("cp11"));
  settle();
  finishAnimations();
  EXPECT_EQ(tickets(), 2u);
  EXPECT_FALSE(page->isLoading);
  EXPECT_NE(browserUrl().find("token=T20001-"), std::string::npos);
}

// --- the product grid ------------------------------------------------------------------------

TEST_F(StudyPageTest, TeacherAndParentGrids) {
  struct Case {
    const char* ownerType;
    size_t icons;
    double height;
  };
  // A teacher (owner type 2) sees four icons in a 127-high grid, and a parent (type 3) sees six in
  // a 220-high grid.
  for (const Case& c : {Case{"2", 4, 127}, Case{"3", 6, 220}}) {
    SCOPED_TRACE(c.ownerType);
    logIn(c.ownerType);
    openStudy();
    ASSERT_TRUE(page->qlxApp);
    EXPECT_EQ(page->qlxApp->frame().height(), c.height);
    // The grid always sits 151 below the table's height.
    EXPECT_EQ(page->qlxApp->frame().y(), page->getTableHeight() + 151);
    std::vector<int> tags;
    for (const auto& v : page->qlxApp->subviews()) {
      if (std::dynamic_pointer_cast<ui::ImageView>(v)) tags.push_back(v->tag());
    }
    EXPECT_EQ(tags.size(), c.icons);
    const double gap = (ui::Screen::bounds().width() - 4 * 54) / 5;
    auto first = page->qlxApp->viewWithTag(3);
    // Tag 3 is in slot 1 for the teacher, whose positions 1 and 2 are hidden, and in slot 3 for
    // the parent.
    EXPECT_EQ(first->frame(), (ui::Rect{gap + (c.icons == 4 ? 1 : 3) * (54 + gap), 39, 54, 54}));
    for (const auto& v : page->qlxApp->subviews()) {
      auto name = std::dynamic_pointer_cast<ui::Label>(v);
      if (name && name->text != StudyViewControllerV2::kGridTitle) {
        // Every product name here is shorter than six units, so each gets 12-point text.
        EXPECT_EQ(name->font.size, 12);
      }
    }
    EXPECT_EQ(page->qlxAppIds().at("考点精讲"), "9002");    // the brand prefix dropped
    EXPECT_EQ(page->qilxLogoUrls().count("在线作业"), 0u);  // a null logo
    nav->pop(false);
    // Forgets the page so the next case builds a fresh grid for its owner type.
    StudyViewControllerV2::resetShared();
  }
}

TEST_F(StudyPageTest, ProductTapsOpenTheServersPageTheFallbackOrTheInstaller) {
  logIn("3");
  openStudy();
  // The installer scheme must be openable, or the manifest link from product 5 would be dropped.
  application->installScheme("itms-services");
  auto tapProduct = [&](int tag) {
    page->appImgClick(page->qlxApp->viewWithTag(tag));
    finishAnimations();
    settle();
    finishAnimations();
  };
  tapProduct(0);
  // Product 0's page comes from the server, which was asked with the group id 9001 and an accepted
  // signature.
  EXPECT_EQ(browserUrl(), base() + "/educloud/product/9001.html");
  auto asked = http().lastRequest(StudyViewControllerV2::kProductPagePath);
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->param("pgroupId"), "9001");
  EXPECT_EQ(asked->signature, peer::SignatureOutcome::Accepted);
  nav->pop(false);
  // The peer refuses product 1, so its fixed page opens.
  tapProduct(1);  // refused: the fixed page
  EXPECT_EQ(browserUrl(), base() + "/educloud/interface/study/index/12");
  nav->pop(false);
  tapProduct(5);
  EXPECT_EQ(opened().back(),
            "itms-services://?action=download-manifest&url=https://install.partner.qingluoxue.cn/"
            "qlx/manifest.plist");
  const size_t before = http().requestCount(StudyViewControllerV2::kProductPagePath);
  // Product 4 has no group id, so the tap sends no request, opens nothing and clears the busy
  // flag.
  tapProduct(4);  // no group id: nothing
  EXPECT_EQ(http().requestCount(StudyViewControllerV2::kProductPagePath), before);
  EXPECT_EQ(top(), page);
  EXPECT_FALSE(page->isLoading);
}

TEST_F(StudyPageTest, LoginTokenIsEncodedAndFailuresSaySo) {
  test::LogCapture log;
  openStudy();
  application->installScheme("qingluofudao");
  application->installScheme("qlaudiobook");
  // The trust notice's alert button leads to the tutoring login token, because the tutoring app is
  // installed here.
  page->localAppClick("qlaudiobook://login?ticket=", "有声书苑", "", std::string("cp12"));
  ui::driver::pressAlert(0);  // the alert's button reaches the login token
  settle();
  ASSERT_FALSE(opened().empty());
  // The token's "+", "/", "=" and "&" arrive percent-encoded.
  EXPECT_EQ(opened().back(), "qingluofudao://login?token=La100%2B%2F%3D%261");
  auto asked = http().lastRequest(StudyViewControllerV2::kLoginTokenPath);
  EXPECT_EQ(asked->signature, peer::SignatureOutcome::Accepted);

  // The first failure shows the server's message; a reply without a token shows the default
  // load-failed text. Both appear as 1.5-second toasts.
  http().replyOnce("POST", StudyViewControllerV2::kLoginTokenPath, peer::Reply::failure("无权限"));
  http().replyOnce("POST", StudyViewControllerV2::kLoginTokenPath,
                   peer::Reply::json(Json{{"success", "0"}}));
  for (const char* expected : {"无权限", "加载失败，请重试！"}) {
    page->clickQilx("qingluofudao://login");
    settle();
    EXPECT_EQ(lastToastText(), expected);
    EXPECT_EQ(lastToastSeconds(), 1.5);
  }
  log.stop();
  // The raw token never appears in the log.
  EXPECT_EQ(log.text().find("La100+/=&1"), std::string::npos);
}

}  // namespace
}  // namespace ql
