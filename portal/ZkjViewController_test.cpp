/*
 * Checks the exam-season page against a test peer: the four tiles' frames, pictures and opened
 * addresses, and that a pop stopped before its end opens nothing. A fixture opens the page on a
 * navigation stack at a fixed screen size and reads the browser from the stack's top.
 */
#include "portal/ZkjViewController.h"

#include <gtest/gtest.h>

#include "foundation/BrowserScreen.h"
#include "platform/device/Device.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "testing/ScreenFixture.h"
#include "testpeer/CampusRoutes.h"

namespace ql {
namespace {

class ZkjViewControllerTest : public test::PeerScreenFixture {
 protected:
  std::shared_ptr<ZkjViewController> openPage() {
    auto& d = platform::Device::current();
    // At 375 wide each tile is (375 - 24) / 2 = 175.5 wide, matching the expected frames.
    d.screenWidth = 375;
    d.screenHeight = 667;
    return openOnStack(std::make_shared<ZkjViewController>());
  }
  std::shared_ptr<BrowserScreen> browser() {
    return std::dynamic_pointer_cast<BrowserScreen>(nav->topViewController());
  }
};

TEST_F(ZkjViewControllerTest, FourTilesOpenTheirAreasResultPages) {
  auto page = openPage();
  EXPECT_EQ(page->title(), "中考季");
  // Expected addresses are built from the peer's server and result page, so they follow the peer's
  // configuration.
  const std::string host = peer().appServerUrl() + peer::kExamResultPage + "?areacode=";
  struct Case {
    int tag;
    ui::Rect frame;
    const char* picture;
    std::string opened;
  };
  // Tags 5 and 6 expect the portal suffix with the peer's resource id; tags 2 and 3 end at the
  // area code.
  const std::vector<Case> cases = {
      {2, {8, 8, 175.5, 80}, "img_zkj_qa.png", host + "430100"},
      {3, {191.5, 8, 175.5, 80}, "img_zkj_qb.png", host + "430200"},
      {5,
       {8, 96, 175.5, 80},
       "img_zkj_qc.png",
       host + "430300&portaltype=1&resourceid=SV000000000001"},
      {6,
       {191.5, 96, 175.5, 80},
       "img_zkj_qd.png",
       host + "430400&portaltype=1&resourceid=SV000000000001"},
  };
  ASSERT_EQ(page->tiles.size(), cases.size());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    auto tile = page->tiles.at(c.tag);
    EXPECT_EQ(tile->frame(), c.frame);
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(tile->subviews().at(0));
    ASSERT_TRUE(picture && picture->image());
    EXPECT_EQ(picture->frame(), (ui::Rect{0, 0, 175.5, 80}));
    EXPECT_EQ(picture->image()->name(), c.picture);

    ASSERT_TRUE(ui::driver::tap(tile));
    // The tap only starts the pop; the browser appears once advance(2) has let it finish.
    EXPECT_FALSE(browser());  // not before the pop has finished
    advance(2);
    ASSERT_TRUE(browser());
    EXPECT_EQ(browser()->url, c.opened);
    EXPECT_EQ(browser()->title(), ZkjViewController::kBrowserTitle);
    // Returning to the page lets the next case tap its tile from the same state.
    nav->popTo(page, false);
  }
  // Tags 1 and 4 have no configured area, so their address is empty.
  EXPECT_EQ(ZkjViewController::addressOf(1), "");
  EXPECT_EQ(ZkjViewController::addressOf(4), "");
}

TEST_F(ZkjViewControllerTest, AnInterruptedPopOpensNothing) {
  auto page = openPage();
  auto tile = page->tiles.at(2);
  ASSERT_TRUE(ui::driver::tap(tile));
  // Removing the "pop" animation ends it unfinished, so the callback must not push anything.
  ui::Animator::shared().removeAnimation(*tile, "pop");
  advance(2);
  EXPECT_EQ(nav->topViewController(), page);
}

}  // namespace
}  // namespace ql
