/*
 * Drives one loader through the clock: the once-a-second limit, stopping and re-enabling, the
 * owner going away, and freeing.
 */
#include "platform/ui/PullHistoryLoader.h"

#include <gtest/gtest.h>

#include "platform/ui/ScrollView.h"
#include "testing/Fixture.h"

namespace ql::ui {
namespace {

struct Owner {
  int loads = 0;
};

class PullHistoryLoaderTest : public test::Fixture {};

TEST_F(PullHistoryLoaderTest, LoadsAtMostOnceASecondWhileEnabledAndItsOwnerLives) {
  auto table = std::make_shared<ScrollView>();
  auto owner = std::make_shared<Owner>();
  auto loader = PullHistoryLoader::make<Owner>(table, owner, [](Owner& o) { ++o.loads; });
  EXPECT_TRUE(loader->pull());
  // The clock has not moved, so the interval has not passed.
  EXPECT_FALSE(loader->pull());  // the same second
  advance(1);
  EXPECT_TRUE(loader->pull());
  loader->setStopRefresh(true);
  advance(1);
  // A stopped pull returns before stamping the time, so the pull just after re-enabling, a second
  // after the last load, goes ahead.
  EXPECT_FALSE(loader->pull());
  loader->setStopRefresh(false);
  EXPECT_TRUE(loader->pull());
  EXPECT_EQ(owner->loads, 3);
  owner.reset();  // held weakly: a pull after its owner went does nothing
  // Moving the clock makes the owner's absence the only reason for the refusal.
  advance(1);
  EXPECT_FALSE(loader->pull());
  loader->free();
  EXPECT_TRUE(loader->isFree());
}

}  // namespace
}  // namespace ql::ui
