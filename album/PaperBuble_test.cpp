/*
 * Checks the album's pop-up bubble: the triangle layer's path and the path animation paired with
 * size changes, the bubble's layout and its spring open and close over an icon, how dragging
 * stretches or collapses its arrow, and how the album root screen toggles it. The fixture hangs a
 * 320 x 568 host on the key window, holding a 25-point icon at (270, 12), and takes the host down
 * after each test. Checks made after advance(0.5) read the state the animations end in.
 */
#include "album/PaperBuble.h"

#include <gtest/gtest.h>

#include "album/AlbumDayFixture.h"
#include "album/ClassAlbumRootController.h"
#include "platform/ui/Animation.h"

namespace ql {
namespace {

TEST(CustomShapeLayer, ThePathFollowsTheBoundsAndItsAnimation) {
  using P = std::vector<ui::Point>;
  // Points run top-centre, bottom-right, bottom-left and back to the start, each offset by the
  // origin: here x is 5 + 20 / 2, which gives 15.
  EXPECT_EQ(CustomShapeLayer::pathFor({0, 0, 20, 20}), (P{{10, 0}, {20, 20}, {0, 20}, {10, 0}}));
  EXPECT_EQ(CustomShapeLayer::pathFor({5, 10, 20, 8}), (P{{15, 10}, {25, 18}, {5, 18}, {15, 10}}));
  CustomShapeLayer layer;
  layer.setBounds({0, 0, 20, 8});
  EXPECT_EQ(layer.path, CustomShapeLayer::pathFor({0, 0, 20, 8}));
  // A size animation brings a path animation of the same 0.1 duration right after it, while
  // opacity brings none.
  layer.addAnimation("bounds.size", 0.1);
  layer.addAnimation("opacity", 0.3);
  EXPECT_EQ(layer.animations, (std::vector<std::pair<std::string, double>>{
                                  {"bounds.size", 0.1}, {"path", 0.1}, {"opacity", 0.3}}));
}

class BubbleTest : public test::AlbumDayFixture {
 protected:
  void SetUp() override {
    AlbumDayFixture::SetUp();
    host_ = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 568});
    icon_ = std::make_shared<ui::View>(ui::Rect{270, 12, 25, 25});  // centre (282.5, 24.5)
    host_->addSubview(icon_);
    ui::Window::keyWindow()->addSubview(host_);
  }
  void TearDown() override {
    host_->removeFromSuperview();
    AlbumDayFixture::TearDown();
  }
  std::shared_ptr<PaperBuble> open() {
    auto b = PaperBuble::make({8, 44.5, 304, 568}, icon_);
    host_->addSubview(b);
    return b;
  }
  ui::View::Ptr host_, icon_;
};

TEST_F(BubbleTest, PopsOutOfTheIconAndPushesBackIntoIt) {
  auto b = open();
  EXPECT_EQ(b->tableView->frame(), (ui::Rect{0, 18, 304, 548}));
  EXPECT_EQ(b->tableView->layer().cornerRadius, 5);
  EXPECT_EQ(b->tableView->layer().shadow.radius, 10);
  EXPECT_EQ(b->triangle->frame(), (ui::Rect{262.5, 0, 20, 20}));
  EXPECT_EQ(b->tableView->alpha(), 0);
  // Opening springs with damping 0.8 and velocity 1 while a full-size snapshot stands in, and the
  // table stays hidden until the animation ends.
  b->popBubble();
  auto rec = ui::Animator::shared().last("springBlock");
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->params.at("damping"), 0.8);
  EXPECT_EQ(rec->params.at("velocity"), 1.0);
  EXPECT_EQ(b->snapshot->frame(), (ui::Rect{0, 0, 304, 568}));
  EXPECT_EQ(b->tableView->alpha(), 0);
  advance(0.5);
  EXPECT_EQ(b->snapshot->alpha(), 0);
  EXPECT_EQ(b->tableView->alpha(), 1);
  EXPECT_EQ(b->triangle->alpha(), 1);

  // Closing hides the table at once and shrinks the snapshot to a point at x 282.5, the icon's
  // centre. The bubble leaves its host only once that animation ends, and the icon then pulses.
  b->pushBubble();
  EXPECT_EQ(b->tableView->alpha(), 0);
  EXPECT_EQ(b->snapshot->frame(), (ui::Rect{282.5, 0, 0, 0}));
  EXPECT_TRUE(b->superview());
  advance(0.5);
  EXPECT_FALSE(b->superview());
  EXPECT_TRUE(ui::Animator::shared().hasAnimation(*icon_, "pulse"));
}

TEST_F(BubbleTest, DraggingStretchesTheTriangleAndAwayCollapsesAndCloses) {
  // The cases run in order on one bubble, so the moves add up. Past the first 2 points the
  // triangle grows by the drag, and the host follows only downward moves. At 37 points in all the
  // arrow collapses and hides and the host returns to 0; letting go there closes the bubble.
  struct {
    double move;
    bool ended;
    ui::Rect triangle;
    double alpha;
    double parentY;
    bool closed;
  } cases[] = {
      {2, false, {262.5, 0, 20, 20}, 1, 2},       // gap 0: opaque, the host follows down
      {10, false, {262.5, 0, 20, 30}, 1, 12},     // gap 10
      {-5, false, {262.5, 0, 20, 25}, 1, 12},     // up: the host stays
      {30, false, {262.5, 55, 20, 0}, 0, 0},      // gap 35: collapsed, the host back home
      {0, true, {262.5, 55, 20, 0}, 0, 0, true},  // let go out of range: closed
  };
  auto b = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.move);
    b->handlePan(c.move, c.ended);
    EXPECT_EQ(b->triangle->frame(), c.triangle);
    EXPECT_EQ(b->triangle->alpha(), c.alpha);
    EXPECT_EQ(host_->frame().y(), c.parentY);
    advance(0.5);
    EXPECT_EQ(b->superview() == nullptr, c.closed);
  }
}

TEST_F(BubbleTest, TheRootScreenTogglesTheBubbleOverTheCameraIcon) {
  auto root = std::make_shared<ClassAlbumRootController>();
  root->classId = test::kDemoClass;
  openOnStack(root);
  root->tapBubble(root->backLabel);  // not the camera icon
  EXPECT_FALSE(root->bubble);
  root->tapBubble(root->cameraIcon);
  ASSERT_TRUE(root->bubble);
  EXPECT_FALSE(root->toogle);
  EXPECT_EQ(root->bubble->frame(), (ui::Rect{8, 44.5, 304, 568}));
  EXPECT_EQ(root->bubble->tableView->numberOfRows(0), 0);
  root->toogleHelpAction(root->backLabel);  // another view: the arrow moves
  advance(0.5);
  EXPECT_EQ(root->bubble->triangle->frame(), (ui::Rect{45, 0, 20, 20}));
  root->toogleHelpAction(root->backLabel);
  EXPECT_FALSE(root->bubble);
  EXPECT_TRUE(root->toogle);
  EXPECT_TRUE(settle());
}

}  // namespace
}  // namespace ql
