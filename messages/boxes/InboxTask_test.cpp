/*
 * Checks that an InboxTask run posts to the inbox path with the given endDateStr and the logged-in
 * account, and reaches only the failure callback, once. It also checks that BlessCell returns a
 * new empty view for any argument.
 */
#include "messages/boxes/InboxTask.h"

#include "messages/boxes/BlessCell.h"
#include "messages/boxes/DetailFixture.h"

namespace ql {
namespace {

class InboxTaskTest : public test::DetailFixture {};

TEST_F(InboxTaskTest, ARunPostsToTheInboxAndAlwaysFails) {
  int succeeded = 0, failed = 0;
  std::make_shared<InboxTask>()->excute(
      Json{{"endDateStr", ""}}, [&](const TaskResult&) { ++succeeded; },
      [&](const std::optional<TaskResult>&) { ++failed; });
  // Waits for either callback, then settles so a late second call would still be counted.
  ASSERT_TRUE(runUntil([&] { return failed + succeeded > 0; }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(succeeded, 0);
  const auto r = http().lastRequest("/message/inbox.htm");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->param("endDateStr"), "");
  EXPECT_EQ(r->param("accountId"), peer::kWangId);

  // The greeting cell: a new empty view whatever it is given.
  auto a = BlessCell::getBlessCell(42);
  auto b = BlessCell::getBlessCell(std::string("x"));
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->subviews().empty());
}

}  // namespace
}  // namespace ql
