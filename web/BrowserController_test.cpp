// The older in-app browser, opened through the factory below system version 9.0, on the scripted
// web view and on the fetching one against the peer's portal pages: bar keys, body classes and
// back actions, "local" links, the user agent, usage records, the page bridge, the camera
// exchange and load failures.
#include "web/BrowserController.h"

#include <gtest/gtest.h>

#include "account/LoginViewController.h"
#include "foundation/SecurityUtils.h"
#include "foundation/TavuAppUtils.h"
#include "platform/device/Device.h"
#include "platform/http/HttpTransport.h"
#include "platform/media/MoviePlayerView.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/settings/Settings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemScreens.h"
#include "shell/MainControllerV2.h"
#include "store/LoginedUser.h"
#include "testing/LogCapture.h"
#include "testing/ScreenFixture.h"
#include "testpeer/DemoSchool.h"
#include "web/BrowserFixture.h"

namespace ql {
namespace {

class OlderBrowserTest : public test::BrowserFixture<BrowserController> {
 protected:
  OlderBrowserTest() : BrowserFixture("8.4") {}
  void SetUp() override {
    BrowserFixture::SetUp();
    // Registers the three bar images by name so that a button built from one of them reports that
    // name, which rightButton compares against the table.
    for (const char* name : {"nav_refresh", "nav_share", "nav_setting"}) {
      ui::Image::registerNamed(name);
    }
  }
  // Reduces the right bar item to one comparable string: "none" when there is no item, "?" when
  // its custom view is not a Button, "text <title>" when it has a title, and otherwise the image's
  // name, or "image" if it has none. The const_cast lets navigationItem() be called on a const
  // reference.
  static std::string rightButton(const BrowserController& b) {
    auto item = const_cast<BrowserController&>(b).navigationItem().rightBarButtonItem();
    if (!item) return "none";
    auto button = std::dynamic_pointer_cast<ui::Button>(item->customView);
    if (!button) return "?";
    if (!button->currentTitle().empty()) return "text " + button->currentTitle();
    auto image = button->currentImage();
    return image ? image->name() : "image";
  }
};

// Each case is a query string, the right button it should give, the script kept for jsMethod, and
// whether backMain swaps the left items. Per the table, 4 gives no button while 5 gives the
// settings button, "2abc" reads as 2, a later navigation key wins over an earlier one, and text
// overrides navigation.
TEST_F(OlderBrowserTest, NavigationKeysTable) {
  struct Case {
    std::string query;
    std::string right;
    std::optional<std::string> js;
    bool backMain = false;
  };
  const std::vector<Case> cases = {
      {"navigation=1", "nav_refresh"},
      {"navigation=2", "nav_share"},
      {"navigation=3", "nav_setting"},
      {"navigation=5", "nav_setting"},
      {"navigation=4", "none"},
      {"navigation=2abc", "nav_share"},
      {"text=%E5%88%86%E4%BA%AB", "text 分享"},
      {"text=", "none"},
      {"action=app.share('a')", "none", "app.share('a')"},
      {"backMain=1", "none", std::nullopt, true},
      {"navigation", "none"},
      {"navigation=1=2", "nav_refresh"},
      {"navigation=1&navigation=2", "nav_share"},
      {"navigation=1&text=abc", "text abc"},
      {"a=1?navigation=1", "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    // The page is scripted with the title "说明" so the title check holds for every case, including
    // those whose query sets no title.
    const std::string url = page("/app/plain.htm") + "?" + c.query;
    ui::WebView::scriptPage(url, {"说明", ""});
    auto b = open(url);
    ASSERT_TRUE(b);
    EXPECT_EQ(rightButton(*b), c.right);
    EXPECT_EQ(b->jsMethod(), c.js);
    const auto& left = b->navigationItem().leftItems;
    // backMain=1 leaves a single left item titled "返回"; every other case keeps two left items.
    if (c.backMain) {
      ASSERT_EQ(left.size(), 1u);
      EXPECT_EQ(left[0]->title, "返回");
    } else {
      EXPECT_EQ(left.size(), 2u);
    }
    EXPECT_EQ(b->title(), "说明");
    // Pops back to the main screen so the next case opens a fresh controller on the same stack.
    nav->popTo(main, false);
  }
}

// With fetching on, the page's body classes decide the back action. Home and lbhome go to
// BackMain, list goes to BackIndex and carries its index address, and a plain page falls back to
// Back.
TEST_F(OlderBrowserTest, BodyClassesPickTheBackActionOnFetchedPages) {
  ui::WebView::setFetchesPages(true);
  struct Case {
    const char* path;
    BrowserController::BackKind kind;
    std::string index;
  };
  for (const auto& c : std::vector<Case>{
           {"/app/home.htm", BrowserController::BackKind::BackMain, ""},
           {"/app/lbhome.htm", BrowserController::BackKind::BackMain, ""},
           {"/app/list.htm", BrowserController::BackKind::BackIndex, "/qmr/app/index.htm"},
           {"/app/plain.htm", BrowserController::BackKind::Back, ""}}) {
    SCOPED_TRACE(c.path);
    // Clears the log so requestCount sees only this case's single fetch under the "/qmr" prefix.
    http().clearLog();
    auto b = open(page(c.path));
    ASSERT_TRUE(b);
    EXPECT_EQ(http().requestCount(std::string("/qmr") + c.path), 1u);
    EXPECT_EQ(b->backKind(), c.kind);
    EXPECT_EQ(b->indexUrl(), c.index);
    nav->popTo(main, false);
  }
}

TEST_F(OlderBrowserTest, BackCloseAndHistory) {
  ui::WebView::setFetchesPages(true);
  auto b = open(page("/app/plain.htm"));
  const auto& left = b->navigationItem().leftItems;
  ASSERT_EQ(left.size(), 2u);
  // The second left item, which closes the browser, stays hidden until the web view has a page to
  // go back to.
  EXPECT_TRUE(left[1]->customView->isHidden());  // no history yet
  b->webView()->navigate(page("/app/list.htm"));
  settle();
  EXPECT_FALSE(left[1]->customView->isHidden());
  // backIndex loads the page's index address.
  b->backAction();
  EXPECT_EQ(b->webView()->loads().back(), "/qmr/app/index.htm");
  // Back with history goes back in the page; without it, home.
  settle();
  b->back();
  EXPECT_EQ(b->webView()->currentURL(), page("/app/list.htm"));
  b->back();
  EXPECT_EQ(b->webView()->currentURL(), page("/app/plain.htm"));
  settle();
  b->back();
  advance(ui::kTransitionSeconds);
  EXPECT_NE(nav->topViewController(), b);

  // With a return screen, back and close pop to it.
  auto back = std::make_shared<BaseViewController>();
  nav->push(back, false);
  // The last argument is the screen to return to. close() then pops to it rather than to main.
  TavuAppUtils::pushBrowserController(nav, page("/app/plain.htm"), std::nullopt, std::nullopt,
                                      std::nullopt, back);
  advance(ui::kTransitionSeconds);
  auto second = std::dynamic_pointer_cast<BrowserController>(nav->topViewController());
  ASSERT_TRUE(second);
  second->close();
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(nav->topViewController(), back);
}

TEST_F(OlderBrowserTest, LocalLinksPlayVideosAndAreNeverLoaded) {
  auto b = open(page("/app/plain.htm"));
  auto web = b->webView();
  const size_t loads = web->loads().size();
  // The page names the film without a scheme.
  const std::string film = peer().resourceUrl().substr(7) + "/res/sample.mp4";
  EXPECT_FALSE(web->navigate("local://playVideo?a=b=c&videoUrl=" + film));
  ASSERT_TRUE(b->moviePlayer());
  EXPECT_EQ(b->moviePlayer()->contentURL(), "http://" + film);
  EXPECT_EQ(b->moviePlayer()->frame(), b->view()->bounds());
  EXPECT_EQ(b->moviePlayer()->controlStyle, platform::MoviePlayerView::ControlStyle::Fullscreen);
  ASSERT_TRUE(runUntil([&] { return b->moviePlayer()->player()->isPlaying(); }));
  // A different local host, a missing videoUrl, no query at all, or a videoUrl holding a '?' each
  // return false and leave the playing film in place.
  for (const char* other : {"local://share?videoUrl=x", "local://playVideo?x=1",
                            "local://playVideo", "local://playVideo?videoUrl=a?b"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(web->navigate(other));
    EXPECT_EQ(b->moviePlayer()->contentURL(), "http://" + film);
  }
  EXPECT_EQ(web->loads().size(), loads);
}

// The user agent with the " tavuApp/3.1.2" suffix is readable through Settings. After synchronize,
// however, the key is absent from the settings file.
TEST_F(OlderBrowserTest, UserAgentIsRegisteredNeverStored) {
  open(page("/app/plain.htm"));
  auto& settings = platform::Settings::standard();
  EXPECT_EQ(settings.string("UserAgent"), std::string(ui::WebView::kUserAgent) + " tavuApp/3.1.2");
  settings.synchronize();
  std::ifstream in(settings.file());
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(file.find("UserAgent"), std::string::npos);
}

TEST_F(OlderBrowserTest, UsageRecordsAtThePeer) {
  const char* add = "/extend/addExCpUsage.htm";
  const char* modify = "/extend/modifyExCpUsage.htm";
  // Opening with partner id "cp9" and page "rmhd" starts a usage record. The add request carries
  // both values plus the app version, and the reply's id "u1" is kept in usage().
  auto b = open(page("/app/plain.htm"), "cp9", "rmhd");
  ASSERT_TRUE(waitForRequests(add, 1));
  settle();
  auto adds = http().requestsTo(add);
  EXPECT_EQ(adds[0].param("cpId"), "cp9");
  EXPECT_EQ(adds[0].param("appPage"), "rmhd");
  EXPECT_EQ(adds[0].param("appVersion"), "3.1.2");
  EXPECT_EQ(b->usage().cpUsageId(), "u1");
  // The shell's notice (the app went to the background) closes it.
  platform::NotificationCenter::defaultCenter().post("modifyExCpUsage");
  ASSERT_TRUE(waitForRequests(modify, 1));
  nav->popTo(main, false);
  ASSERT_TRUE(waitForRequests(modify, 2));
  EXPECT_EQ(http().requestsTo(modify)[1].param("exCpUsageId"), "u1");
  // Gone from the stack: its observers went with it.
  platform::NotificationCenter::defaultCenter().post("modifyExCpUsage");
  settle();
  EXPECT_EQ(http().requestCount(modify), 2u);

  // A failed add closes nothing; no partner id, no record.
  http().clearLog();
  http().replyOnce("POST", add, peer::Reply::failure("x"));
  open(page("/app/plain.htm"), "cp9");
  ASSERT_TRUE(waitForRequests(add, 1));
  settle();
  nav->popTo(main, false);
  open(page("/app/plain.htm"));
  nav->popTo(main, false);
  settle();
  EXPECT_EQ(http().requestCount(add), 1u);
  EXPECT_EQ(http().requestCount(modify), 0u);
}

TEST_F(OlderBrowserTest, BridgeOnlyForTrustedPagesAndOnlyPlainCallsRun) {
  // A page on a foreign host gets no bridge: callBridge returns false.
  ui::WebView::scriptPage("http://other.example.com/p.htm", {"外站", ""});
  auto b = open("http://other.example.com/p.htm?action=go()");
  EXPECT_FALSE(b->webView()->callBridge("eduapp", "login"));
  nav->popTo(main, false);

  ui::WebView::scriptPage(page("/app/plain.htm"), {"说明", ""});
  // On the trusted page, "go()" and a call with literal arguments are evaluated. A call taking
  // document.cookie and a second statement after ';' are never evaluated.
  for (const auto& [action, runs] :
       std::vector<std::pair<std::string, bool>>{{"go()", true},
                                                 {"app.share('a', 2)", true},
                                                 {"alert(document.cookie)", false},
                                                 {"go();location='http://x'", false}}) {
    SCOPED_TRACE(action);
    b = open(page("/app/plain.htm") + "?action=" + action + "&navigation=2");
    b->runJs();
    const auto& scripts = b->webView()->evaluatedScripts();
    EXPECT_EQ(std::find(scripts.begin(), scripts.end(), action) != scripts.end(), runs);
    nav->popTo(main, false);
  }
  b = open(page("/app/plain.htm"));
  // The bridge's login call leaves the shared main controller at index 1 with a login screen
  // pushed above it.
  EXPECT_TRUE(b->webView()->callBridge("eduapp", "login"));
  const auto& stack = nav->viewControllers();
  ASSERT_EQ(stack.size(), 3u);
  EXPECT_EQ(stack[1], MainControllerV2::sharedMainController());
  EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(stack[2]));
}

// A 4 x 2 picture whose EXIF says "turn right": upright it is 2 x 4.
ui::ImagePtr sidewaysPicture() {
  // Eight pixels of RGBA data at four bytes each, every byte 200, tagged with orientation Right at
  // scale 1.
  std::vector<uint8_t> rgba(4 * 2 * 4, 200);
  return ui::Image::fromPixels(4, 2, std::move(rgba), 1, ui::ImageOrientation::Right);
}

TEST_F(OlderBrowserTest, CameraExchangeWithTheTrustedPageThatAsked) {
  ui::WebView::scriptPage(page("/app/plain.htm"), {"说明", ""});
  auto b = open(page("/app/plain.htm"));
  const size_t saved = platform::PhotoAlbum::shared().savedPictures().size();
  // Posts the camera notice and expects a three-button sheet, then presses one button. The picker
  // is presented from b's outermost parent, not from b itself. pickWith returns false when either
  // the sheet or the picker is missing, and otherwise delivers the media.
  auto pickWith = [&](int button, ui::PickedMedia media) {
    platform::NotificationCenter::defaultCenter().post("invoke_camera_in_browser");
    auto sheet = ui::ActionSheet::top();
    if (!sheet) return false;
    EXPECT_EQ(sheet->buttons(), (std::vector<std::string>{"拍照", "从手机相册选择", "取消"}));
    sheet->press(button);
    loop().poll();
    std::shared_ptr<ui::ViewController> outer = b;
    while (auto parent = outer->parentViewController()) outer = parent;
    auto picker =
        std::dynamic_pointer_cast<ui::ImagePickerController>(outer->presentedViewController());
    if (!picker) return false;
    EXPECT_TRUE(picker->allowsEditing);
    picker->deliver(std::move(media));
    advance(ui::kTransitionSeconds);
    return true;
  };
  // Keeps only the evaluated scripts that call invokeCameraCallBack with a string argument, so
  // other scripts do not skew the counts.
  auto callbacks = [&] {
    std::vector<std::string> out;
    for (const auto& s : b->webView()->evaluatedScripts()) {
      if (s.rfind("invokeCameraCallBack('", 0) == 0) out.push_back(s);
    }
    return out;
  };
  ASSERT_TRUE(
      pickWith(0, {ui::kMediaTypeImage, sidewaysPicture(), nullptr, "", ui::ImageSource::Camera}));
  ASSERT_EQ(callbacks().size(), 1u);
  const std::string script = callbacks()[0];
  // Strips the 22-character "invokeCameraCallBack('" prefix and the last three characters that
  // close the call, leaving the base64 JPEG.
  const std::string b64 = script.substr(22, script.size() - 22 - 3);
  auto jpeg = SecurityUtils::base64Decode(b64);
  ASSERT_TRUE(jpeg);
  auto decoded = ui::Image::decode(*jpeg);
  ASSERT_TRUE(decoded);
  // The JPEG comes back 2 x 4: the EXIF turn was applied to the pixels before encoding, not just
  // recorded.
  EXPECT_EQ(decoded.image->pixelWidth(), 2);
  EXPECT_EQ(decoded.image->pixelHeight(), 4);
  // A camera photo is also saved to the album once; saving is asynchronous, hence runUntil.
  ASSERT_TRUE(
      runUntil([&] { return platform::PhotoAlbum::shared().savedPictures().size() == saved + 1; }));

  // The library: sent, not saved again; a film: nothing.
  ASSERT_TRUE(pickWith(
      1, {ui::kMediaTypeImage, sidewaysPicture(), nullptr, "", ui::ImageSource::PhotoLibrary}));
  EXPECT_EQ(callbacks().size(), 2u);
  ASSERT_TRUE(pickWith(
      1, {ui::kMediaTypeMovie, nullptr, nullptr, "/tmp/a.mp4", ui::ImageSource::PhotoLibrary}));
  EXPECT_EQ(callbacks().size(), 2u);
  settle();
  EXPECT_EQ(platform::PhotoAlbum::shared().savedPictures().size(), saved + 1);
  nav->popTo(main, false);

  // A page on another host never gets the sheet.
  ui::WebView::scriptPage("http://other.example.com/p.htm", {"外站", ""});
  b = open("http://other.example.com/p.htm");
  platform::NotificationCenter::defaultCenter().post("invoke_camera_in_browser");
  EXPECT_FALSE(ui::ActionSheet::top());
}

TEST_F(OlderBrowserTest, FailuresToastHideTheBarAndAnInstallLinkPops) {
  test::LogCapture log;
  // The scripted load fails with "timed out", so a toast shows kFailureText and the progress bar
  // is hidden.
  ui::WebView::scriptPage(page("/app/broken.htm"), {"", "", std::string("timed out")});
  auto b = open(page("/app/broken.htm") + "?token=T20001-77");
  EXPECT_EQ(lastToastText(), BrowserController::kFailureText);
  EXPECT_TRUE(b->progressView()->isHidden());
  // Back on screen after another one: the bar stays off.
  nav->push(std::make_shared<BaseViewController>(), false);
  nav->pop(false);
  // After another screen is pushed and popped, the progress view is no longer in any view
  // hierarchy.
  EXPECT_FALSE(b->progressView()->superview());
  nav->popTo(main, false);

  ui::WebView::scriptPage("itms-services://?action=download-manifest&url=x",
                          {"", "", std::string("unsupported")});
  ui::WebView::scriptPage(page("/app/plain.htm"), {"说明", ""});
  b = open(page("/app/plain.htm"));
  // An itms-services link fails as unsupported, and the browser pops back to main.
  b->webView()->navigate("itms-services://?action=download-manifest&url=x");
  settle();
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(nav->topViewController(), main);
  log.stop();
  // The log contains "url is:" entries, but the token passed in the failed page's query never
  // appears in them.
  EXPECT_EQ(log.text().find("T20001-77"), std::string::npos);
  EXPECT_NE(log.text().find("url is:"), std::string::npos);
}

}  // namespace
}  // namespace ql
