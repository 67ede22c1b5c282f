// The column detail page against the local peer: the layout under a title of three lines, the
// unsigned page load with its time-out and the viewport script run after it, the link policy
// with the system's opener, the share sheet of the detail address and the page view.
#include "portal/ColumnViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "platform/Json.h"
#include "platform/services/Application.h"
#include "platform/services/ScriptEngine.h"
#include "platform/services/ShareKit.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "platform/web/WebView.h"
#include "portal/ColumnPagesFixture.h"
#include "testing/InstalledFake.h"
#include "testpeer/ColumnPageRoutes.h"

namespace ql {
namespace {

// The screen size the tests run at; every expected frame below is computed from it.
constexpr double kW = 375, kH = 667;
// A literal copy, so a change to kViewportScript fails the check against what ran.
constexpr const char* kScript =
    "var meta = document.createElement('meta');meta.name = 'viewport';meta.content = "
    "'width=device-width－10, initial-scale=1.0, maximum-scale=1.0, user-scalable=yes';"
    "document.getElementsByTagName('head')[0].appendChild(meta);var imgs = "
    "document.getElementsByTagName('img');for(var i=0;i<imgs.length;i++){if(imgs[i].width>286)"
    "{imgs[i].width=286;}}";

class ColumnDetailTest : public test::ColumnPagesTest {
 protected:
  void SetUp() override {
    test::ColumnPagesTest::SetUp();
    // Lets the web view fetch from the local peer, so loads appear as requests to it.
    ui::WebView::setFetchesPages(true);
  }
  void TearDown() override {
    // Clears recorded scripts so one test's runs do not leak into the next.
    ui::WebView::resetScripts();
    test::ColumnPagesTest::TearDown();
  }
  std::shared_ptr<ColumnViewController> openDetail(const std::string& id,
                                                   const std::string& title) {
    auto page = std::make_shared<ColumnViewController>();
    page->columnId = id;
    page->columnTitle = title;
    page->navTitle = title;
    page->date = "12月10日";
    // The fields are set before opening because viewDidLoad reads them to build the page.
    openOnStack(page);
    return page;
  }
  // Until the page's load ended and the finish was handled.
  bool loaded(const ColumnViewController& page) {
    // Progress 1.0 marks the load's end; settle lets the finish handler and its script run.
    return runUntil([&] { return page.progressBar->progress() == 1.0; }) && settle();
  }
};

TEST_F(ColumnDetailTest, ThreeLineTitleLayoutLoadAndViewportScript) {
  logIn();
  // 40 characters of size 20 within 343 points: 17 a line, so three lines.
  std::string title;
  for (int i = 0; i < 40; ++i) title += "栏";
  auto page = openDetail("6501003", title);
  // The title label's height for three lines; the date and web view frames follow from it.
  const double h = 3 * ui::Font::system(20).lineHeight();
  EXPECT_EQ(page->title(), title);
  EXPECT_EQ(page->titleLabel->frame(), (ui::Rect{16, 14, kW - 32, h}));
  EXPECT_EQ(page->dateLabel->frame(), (ui::Rect{16, h + 28, 200, 14}));
  EXPECT_EQ(page->dateLabel->text, "12月10日");
  // On this screen the web view ends 64 above the bottom: its height is 667 - 64 - (h + 44).
  EXPECT_EQ(page->webView->frame(), (ui::Rect{8, h + 44, kW - 18, kH - 64 - (h + 44)}));
  EXPECT_EQ(page->progressBar->frame(), (ui::Rect{0, 0, kW, 2}));
  EXPECT_EQ(page->webView->lastTimeout(), 60);

  ASSERT_TRUE(loaded(*page));
  const auto asked = http().requestsTo(peer::kColumnDetailRoute);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].method, "GET");
  // Only the id, unsigned, in the address.
  EXPECT_EQ(asked[0].rawQuery, "id=6501003");
  EXPECT_EQ(page->webView->currentURL(),
            http().baseUrl() + peer::kColumnDetailRoute + "?id=6501003");
  // The fetched page is the peer's, with its pictures and links.
  EXPECT_EQ(page->webView->evaluate("document.title"), "冬季亲子运动会报名开始啦");
  EXPECT_EQ(page->webView->evaluatedScripts().front(), std::string(kScript));
  // One finished load runs the script first and exactly once.
  EXPECT_EQ(std::count(page->webView->evaluatedScripts().begin(),
                       page->webView->evaluatedScripts().end(), std::string(kScript)),
            1);
  EXPECT_TRUE(page->progressBar->lastSetAnimated());

  // The page view of the detail page.
  auto detailViews = [&] {
    int count = 0;
    for (const auto& r : http().requestsTo("/api/uploadModuleMining.htm")) {
      // Parsed without exceptions: bad text gives a discarded value, which is not an array, so it
      // isn't counted.
      const Json list = Json::parse(r.param("mListStr").value_or("[]"), nullptr, false);
      if (list.is_array() && list.size() == 1 && list[0].value("moduleId", "") == "110014") ++count;
    }
    return count;
  };
  // Wait for one, settle, then require exactly one, so a duplicate page view would fail.
  ASSERT_TRUE(runUntil([&] { return detailViews() > 0; }));
  EXPECT_TRUE(settle());
  EXPECT_EQ(detailViews(), 1);
}

// The web view stand-in has no page engine, so the script runs in the sandboxed script engine
// over a small document holding the peer page's pictures: the wide one narrows to 286, the
// narrow one keeps its width, and the head gains the viewport.
TEST_F(ColumnDetailTest, ViewportScriptNarrowsOnlyWidePictures) {
  const std::string html = peer::columnDetailPage("栏目");
  std::string widths;
  // Collects each picture's width attribute in page order.
  const std::regex width("<img[^>]*width=\"(\\d+)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), width);
       it != std::sregex_iterator(); ++it) {
    widths += (widths.empty() ? "" : ",") + (*it)[1].str();
  }
  // One picture wider than 286 and one narrower, so both branches of the script run.
  ASSERT_EQ(widths, "600,200");
  // A stub head and document stand in for the page; after the script runs, the checks throw unless
  // the widths and the appended meta tag are right.
  const std::string script =
      "var head = {children: [], appendChild: function (e) { this.children.push(e); }};"
      "var pictures = [" +
      widths +
      "].map(function (w) { return {width: w}; });"
      "var document = {createElement: function (t) { return {tag: t}; },"
      " getElementsByTagName: function (t) { return t === 'head' ? [head] : pictures; }};" +
      std::string(ColumnViewController::kViewportScript) +
      "if (pictures[0].width !== 286 || pictures[1].width !== 200)"
      " throw new Error('widths ' + pictures[0].width + ',' + pictures[1].width);"
      "var meta = head.children[0];"
      "if (head.children.length !== 1 || meta.tag !== 'meta' || meta.name !== 'viewport')"
      " throw new Error('no viewport');";
  std::optional<platform::ScriptEngine::Result> result;
  platform::SandboxScriptEngine().evaluate(
      script, [&](const platform::ScriptEngine::Result& r) { result = r; });
  // The script engine may answer late, hence the long wait.
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }, std::chrono::seconds(20)));
  EXPECT_TRUE(result->ok) << result->error;
}

TEST_F(ColumnDetailTest, TappedWebAndMailLinksGoToTheSystem) {
  auto app = std::make_shared<platform::RecordingApplication>();
  // The recording application decides openURL's answer per case and logs each offer; it is put
  // back to none at the end.
  platform::Application::setShared(app);
  auto page = openDetail("6501002", "青萝书屋读书月");
  ASSERT_TRUE(loaded(*page));
  struct Case {
    const char* url;
    ui::NavigationType type;
    bool systemTakesIt;
    bool offered;  // handed to the system
    bool loadsHere;
  };
  using N = ui::NavigationType;
  // The fourth case shows a refused http link loading here; tel and non-link navigations are never
  // offered.
  const std::vector<Case> cases{
      {"http://www.example.org/more.html", N::LinkClicked, true, true, false},
      {"https://www.example.org/a", N::LinkClicked, true, true, false},
      {"mailto:huodong@example.org", N::LinkClicked, true, true, false},
      {"http://www.example.org/more.html", N::LinkClicked, false, true, true},
      {"tel:10086", N::LinkClicked, true, false, true},
      {"http://www.example.org/redirect", N::Other, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    app->openURLAnswer = c.systemTakesIt;
    const size_t calls = app->calls().size();
    const size_t loads = page->webView->loads().size();
    // navigate returns whether the web view goes on to load the address.
    EXPECT_EQ(page->webView->navigate(c.url, c.type), c.loadsHere);
    EXPECT_EQ(app->calls().size(), calls + (c.offered ? 1 : 0));
    if (c.offered) {
      EXPECT_EQ(app->calls().back().url, c.url);
    }
    EXPECT_EQ(page->webView->loads().size(), loads + (c.loadsHere ? 1 : 0));
  }
  platform::Application::setShared(nullptr);
}

TEST_F(ColumnDetailTest, ShareButtonSharesTheDetailAddressNeverTheContentPath) {
  auto page = openDetail("6501001", "暑期安全小课堂");
  // Set to a distinct path so the check below can tell the shared address is the detail one.
  page->contentUrl = "/column/6501001.html";
  ASSERT_TRUE(loaded(*page));
  auto item = page->navigationItem().rightBarButtonItem();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->customView, page->shareButton);
  EXPECT_EQ(page->shareButton->frame().size, (ui::Size{30, 30}));
  // Installs a recording share kit for this scope.
  test::InstalledFake<platform::ShareKit, platform::RecordingShareKit> kit;
  ASSERT_TRUE(ui::driver::tapBarItem(item));
  const auto& sheets = kit->requests();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].sheet.content.mediaType, platform::ShareMediaType::WebPage);
  EXPECT_EQ(sheets[0].text, "暑期安全小课堂");
  EXPECT_EQ(sheets[0].title, "暑期安全小课堂");
  // The detail address with the id, as loaded.
  EXPECT_EQ(sheets[0].url, http().baseUrl() + peer::kColumnDetailRoute + "?id=6501001");
  EXPECT_EQ(sheets[0].imageUrl, std::nullopt);
  // The sheet is opened with no anchor view.
  EXPECT_FALSE(sheets[0].anchor.lock());
}

}  // namespace
}  // namespace ql
