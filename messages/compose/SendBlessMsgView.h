#pragma once
// The Teachers' Day wish board "送祝福" of a class group: the wishes already left (for users who
// are not teachers; the list request signs as the configured board account and names no group),
// and a wish of at most 50 characters sent into the group as a chat message of kind 8, after which
// the group's chat opens. Main loop only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/JsonFwd.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace ql {

struct Message;
class SendBlessMsgViewLayout;

class SendBlessMsgView : public BaseViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public ui::TextViewDelegate {
 public:
  std::string groupId;  // the class group the wishes go to

  SendBlessMsgView();
  ~SendBlessMsgView() override;
  void viewDidLoad() override;
  std::string screenName() const override { return "SendBlessMsgView"; }

  // "提交".
  void submit();

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;
  bool shouldHighlightRow(ui::TableView&, ui::IndexPath) override { return false; }
  void textViewDidChange(ui::TextView& textView) override;

  const std::shared_ptr<SendBlessMsgViewLayout>& layout() const { return layout_; }
  const std::vector<Message>& dataSource() const { return dataSource_; }

  static constexpr const char* kTitle = "送祝福";
  static constexpr size_t kMaxUnits = 50;
  static std::string counterText(size_t count);

 private:
  void readWishes(bool ok, const std::optional<Json>& reply);
  std::shared_ptr<SendBlessMsgViewLayout> layout_;
  std::vector<Message> dataSource_;
};

}  // namespace ql
