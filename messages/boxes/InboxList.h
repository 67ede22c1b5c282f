#pragma once
// The teacher's inboxes ("/message/inbox.htm", msgType 1): the remarks parents sent
// (fromUserType 3) and the messages colleagues sent (fromUserType 2). A member fixes who sent the
// rows, the row picture, the composer its pen opens, the outbox its "发件箱" pushes, the module of
// its one page view and the detail a row opens. Rows carry no read state: every row starts unread.
#include <memory>
#include <string>

#include "messages/boxes/PagedMessageList.h"

namespace ql {

class InboxList : public PagedMessageList {
 public:
  std::weak_ptr<UnreadCountPage> page;  // the teacher's hub, handed to the details

  // The pen: the form composer (type 1) of the member's message kind.
  void editBtnClick() override;
  // "发件箱": a new outbox of the same kind.
  void sendBox();

  static constexpr const char* kPath = "/message/inbox.htm";
  // Previews measure at this width.
  static constexpr double kMeasureWidth = 220;

 protected:
  virtual const char* fromUserType() const = 0;
  virtual const char* iconName() const = 0;
  virtual const char* moduleId() const = 0;
  virtual int composerMessageType() const = 0;
  virtual std::shared_ptr<ui::ViewController> makeOutbox() const = 0;

  TavuApiHttpUrlString::QueryPairs queryPairs(const std::string& accountId,
                                              const std::string& cursor) const override;
  Message readRow(const Json& row) const override;
  void configureCell(MessageCell& cell, const Message& message) override;
  double rowHeight(const Message& message) const override;
  void didBuild() override;
  void didRequestFirstPage() override;
};

}  // namespace ql
