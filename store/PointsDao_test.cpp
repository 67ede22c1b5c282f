#include "store/IntegralDao.h"
#include "store/StoreFixture.h"
#include "store/ZelDao.h"

namespace ql {

class PointsDaoTest : public test::StoreFixture {};

TEST_F(PointsDaoTest, AChanceBelongsToItsUtcDayOnly) {
  using std::chrono::hours;
  using std::chrono::minutes;
  EXPECT_FALSE(ZelDao::findByCreationTime("u1", dayStart()).uuid);
  ZelItem chance;
  chance.uuid = "z1";
  chance.userId = "u1";
  chance.type = 1;
  chance.creationTime = dayStart() + hours(23) + minutes(30);
  ASSERT_TRUE(ZelDao::addZelItem(chance));
  ASSERT_TRUE(ZelDao::addZelItem(chance));
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Zel\""), 2);
  auto found = ZelDao::findByCreationTime("u1", dayStart() + hours(1));
  EXPECT_EQ(found.uuid, "z1");
  EXPECT_EQ(found.type, 1);
  EXPECT_EQ(found.creationTime, chance.creationTime);
  auto nextDay = ZelDao::findByCreationTime("u1", dayStart() + hours(24) + minutes(10));
  EXPECT_FALSE(nextDay.uuid || nextDay.userId || nextDay.type || nextDay.creationTime);
  EXPECT_FALSE(ZelDao::findByCreationTime("u2", dayStart()).uuid);
}

TEST_F(PointsDaoTest, PointsBetweenTwoDatesExcludeBothBounds) {
  const auto begin = dayStart();
  const auto end = dayStart() + std::chrono::hours(10);
  std::vector<IntegralItem> items;
  for (auto at :
       {begin, begin + std::chrono::milliseconds(1), end - std::chrono::seconds(1), end}) {
    IntegralItem item;
    item.userId = "u1";
    item.creationTime = at;
    item.score = "+5";
    items.push_back(item);
  }
  ASSERT_TRUE(IntegralDao::addIntegralItemBatch(items));
  ASSERT_TRUE(IntegralDao::addIntegralItem(items[1]));
  EXPECT_FALSE(IntegralDao::addIntegralItemBatch({}));
  auto found = IntegralDao::findAllByCreationTime("u1", begin, end);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].creationTime, items[1].creationTime);
  EXPECT_EQ(found[1].creationTime, items[2].creationTime);
  EXPECT_EQ(found[0].score, "+5");
  EXPECT_TRUE(IntegralDao::findAllByCreationTime("u2", begin, end).empty());
}

}  // namespace ql
