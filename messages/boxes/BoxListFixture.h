#pragma once
// What the tests of the teacher's lists and hub share: the detail fixture's logged-in teacher and
// peer, the lists' pictures, a list opened on the app's stack with its first page read, scripted
// rows, and readers of a shown row and of the query a request carried. Test code only.
#include <memory>
#include <string>
#include <vector>

#include "messages/boxes/DetailFixture.h"
#include "messages/boxes/MessageCell.h"
#include "messages/boxes/PagedMessageList.h"
#include "messages/boxes/PagedMessageListLayout.h"
#include "platform/services/Analytics.h"
#include "testpeer/HttpServer.h"

namespace ql::test {

class BoxListFixture : public DetailFixture {
 protected:
  void SetUp() override {
    DetailFixture::SetUp();
    for (const char* name : {"icon_lss_refresh", "icon_lss_pen", "icon_lss_rcbx", "icon_lss_tsly",
                             "icon_lss_bjtz", "icon_lss_bjzy"})
      ui::Image::registerNamed(name, {24, 24});
  }
  // Pushed on the app's stack; the first page has been answered.
  template <class List>
  std::shared_ptr<List> openList(std::shared_ptr<List> list = std::make_shared<List>()) {
    openOnStack(list);
    ui::View::runPendingPasses();
    EXPECT_TRUE(runUntil([&] { return !list->loading(); }));
    EXPECT_TRUE(settle());
    return list;
  }
  static std::shared_ptr<ui::TableView> table(const std::shared_ptr<PagedMessageList>& l) {
    return l->layout()->msgTableView;
  }
  static int rows(const std::shared_ptr<PagedMessageList>& l) { return table(l)->numberOfRows(0); }
  static std::shared_ptr<MessageCell> cell(const std::shared_ptr<PagedMessageList>& l, int r) {
    table(l)->scrollToRow({0, r}, ui::ScrollPosition::Top, false);
    return std::dynamic_pointer_cast<MessageCell>(table(l)->cellForRow({0, r}));
  }
  // Pulls and waits for the reply.
  bool pull(const std::shared_ptr<PagedMessageList>& l, bool footer) {
    const bool pulled =
        footer ? ui::driver::pullFooter(table(l)) : ui::driver::pullHeader(table(l));
    return pulled && runUntil([&] { return !l->loading(); }) && settle();
  }
  std::vector<std::string> queryKeys(const peer::Request& r) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : r.query) keys.push_back(k);
    return keys;
  }
  static Json row(const std::string& id, const std::string& time, const std::string& content,
                  const std::string& report = "", const char* timeKey = "creationDateTime") {
    return {{"id", id},
            {"title", "标题"},
            {"content", content},
            {"receiverNameDesc", "三年级(1)班"},
            {"senderNameDesc", "张伟"},
            {timeKey, time},
            {"readReport", report}};
  }
  static peer::Reply page(const std::vector<Json>& rows) {
    Json data = Json::array();
    for (const auto& r : rows) data.push_back(r);
    return peer::Reply::success({{"data", data}});
  }
};

}  // namespace ql::test
