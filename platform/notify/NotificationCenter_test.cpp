/*
 * Checks the default centre: delivery order and payload, removal by a handler in the middle of a
 * delivery, the token's lifetime bounding its observer, and a post from another thread arriving
 * only on the main loop.
 */
#include "platform/notify/NotificationCenter.h"

#include <thread>

#include "testing/Fixture.h"

namespace ql::platform {
namespace {

class NotificationCenterTest : public test::Fixture {
 protected:
  NotificationCenter& center = NotificationCenter::defaultCenter();
};

TEST_F(NotificationCenterTest, DeliversSynchronouslyInRegistrationOrderWithPayload) {
  std::vector<std::string> calls;
  auto a = center.addObserver("refresh_group_list", [&](const Notification& n) {
    calls.push_back("a:" + n.userInfo.value("k", std::string()) + ":" +
                    std::any_cast<std::string>(n.object));
  });
  auto b = center.addObserver("refresh_group_list", [&](const Notification&) { calls.push_back("b"); });
  auto other = center.addObserver("other", [&](const Notification&) { calls.push_back("other"); });
  center.post("refresh_group_list", std::string("obj"), Json{{"k", "v"}});
  EXPECT_EQ(calls, (std::vector<std::string>{"a:v:obj", "b"}));
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringDeliveryIsNotCalled) {
  std::vector<std::string> calls;
  ObserverToken second;
  auto first = center.addObserver("n", [&](const Notification&) {
    calls.push_back("first");
    // Resetting the later token from inside the first handler must keep it out of the same
    // delivery.
    second.reset();
  });
  second = center.addObserver("n", [&](const Notification&) { calls.push_back("second"); });
  center.post("n");
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

TEST_F(NotificationCenterTest, TokenLifetimeBoundsTheObserver) {
  int calls = 0;
  {
    auto token = center.addObserver("n", [&](const Notification&) { ++calls; });
    center.post("n");
    // The moved-to token keeps the observer, so the next post still counts. That token dies at the
    // end of the block, so the last post does not count, leaving 2 calls.
    ObserverToken moved = std::move(token);
    EXPECT_FALSE(token.active());
    center.post("n");
  }
  center.post("n");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(center.observerCount("n"), 0u);
}

TEST_F(NotificationCenterTest, PostFromAnotherThreadIsDeliveredOnTheMainLoop) {
  bool onMain = false;
  int calls = 0;
  auto token = center.addObserver("n", [&](const Notification&) {
    ++calls;
    onMain = loop().isMainThread();
  });
  // Joining first means the post has returned before calls is checked, so 0 shows the notice was
  // queued rather than run.
  std::thread([&] { center.post("n"); }).join();
  EXPECT_EQ(calls, 0);  // not delivered on the poster's thread
  ASSERT_TRUE(runUntil([&] { return calls == 1; }));
  EXPECT_TRUE(onMain);
}

}  // namespace
}  // namespace ql::platform
