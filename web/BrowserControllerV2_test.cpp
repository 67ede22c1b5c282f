// The modern in-app browser, opened through the factory from system version 9.0, on the scripted
// web view against the peer: the bar built from the page's address, title and progress, "local"
// links, back and close, the partner usage records at the peer, and the page bridge.
#include "web/BrowserControllerV2.h"

#include <gtest/gtest.h>

#include <set>

#include "account/LoginViewController.h"
#include "foundation/SecurityUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "platform/device/Device.h"
#include "platform/http/HttpTransport.h"
#include "platform/media/MoviePlayerView.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/services/ShareKit.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemScreens.h"
#include "platform/ui/TextInput.h"
#include "shell/MainControllerV2.h"
#include "store/LoginedUser.h"
#include "testing/InstalledFake.h"
#include "testing/LogCapture.h"
#include "testing/ScreenFixture.h"
#include "testpeer/DemoSchool.h"
#include "web/BrowserFixture.h"

namespace ql {
namespace {

// Opens browsers as system version 9.0, where the factory gives the modern browser.
class ModernBrowserTest : public test::BrowserFixture<BrowserControllerV2> {
 protected:
  ModernBrowserTest() : BrowserFixture("9.0") {}
  // The right item as a string: "none", "text " plus the title for a text item, or the image name.
  static std::string right(BrowserControllerV2& b) {
    auto item = b.navigationItem().rightBarButtonItem();
    if (!item) return "none";
    return item->image.empty() ? "text " + item->title : item->image;
  }
  ui::FrameInfo trustedFrame() {
    const std::string base = peer().appServerUrl();
    return {true, "http", "127.0.0.1", std::stoi(base.substr(base.rfind(':') + 1))};
  }
};

TEST_F(ModernBrowserTest, SetupNavigationTable) {
  struct Case {
    std::string query;
    std::string right;
    std::optional<std::string> tapRuns;  // what a tap on the right item evaluates
  };
  // "2abc" still selects the share item, and a truncated escape gives a text item with an empty
  // title. With navigation=1&text=abc the later text item wins. "navigation" and "navigation=1=2"
  // are not exact pairs, and a second "?" drops the query. alert(document.cookie) shows the share
  // item, but its tap runs nothing because it is not a plain call.
  const std::vector<Case> cases = {
      {"navigation=1", "btn_nav_refresh_normal"},
      {"navigation=2&action=go()", "icon_menu_yyfx", "go()"},
      {"navigation=3&action=app.set('a')", "btn_nav_set_normal", "app.set('a')"},
      {"navigation=5&action=go()", "btn_nav_set_normal"},
      {"navigation=4", "none"},
      {"navigation=9", "none"},
      {"navigation=2abc&action=go()", "icon_menu_yyfx", "go()"},
      {"text=%E5%88%86%E4%BA%AB&action=go()", "text 分享", "go()"},
      {"text=%E5%88", "text "},
      {"navigation=1&text=abc", "text abc"},
      {"navigation", "none"},
      {"navigation=1=2", "none"},
      {"a=1?navigation=1", "none"},
      {"navigation=2&action=alert(document.cookie)", "icon_menu_yyfx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const std::string url = page("/app/plain.htm") + "?" + c.query;
    // Scripts the page's title and body before it is opened.
    ui::WebView::scriptPage(url, {"说明", ""});
    auto b = open(url);
    ASSERT_TRUE(b);
    EXPECT_EQ(right(*b), c.right);
    const size_t before = b->webView()->evaluatedScripts().size();
    // Tapping runs the page's action through runJs when the item has one.
    if (auto item = b->navigationItem().rightBarButtonItem()) item->tap();
    const auto& scripts = b->webView()->evaluatedScripts();
    if (c.tapRuns) {
      ASSERT_EQ(scripts.size(), before + 1);
      EXPECT_EQ(scripts.back(), *c.tapRuns);
    } else if (c.right != "btn_nav_refresh_normal") {
      EXPECT_EQ(scripts.size(), before);
    }
    // No case asks for backMain, so the back and close items stay.
    EXPECT_EQ(b->navigationItem().leftItems.size(), 2u);
    // Back to the main screen, so each case opens a new browser with no action carried over.
    nav->popTo(main, false);
  }
}

TEST_F(ModernBrowserTest, ActionStaysAcrossPagesAndBackMainStays) {
  const std::string base = page("/app/plain.htm");
  ui::WebView::scriptPage(base, {"", ""});
  auto b = open(base + "?action=first()");
  // The first page has no history, so the close item is hidden.
  EXPECT_EQ(b->jsMethod(), "first()");
  EXPECT_TRUE(b->navigationItem().leftItems[1]->customView->isHidden());
  b->webView()->navigate(base + "?navigation=2");
  settle();
  // A page without an action keeps the earlier one.
  EXPECT_EQ(b->jsMethod(), "first()");
  EXPECT_FALSE(b->navigationItem().leftItems[1]->customView->isHidden());  // page history
  // An empty value still makes an exact pair, so backMain applies.
  b->webView()->navigate(base + "?backMain=");
  settle();
  ASSERT_EQ(b->navigationItem().leftItems.size(), 1u);
  EXPECT_EQ(b->navigationItem().leftItems[0]->title, "返回");
  b->webView()->navigate(base + "?action=second()");
  settle();
  // A new action replaces the old one; the single back item stays, since backMainOnly_ is never
  // reset.
  EXPECT_EQ(b->jsMethod(), "second()");
  ASSERT_EQ(b->navigationItem().leftItems.size(), 1u);
  // An address without "://" clears the right item; a "local" one leaves it.
  b->setupNavigation(base + "?navigation=1");
  // A local address keeps the refresh item set just before.
  b->setupNavigation("local://playVideo?videoUrl=x");
  EXPECT_EQ(right(*b), "btn_nav_refresh_normal");
  // Without "://" there is one piece, treated as not local, and the empty query clears the item.
  b->setupNavigation("plain?navigation=1");
  EXPECT_EQ(right(*b), "none");
}

TEST_F(ModernBrowserTest, LocalLinksPlayWithHttpInFront) {
  const std::string base = page("/app/plain.htm");
  ui::WebView::scriptPage(base, {"", ""});
  auto b = open(base);
  struct Case {
    std::string link;
    std::optional<std::string> played;
  };
  for (const Case& c : std::vector<Case>{
           {"local://playVideo?videoUrl=host/a%20b.mp4", "http://host/a%20b.mp4"},
           {"local://playVideo?videoUrl=https://h/v.mp4&x=1", "http://https://h/v.mp4"},
           {"local://other?videoUrl=h/v.mp4", std::nullopt},
           {"local://playVideo", std::nullopt},
           {"local://playVideo?x=1", std::nullopt}}) {
    SCOPED_TRACE(c.link);
    b->webView()->navigate(c.link);
    if (c.played) {
      ASSERT_TRUE(b->moviePlayer());
      EXPECT_EQ(b->moviePlayer()->contentURL(), *c.played);
    } else {
      // Nothing is played for this link: either there is no player, or it holds an earlier
      // address.
      EXPECT_TRUE(!b->moviePlayer() || b->moviePlayer()->contentURL() != c.link);
    }
  }
}

TEST_F(ModernBrowserTest, UserAgentTitleAndProgress) {
  const std::string url = page("/app/plain.htm");
  ui::WebView::scriptPage(url, {"", ""});
  // Opened with a creator title, to see the page's title replace it.
  TavuAppUtils::pushBrowserController(nav, url, std::string("创建者"), std::nullopt, std::nullopt);
  advance(ui::kTransitionSeconds);
  auto b = std::dynamic_pointer_cast<BrowserControllerV2>(nav->topViewController());
  ASSERT_TRUE(b);
  const std::string ua = b->webView()->evaluate("navigator.userAgent");
  // The engine's agent, the product agent and the configured app version.
  EXPECT_EQ(ua, std::string(ui::WebView::kUserAgent) + " qlx-ios-lb edu.wkwebview/3.1.2");
  auto bar = b->progressView();
  // Added to the navigation bar on appearance.
  EXPECT_EQ(bar->superview(), nav->navigationBar());
  settle();
  b->webView()->navigate(url + "?p=2");
  EXPECT_FALSE(bar->isHidden());
  // The scripted web view reports 0.1 while loading, so the bar shows.
  EXPECT_DOUBLE_EQ(bar->progress(), 0.1);
  settle();
  EXPECT_EQ(b->title(), "");  // the page's empty title replaces the creator's
  EXPECT_TRUE(bar->isHidden());
  EXPECT_DOUBLE_EQ(bar->progress(), 0);
  // The reset at 1.0 is not animated.
  EXPECT_FALSE(bar->lastSetAnimated());
  b->webView()->setEstimatedProgress(0.6);
  EXPECT_FALSE(bar->isHidden());
  // Any other progress shows the bar and animates.
  EXPECT_TRUE(bar->lastSetAnimated());
  nav->popTo(main, false);
  // Removed in viewWillDisappear when popped.
  EXPECT_EQ(bar->superview(), nullptr);
}

TEST_F(ModernBrowserTest, BackAndClose) {
  const std::string base = page("/app/plain.htm");
  ui::WebView::scriptPage(base, {"", ""});
  struct Case {
    bool backController, history, close;
  };
  // The fields are: a backController set, page history made, close rather than back. A live
  // backController always receives the user, and back with history stays in the browser. Every
  // other case goes to the main frame, including close with history.
  for (Case c : {Case{true, true, false}, Case{true, false, true}, Case{false, true, false},
                 Case{false, false, false}, Case{false, true, true}}) {
    SCOPED_TRACE(std::to_string(c.backController) + std::to_string(c.history) +
                 std::to_string(c.close));
    // A screen under the browser to serve as its backController.
    auto above = std::make_shared<BaseViewController>();
    nav->push(above, false);
    TavuAppUtils::pushBrowserController(nav, base, std::string("t"), std::nullopt, std::nullopt,
                                        c.backController ? above : nullptr);
    advance(ui::kTransitionSeconds);
    auto b = std::dynamic_pointer_cast<BrowserControllerV2>(nav->topViewController());
    ASSERT_TRUE(b);
    settle();
    if (c.history) b->webView()->navigate(base + "?p=2");
    c.close ? b->close() : b->back();
    advance(ui::kTransitionSeconds);
    std::shared_ptr<ui::ViewController> expected =
        c.backController          ? std::shared_ptr<ui::ViewController>(above)
        : (c.history && !c.close) ? std::shared_ptr<ui::ViewController>(b)
                                  : std::shared_ptr<ui::ViewController>(main);
    EXPECT_EQ(nav->topViewController(), expected);
    if (c.history && !c.backController) {
      // With history and no backController, the web view ends on the first page, the close case
      // included.
      EXPECT_EQ(b->webView()->currentURL(), base);
    }
    nav->popTo(main, false);
  }
}

TEST_F(ModernBrowserTest, UsageRecordsAtThePeerEachClosedOnce) {
  const char* add = "/extend/addExCpUsage.htm";
  const char* modify = "/extend/modifyExCpUsage.htm";
  const std::string url = page("/app/plain.htm");
  ui::WebView::scriptPage(url, {"", ""});
  // cp9 makes the browser open a usage record on appearance.
  auto b = open(url, "cp9");
  ASSERT_TRUE(waitForRequests(add, 1));
  settle();
  auto cover = std::make_shared<BaseViewController>();
  nav->push(cover, false);
  // Covering the browser closes its record.
  ASSERT_TRUE(waitForRequests(modify, 1));
  nav->pop(false);
  // Showing it again opens a second record.
  ASSERT_TRUE(waitForRequests(add, 2));
  settle();
  nav->popTo(main, false);
  // Leaving closes the second record.
  ASSERT_TRUE(waitForRequests(modify, 2));
  settle();
  const auto adds = http().requestsTo(add);
  EXPECT_EQ(adds[0].param("appPage"), "study");
  EXPECT_EQ(adds[0].param("appVersion"), "3.1.2");
  const auto closes = http().requestsTo(modify);
  ASSERT_EQ(closes.size(), 2u);
  // Each close names its own record.
  EXPECT_NE(closes[0].param("exCpUsageId"), closes[1].param("exCpUsageId"));

  // A failed add closes nothing; a reply that comes after leaving closes its record once.
  http().clearLog();
  // The next add fails, so leaving has no record to close.
  http().replyOnce("POST", add, peer::Reply::failure("x"));
  open(url, "cp9");
  settle();
  nav->popTo(main, false);
  settle();
  EXPECT_EQ(http().requestCount(modify), 0u);
  // Popped at once, before the add's reply; the record is still closed, once, after the reply
  // arrives.
  open(url, "cp9");  // the add is still on its way while the browser leaves
  nav->popTo(main, false);
  settle();
  ASSERT_TRUE(waitForRequests(modify, 1));
  settle();
  EXPECT_EQ(http().requestCount(modify), 1u);
  http().clearLog();
  // Without a cpId no add is sent.
  open(url);
  nav->popTo(main, false);
  settle();
  EXPECT_EQ(http().requestCount(add), 0u);
}

TEST_F(ModernBrowserTest, UsageRecordAnsweredAfterTheBrowserIsGoneIsClosedOnce) {
  const char* add = "/extend/addExCpUsage.htm";
  const char* modify = "/extend/modifyExCpUsage.htm";
  const std::string url = page("/app/plain.htm");
  ui::WebView::scriptPage(url, {"", ""});
  http().replyOnce("POST", add, peer::Reply::success({{"exCpUsageId", "late7"}}));
  // The reply carries a known id and is held, so it arrives after the browser is destroyed.
  http().hold("POST", add);
  TavuAppUtils::pushBrowserController(nav, url, std::string("加载中..."), std::string("cp9"), {});
  advance(ui::kTransitionSeconds);
  std::weak_ptr<BrowserControllerV2> weak =
      std::dynamic_pointer_cast<BrowserControllerV2>(nav->topViewController());
  ASSERT_FALSE(weak.expired());
  ASSERT_TRUE(runUntil([&] { return http().waiting(add) == 1; }));
  nav->popTo(main, false);
  advance(ui::kTransitionSeconds);
  // The browser is gone before the reply is released.
  ASSERT_TRUE(weak.expired());  // the browser and its recorder are gone before the reply
  http().release("POST", add);
  ASSERT_TRUE(waitForRequests(modify, 1));
  settle();
  const auto closes = http().requestsTo(modify);
  ASSERT_EQ(closes.size(), 1u);
  // The late record is closed under the id the reply gave.
  EXPECT_EQ(closes[0].param("exCpUsageId"), "late7");

  // Covered, shown, covered and shown again while both adds wait: every record is closed once.
  http().clearLog();
  open(url, "cp9");
  auto cover = std::make_shared<BaseViewController>();
  http().hold("POST", add);
  // Each cover and uncover starts another add while the earlier ones wait: one waiting after the
  // first round, two after the second.
  for (size_t waiting : {1u, 2u}) {
    nav->push(cover, false);
    nav->pop(false);
    ASSERT_TRUE(runUntil([&] { return http().waiting(add) == waiting; }));
  }
  http().release("POST", add);
  settle();
  nav->popTo(main, false);
  settle();
  std::set<std::string> closed;
  for (const auto& r : http().requestsTo(modify)) closed.insert(*r.param("exCpUsageId"));
  // One add on opening and one per uncover makes three, each closed exactly once under a distinct
  // id.
  EXPECT_EQ(http().requestCount(add), 3u);
  EXPECT_EQ(http().requestCount(modify), 3u);
  EXPECT_EQ(closed.size(), 3u) << "each record once";
}

TEST_F(ModernBrowserTest, BridgeOnlyFromTrustedMainFrames) {
  const std::string url = page("/app/plain.htm");
  ui::WebView::scriptPage(url, {"", ""});
  test::InstalledFake<platform::ShareKit, platform::RecordingShareKit> installed;
  auto& kit = *installed;
  const size_t shares = kit.requests().size();
  auto b = open(url);
  auto web = b->webView();
  const std::string body = R"({"title":"标题","url":"http://x/a"})";
  ui::FrameInfo sub = trustedFrame();
  sub.mainFrame = false;
  ui::FrameInfo other = trustedFrame();
  other.port += 1;
  // Both are accepted by the web view, being a registered name, but ignored: a subframe, and a
  // trusted host on another port.
  EXPECT_TRUE(web->postScriptMessage({"shareWeixin", body, sub}));
  EXPECT_TRUE(web->postScriptMessage({"shareWeixin", body, other}));
  EXPECT_EQ(kit.requests().size(), shares);
  // An unregistered name is refused by the web view itself.
  EXPECT_FALSE(web->postScriptMessage({"unknown", body, trustedFrame()}));
  // A body that is not JSON shares nothing.
  web->postScriptMessage({"shareWeixin", "not json", trustedFrame()});
  EXPECT_EQ(kit.requests().size(), shares);
  web->postScriptMessage({"shareWeixin", body, trustedFrame()});
  ASSERT_EQ(kit.requests().size(), shares + 1);
  EXPECT_EQ(kit.requests().back().title, "标题");
  EXPECT_EQ(kit.requests().back().url, "http://x/a");
  // The body has no imageUrl, so it is absent.
  EXPECT_EQ(kit.requests().back().imageUrl, std::nullopt);

  // Login from an untrusted origin leaves the stack alone.
  web->postScriptMessage({"eduapp", "{}", other});
  EXPECT_EQ(nav->topViewController(), b);
  auto cover = std::make_shared<BaseViewController>();
  nav->push(cover, false);
  // From a trusted frame, with a screen covering the browser, the stack becomes three: the shared
  // main controller second and a login screen on top.
  web->postScriptMessage({"eduapp", "{}", trustedFrame()});
  const auto& stack = nav->viewControllers();
  ASSERT_EQ(stack.size(), 3u);
  EXPECT_EQ(stack[1], MainControllerV2::sharedMainController());
  EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(stack[2]));
}

TEST_F(ModernBrowserTest, ViewLoadedHookAndNoTicketInTheLog) {
  test::LogCapture log;
  const std::string url = page("/app/plain.htm") + "?token=SECRET77";
  ui::WebView::scriptPage(url, {"", ""});
  auto b = std::make_shared<BrowserControllerV2>();
  b->url = url;
  std::vector<std::string> seen;
  // Registered before the view exists, so queued; the web view exists when they run.
  b->onViewLoaded([&](BrowserControllerV2& x) { seen.push_back(x.webView() ? "1" : "0"); });
  b->onViewLoaded([&](BrowserControllerV2&) { seen.push_back("2"); });
  EXPECT_TRUE(seen.empty());
  nav->push(b, false);
  settle();
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));
  // Registered after loading, so it runs at once.
  b->onViewLoaded([&](BrowserControllerV2&) { seen.push_back("3"); });
  EXPECT_EQ(seen.size(), 3u);
  // A main-frame target loads nothing; the one load is the page's own.
  b->createWebView(url, true);
  EXPECT_EQ(b->webView()->loads().size(), 1u);
  // Any other target loads into the same web view.
  b->createWebView(url, false);
  EXPECT_EQ(b->webView()->loads().size(), 2u);
  // The load log line is written, with the query's token masked.
  EXPECT_EQ(log.text().find("SECRET77"), std::string::npos);
  EXPECT_NE(log.text().find("@加载页面完成："), std::string::npos);
}

// A 4 x 2 picture whose EXIF says "turn right": upright it is 2 x 4.
ui::ImagePtr turnedPhoto() {
  // 4 pixels by 2 rows at 4 bytes each, every byte 200.
  std::vector<uint8_t> rgba(4 * 2 * 4, 200);
  return ui::Image::fromPixels(4, 2, std::move(rgba), 1, ui::ImageOrientation::Right);
}

TEST_F(ModernBrowserTest, CameraPicturesGoOnlyToThePageThatAsked) {
  const std::string url = page("/app/plain.htm");
  ui::WebView::scriptPage(url, {"", ""});
  auto b = open(url);
  auto web = b->webView();
  const size_t saved = platform::PhotoAlbum::shared().savedPictures().size();
  // Asks through the bridge, presses the sheet's button and returns the picker (if any).
  auto ask = [&](int button) -> std::shared_ptr<ui::ImagePickerController> {
    // Asks through the bridge from the trusted main frame.
    web->postScriptMessage({"invokeCamera", "{}", trustedFrame()});
    auto sheet = ui::ActionSheet::top();
    if (!sheet) return nullptr;
    // Cancel is listed last, so button 0 is the camera and 1 the library.
    EXPECT_EQ(sheet->buttons(), (std::vector<std::string>{"拍照", "从手机相册选择", "取消"}));
    sheet->press(button);
    // The picker opens from a task dispatched to the main loop, so the loop is polled once.
    loop().poll();
    std::shared_ptr<ui::ViewController> outer = b;
    while (auto parent = outer->parentViewController()) outer = parent;
    auto picker =
        std::dynamic_pointer_cast<ui::ImagePickerController>(outer->presentedViewController());
    if (picker) {
      // The picker opens with editing allowed.
      EXPECT_TRUE(picker->allowsEditing);
    }
    return picker;
  };
  auto callbacks = [&] {
    std::vector<std::string> out;
    for (const auto& s : web->evaluatedScripts()) {
      if (s.rfind("invokeCameraCallBack('", 0) == 0) out.push_back(s);
    }
    return out;
  };
  // A library picture: the overlay while encoding, one upright JPEG, no album copy.
  auto picker = ask(1);
  ASSERT_TRUE(picker);
  picker->deliver({ui::kMediaTypeImage, turnedPhoto(), nullptr, "", ui::ImageSource::PhotoLibrary});
  // The overlay stays up while the JPEG is encoded off the main loop.
  ASSERT_TRUE(LoadingView::current());
  EXPECT_EQ(LoadingView::current()->labelText, BrowserControllerV2::kProcessingText);
  ASSERT_TRUE(runUntil([&] { return callbacks().size() == 1; }));
  EXPECT_FALSE(LoadingView::current());
  const std::string script = callbacks()[0];
  // Strips the 22 characters of "invokeCameraCallBack('" and the 3 of "');", leaving the base64
  // text.
  auto jpeg = SecurityUtils::base64Decode(script.substr(22, script.size() - 22 - 3));
  ASSERT_TRUE(jpeg);
  auto decoded = ui::Image::decode(*jpeg);
  ASSERT_TRUE(decoded);
  // Upright after the orientation fix: 2 wide and 4 high.
  EXPECT_EQ(decoded.image->pixelWidth(), 2);
  EXPECT_EQ(decoded.image->pixelHeight(), 4);
  advance(ui::kTransitionSeconds);
  // A library picture is not saved to the album.
  EXPECT_EQ(platform::PhotoAlbum::shared().savedPictures().size(), saved);

  // A camera photo is saved; a film answers nothing; a page changed meanwhile gets nothing.
  picker = ask(0);
  ASSERT_TRUE(picker);
  picker->deliver({ui::kMediaTypeImage, turnedPhoto(), nullptr, "", ui::ImageSource::Camera});
  ASSERT_TRUE(runUntil([&] { return callbacks().size() == 2; }));
  // A camera photo is saved once.
  EXPECT_EQ(platform::PhotoAlbum::shared().savedPictures().size(), saved + 1);
  advance(ui::kTransitionSeconds);
  picker = ask(1);
  ASSERT_TRUE(picker);
  // A film from the library is dropped before any overlay or callback.
  picker->deliver(
      {ui::kMediaTypeMovie, nullptr, nullptr, "/tmp/a.mp4", ui::ImageSource::PhotoLibrary});
  advance(ui::kTransitionSeconds);
  picker = ask(1);
  ASSERT_TRUE(picker);
  // The page changes after the sheet and before the picture arrives, so the picture is dropped
  // without the overlay.
  web->navigate(url + "?other=1");
  picker->deliver({ui::kMediaTypeImage, turnedPhoto(), nullptr, "", ui::ImageSource::PhotoLibrary});
  settle();
  advance(ui::kTransitionSeconds);
  // Still two callbacks: the film and the changed page got none.
  EXPECT_EQ(callbacks().size(), 2u);
  EXPECT_FALSE(LoadingView::current());

  // No camera: the opener's toast and no answer.
  ui::ImagePickerController::setAvailableSources({ui::ImageSource::PhotoLibrary});
  // With no camera source the opener shows its toast and no picker appears.
  EXPECT_FALSE(ask(0));
  EXPECT_EQ(lastToastText(), "该设备不支持");
  // Restores every source for later tests.
  ui::ImagePickerController::setAvailableSources(
      {ui::ImageSource::PhotoLibrary, ui::ImageSource::Camera, ui::ImageSource::SavedPhotosAlbum});
}

TEST_F(ModernBrowserTest, DialogsAnswerExactlyOnce) {
  const std::string url = page("/app/plain.htm");
  ui::WebView::scriptPage(url, {"", ""});
  auto b = open(url);
  int alerts = 0;
  std::vector<bool> confirms;
  std::vector<std::optional<std::string>> inputs;
  b->runAlertPanel("你好", [&] { ++alerts; });
  auto top = ui::AlertController::top();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->title(), "提示");
  EXPECT_EQ(top->message, "你好");
  ASSERT_EQ(top->actions().size(), 1u);
  // The single action answers the alert.
  EXPECT_TRUE(top->press("确认"));
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(alerts, 1);
  for (const char* press : {"取消", "确认"}) {
    b->runConfirmPanel("确定？", [&](bool yes) { confirms.push_back(yes); });
    top = ui::AlertController::top();
    ASSERT_TRUE(top);
    // Cancel is added first; pressing it gives false, and confirm gives true.
    EXPECT_EQ(top->actions()[0].style, ui::AlertActionStyle::Cancel);
    top->press(press);
    advance(ui::kTransitionSeconds);
  }
  EXPECT_EQ(confirms, (std::vector<bool>{false, true}));
  b->runTextInputPanel("名字", "小明", [&](std::optional<std::string> t) { inputs.push_back(t); });
  top = ui::AlertController::top();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->title(), "名字");
  EXPECT_EQ(top->message, "");
  ASSERT_EQ(top->textFields().size(), 1u);
  EXPECT_EQ(top->textFields()[0]->text(), "小明");
  // The answer is the field's text when the button is pressed, not the default.
  top->textFields()[0]->setText("小红");
  top->press("完成");
  advance(ui::kTransitionSeconds);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0], "小红");

  // Popped with a dialog up: the dismissal answer, once.
  b->runTextInputPanel("名字", "", [&](std::optional<std::string> t) { inputs.push_back(t); });
  advance(ui::kTransitionSeconds);
  auto left = ui::AlertController::top();
  ASSERT_TRUE(left);
  // Dismissed without an action, so nothing has answered it; the browser leaving must.
  left->dismiss(false);
  nav->popTo(main, false);
  advance(ui::kTransitionSeconds);
  // Once the browser has left the stack and is released, its pending dialogs have been completed.
  b.reset();
  settle();
  ASSERT_EQ(inputs.size(), 2u);
  // The dismissal answer is absent, given once.
  EXPECT_EQ(inputs[1], std::nullopt);
  // The alert answered earlier still counts one; its stored dismissal was a no-op.
  EXPECT_EQ(alerts, 1);
}

}  // namespace
}  // namespace ql
