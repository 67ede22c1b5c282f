// The host screen of script-rendered pages on the engine fake: the reload item, the instance's
// frame and state events, re-rendering, and bundles refused from untrusted origins.
#include "web/BaseScriptPageController.h"

#include <gtest/gtest.h>

#include "platform/notify/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "testing/ScreenFixture.h"

namespace ql {
namespace {

using State = ui::ScriptPageInstance::State;

class ScriptPageTest : public test::PeerScreenFixture {
 protected:
  // Clears the engine log first, so each screen's checks see only its own lines. Advancing past
  // the push transition lets viewDidLoad, the render and the appearance calls all run.
  std::shared_ptr<BaseScriptPageController> open(const std::optional<std::string>& url) {
    ui::ScriptPageLog::clear();
    auto s = std::make_shared<BaseScriptPageController>();
    s->url = url;
    nav->push(s, false);
    advance(ui::kTransitionSeconds);
    return s;
  }
  // Counts only events fired on "_root" with the given type; global events are not counted.
  static size_t count(const ui::ScriptPageInstance& i, const std::string& type) {
    size_t n = 0;
    for (const auto& e : i.events()) n += e.ref == "_root" && e.type == type;
    return n;
  }
};

TEST_F(ScriptPageTest, ReloadItemOnlyForWebBundles) {
  const std::string portal = peer().portalUrl() + "/bundle/page.js";
  // Both https cases get the item because the screen checks only for an "http" prefix; the file
  // address gets none.
  for (auto [url, item] : std::vector<std::pair<std::string, bool>>{
           {portal, true}, {"https://x.example/a.js", true}, {"file:///tmp/a.js", false}}) {
    SCOPED_TRACE(url);
    auto s = open(url);
    auto right = s->navigationItem().rightBarButtonItem();
    EXPECT_EQ(right != nullptr, item);
    if (right) {
      EXPECT_EQ(right->image, "reload");
    }
    nav->pop(false);
  }
}

TEST_F(ScriptPageTest, RenderAppearAndReload) {
  const std::string portal = peer().portalUrl() + "/bundle/page.js";
  auto s = open(portal);
  auto first = s->instance;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->rendered(), (std::vector<std::string>{portal}));
  // The height check is made before any layout, so it still has the 64-point reserve.
  EXPECT_EQ(first->frame.height(), s->view()->bounds().height() - 64);
  auto root = std::make_shared<ui::View>();
  first->create(root);
  EXPECT_EQ(s->pageView, root);
  EXPECT_EQ(root->superview(), s->view());
  first->finishRender();
  EXPECT_EQ(count(*first, "viewappear"), 1u);  // appearance and rendering together: once
  EXPECT_NE(ui::ScriptPageLog::lines().size(), 0u);

  // A reload after layout: a new instance at the full height, appearing when it renders.
  s->viewDidLayoutSubviews();
  // Posting runs the observer synchronously, so the new instance can be read right after the post.
  platform::NotificationCenter::defaultCenter().post(BaseScriptPageController::kRefreshInstance);
  auto second = s->instance;
  ASSERT_NE(second, first);
  EXPECT_TRUE(first->destroyed());
  EXPECT_EQ(second->frame.height(), s->view()->bounds().height());
  // Failing never calls onCreate, which is why pageView still points at the first root.
  second->fail();
  EXPECT_EQ(s->pageView, root);  // a failure keeps the old page
  second->finishRender();
  EXPECT_EQ(count(*second, "viewappear"), 1u);
  // The hot-reload "refresh" message re-renders the same way as the notification does.
  s->socketDidReceiveMessage("refresh");
  EXPECT_NE(s->instance, second);
  auto third = s->instance;
  third->finishRender();
  EXPECT_EQ(count(*third, "viewappear"), 1u);
  // Popping and finishing the transition drives viewDidDisappear, which fires the one
  // viewdisappear.
  nav->pop(false);
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(count(*third, "viewdisappear"), 1u);
}

TEST_F(ScriptPageTest, NoUrlAndRefusedOriginsStayEmpty) {
  for (auto [url, line] : std::vector<std::pair<std::optional<std::string>, std::string>>{
           {std::nullopt, "ERROR error: render url is nil"},
           {std::string("http://evil.example.com/a.js"), "ERROR error: render url refused"}}) {
    auto s = open(url);
    // Even with nothing to render, render has already built the instance, so it exists but stays
    // empty.
    ASSERT_TRUE(s->instance);
    EXPECT_TRUE(s->instance->rendered().empty());
    EXPECT_FALSE(s->pageView);
    const auto lines = ui::ScriptPageLog::lines();
    // Log lines carry a level prefix, hence the "ERROR " before the message.
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end());
    nav->pop(false);
  }
}

}  // namespace
}  // namespace ql
