#pragma once
// The paged lists of school-home messages (the outboxes of each kind and the remark inbox): one
// table paged by the server's time cursor with a pull-down header (first page) and a pull-up
// footer (next page), the empty-list text, the optional bottom bar with the refresh button, the
// update time and a pen, the analytics page, and the removal of a deleted row by its message id.
// A member says what differs: its request, how a reply row is read, how a row is drawn and which
// screens its pen and its rows open. Rows are held as shared records, so what a detail marks on
// a record is what the list shows. Main loop only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "messages/boxes/MessageDetailOpener.h"
#include "platform/JsonFwd.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

namespace ql {

struct Message;
class MessageCell;
class PagedMessageListLayout;

class PagedMessageList : public BaseViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public MessageDetailOpener {
 public:
  // What a member of the family fixes.
  struct Member {
    std::string title;
    std::string pageName;   // analytics page (not the title)
    std::string path;       // the page request
    std::string cursorKey;  // the reply row's time text that pages on
    bool bar = true;        // bottom bar with refresh button and update time
    bool pen = true;        // the bar's pen (its action may exist without it)
    double separatorInset = 20;
    bool pageOnWillAppear = false;  // page begin when about to appear (else when it has appeared)
  };

  ~PagedMessageList() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // One page request: the first page (`more` false) or the next one. Ignored while one runs.
  void refresh(bool more);
  // Starts the header's refreshing, as pulling down does.
  void refreshBtnClick();
  // The pen: pushes the composer of the kind (nothing for a member without one).
  virtual void editBtnClick() {}
  void removeRows(const std::string& messageId) override;

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;

  virtual const Member& member() const = 0;
  const std::shared_ptr<PagedMessageListLayout>& layout() const { return layout_; }
  // The rows; none until a reply brought rows.
  const std::optional<std::vector<std::shared_ptr<Message>>>& messageArray() const {
    return messageArray_;
  }
  const std::optional<std::string>& endDateStr() const { return endDateStr_; }
  bool loading() const { return loading_; }
  const std::shared_ptr<ui::RefreshControl>& refreshHeaderView() const { return header_; }
  const std::shared_ptr<ui::RefreshControl>& refreshFooterView() const { return footer_; }

  // Measured height of a content at 14 points within `width`, at most 200 high.
  static double textHeight(const std::string& text, double width);

  static constexpr const char* kEmptyText = "没有信息";
  static constexpr const char* kFailedText = "获取失败！";
  static constexpr const char* kUpdatedPrefix = "更新于";
  static constexpr double kOneLineLimit = 20;

 protected:
  // The query pairs of a page request, unsigned; "securyKey" is added last.
  virtual TavuApiHttpUrlString::QueryPairs queryPairs(const std::string& accountId,
                                                      const std::string& cursor) const = 0;
  virtual Message readRow(const Json& row) const = 0;
  virtual void configureCell(MessageCell& cell, const Message& message) = 0;
  virtual double rowHeight(const Message& message) const = 0;
  // Presents the row's detail.
  virtual void openDetail(const std::shared_ptr<Message>& message) = 0;
  // Extra set-up after the views and pull views exist, before the first page is asked for.
  virtual void didBuild() {}
  // After the header has asked for the first page on build.
  virtual void didRequestFirstPage() {}
  // Presents `detail` modally, animated, as the root of a navigation controller of its own.
  void presentDetail(const std::shared_ptr<ui::ViewController>& detail);

 private:
  void readPage(bool more, bool ok, const std::optional<Json>& reply);
  void showRowsOrEmpty();
  std::shared_ptr<PagedMessageListLayout> layout_;
  std::shared_ptr<ui::RefreshControl> header_, footer_;
  std::optional<std::vector<std::shared_ptr<Message>>> messageArray_;
  std::optional<std::string> endDateStr_;
  bool loading_ = false;
};

}  // namespace ql
