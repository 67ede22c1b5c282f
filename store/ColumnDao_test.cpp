/*
 * Exercises ColumnDao against a fixture store: background saves while logged out and logged in,
 * list ordering and de-duplication, the banner batch's pruning and picture eviction, and how a
 * pending removal and a later background save combine. Each test can install an account hook or a
 * recording image cache, and TearDown puts both back.
 */
#include "store/ColumnDao.h"

#include "platform/services/ImageCache.h"
#include "store/CurrentAccount.h"
#include "store/StoreFixture.h"

namespace ql {

class ColumnDaoTest : public test::StoreFixture {
 protected:
  // Restores the default account and image cache so a hook or recording cache set by one test does
  // not leak into the next.
  void TearDown() override {
    CurrentAccount::setHook({});
    platform::ImageCache::setShared({});
    StoreFixture::TearDown();
  }
  // Status 1 and a contentUrl let the tests see that background saves force status 0 and that
  // contentUrl is not stored.
  static ColumnItem column(const std::string& id, int32_t type, int32_t order = 0,
                           std::optional<std::string> publish = std::nullopt) {
    ColumnItem item;
    item.columnId = id;
    item.columnType = type;
    item.orderNum = order;
    item.publishTime = std::move(publish);
    item.picUrl = "http://res/" + id + ".jpg";
    item.status = 1;
    item.title = "标题" + id;
    item.contentUrl = "not stored";
    return item;
  }
  // Runs a background save to its end.
  bool saveInBackground(std::vector<ColumnItem> items) {
    bool finished = false;
    bool saved = false;
    if (!ColumnDao::addColumnItemBatch2(std::move(items), [&](bool ok) {
          finished = true;
          saved = ok;
        })) {
      return false;
    }
    // Drives the loop until the completion has run; false if the batch was refused or the save
    // failed.
    return runUntil([&] { return finished; }) && saved;
  }
  static std::vector<std::string> ids(const std::vector<ColumnItem>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item.columnId.value_or("-"));
    return out;
  }
};

TEST_F(ColumnDaoTest, RowsStoredWhileLoggedOutStayWithTheZeroAccount) {
  ASSERT_TRUE(saveInBackground({column("a", 1412), column("b", 1412)}));
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Column\" WHERE \"account_id\" = "
                      "'00000000000000000000000000000000' AND \"status\" = 0"),
            2);
  EXPECT_EQ(ColumnDao::findColumnType2Columns({"1412"})["1412"].size(), 2u);
  auto stored = ColumnDao::findColumnById("a");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->title, "标题a");
  EXPECT_FALSE(stored->contentUrl);

  // Once logged in, per-account reads miss the logged-out rows, while findAllColumns still returns
  // both.
  CurrentAccount::setHook([] { return std::optional<std::string>("acc1"); });
  EXPECT_TRUE(ColumnDao::findColumnType2Columns({"1412"})["1412"].empty());
  EXPECT_FALSE(ColumnDao::findColumnById("a"));
  EXPECT_EQ(ColumnDao::findAllColumns().size(), 2u);  // every account
  // Saving "a" again under acc1 adds a row beside the logged-out one, since replacement is per
  // account.
  ASSERT_TRUE(saveInBackground({column("a", 1412)}));
  EXPECT_EQ(ids(ColumnDao::findColumnType2Columns({"1412"})["1412"]),
            std::vector<std::string>{"a"});
  // Both are refused before any background work starts.
  EXPECT_FALSE(ColumnDao::addColumnItemBatch2({}));
  EXPECT_FALSE(ColumnDao::addColumnItem2(column("", 1412)));
}

TEST_F(ColumnDaoTest, ListsSortByPublishTimeOrOrderAndKeepEachIdOnce) {
  ASSERT_TRUE(saveInBackground({column("n1", 1414, 0, "2026-03-01 08:00"),
                                column("n2", 1414, 0, "2026-03-09 08:00"),
                                column("n3", 1414, 0, "2026-03-05 08:00"), column("x3", 1412, 3),
                                column("x1", 1412, 1), column("x2", 1412, 2)}));
  // A second row of an id already shown (stored by the single add under this account).
  auto duplicate = column("x1", 1412, 0);
  duplicate.accountId = ColumnDao::currentAccountId();
  ASSERT_TRUE(ColumnDao::addColumnItem(duplicate));
  // Re-saving x2 and x3 in the background replaces their rows; the duplicate x1 row stays.
  ASSERT_TRUE(saveInBackground({column("x2", 1412, 2), column("x3", 1412, 3)}));
  auto lists = ColumnDao::findColumnType2Columns({"1414", "1412", "1999"});
  EXPECT_EQ(ids(lists["1414"]), (std::vector<std::string>{"n2", "n3", "n1"}));
  EXPECT_EQ(ids(lists["1412"]), (std::vector<std::string>{"x1", "x2", "x3"}));
  // A type without rows still gets an empty list.
  EXPECT_TRUE(lists.count("1999") && lists["1999"].empty());
  EXPECT_EQ(lists["1412"][0].status, 1);  // the single add keeps the item's status

  auto times = ColumnDao::findColumnType2PublishTime({"1414", "1999"});
  EXPECT_EQ(times, (std::map<std::string, std::string>{{"1414", "2026-03-09 08:00"}}));
  auto counts = ColumnDao::findColumnType2PublishNum({"1414", "1412", "1999"});
  EXPECT_EQ(counts,
            (std::map<std::string, std::string>{{"1414", "3"}, {"1412", "3"}, {"1999", "0"}}));

  ASSERT_TRUE(ColumnDao::updateColumnStatusByType({"1412", "1414"}, 1));
  // 1414 comes first because its rows were stored first.
  EXPECT_EQ(ColumnDao::findColumnTypeByStatus(1), (std::vector<std::string>{"1414", "1412"}));
  EXPECT_TRUE(ColumnDao::findColumnTypeByStatus(0).empty());
  EXPECT_TRUE(ColumnDao::updateColumnStatusById("n1", 0));
  // No row has this id, so nothing changes and the call reports false.
  EXPECT_FALSE(ColumnDao::updateColumnStatusById("nope", 0));
  EXPECT_TRUE(ColumnDao::updateClickedCount("n1", 42));
  EXPECT_EQ(ColumnDao::findColumnById("n1")->clickedCount, 42);
}

TEST_F(ColumnDaoTest, TheBannerBatchPrunesStaleBannersAndEvictsOnlyTheirPictures) {
  auto cache = std::make_shared<platform::RecordingImageCache>();
  platform::ImageCache::setShared(cache);
  ASSERT_TRUE(
      ColumnDao::addColumnItemBatch({column("A", 1409), column("B", 1409), column("C", 1410)}));
  // The items carry no account id, so the single add stores them under the empty account.
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Column\" WHERE \"account_id\" = ''"), 3);
  ASSERT_TRUE(ColumnDao::addColumnItemBatch({column("A", 1409), column("B", 1411)}));
  EXPECT_EQ(ids(ColumnDao::findBannersAndAlertImg()).size(), 2u);
  // Only C, absent from the second batch, is evicted.
  ASSERT_EQ(cache->removals().size(), 1u);
  EXPECT_EQ(cache->removals()[0].key, "http://res/C.jpg");
  EXPECT_TRUE(cache->removals()[0].fromDisk);
  // The stale row's removal is pending until the end of this loop task.
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Column\""), 3);
  loop().poll();
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Column\""), 2);

  // An unknown id evicts nothing, and an empty list returns before any lookup.
  EXPECT_TRUE(ColumnDao::removeColumnItemBatch({"zzz"}));
  EXPECT_TRUE(ColumnDao::removeColumnItemBatch({}));
  EXPECT_EQ(cache->removals().size(), 1u);
  EXPECT_TRUE(ColumnDao::removeColumnItemBatch({"A", "B"}));
  EXPECT_EQ(cache->removals().size(), 3u);
  EXPECT_TRUE(ColumnDao::findBannersAndAlertImg().empty());
}

TEST_F(ColumnDaoTest, RemovingATypeThenSavingInTheBackgroundEndsWithTheNewRows) {
  CurrentAccount::setHook([] { return std::optional<std::string>("acc1"); });
  ASSERT_TRUE(saveInBackground({column("old1", 1425), column("old2", 1425)}));
  ASSERT_TRUE(ColumnDao::removeColumnItemByTypes({"1425"}));
  // The removal is pending on the main connection; the background save waits for it.
  ASSERT_TRUE(saveInBackground({column("new1", 1425)}));
  EXPECT_EQ(ids(ColumnDao::findColumnType2Columns({"1425"})["1425"]),
            std::vector<std::string>{"new1"});
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Column\""), 1);
}

}  // namespace ql
