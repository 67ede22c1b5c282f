#pragma once
// The base of every PDU handler: one handler object serves one received PDU. It carries the
// history item of the request the PDU answers (none for pushes and unrecorded requests) and posts
// the handler's notice, named after the PDU class with "_NOTICE".
#include <memory>
#include <optional>
#include <string>

#include "msgclient/MsgNotice.h"
#include "msgclient/PDUHistoryItem.h"

namespace ql {

class BaseHandle {
 public:
  virtual ~BaseHandle() = default;

  void handle(BasePDU& pdu) { onHandle(pdu); }
  virtual void onHandle(BasePDU& /*pdu*/) {}
  // Called, instead of handle, on the handler of the answer a recorded request will never get
  // (its connection went, or it expired unanswered). Nothing by default.
  virtual void onUnanswered() {}

  const std::shared_ptr<PDUHistoryItem>& pDUHistoryItem() const { return item_; }
  void setPDUHistoryItem(std::shared_ptr<PDUHistoryItem> item) { item_ = std::move(item); }

 protected:
  // The caller's match id, when there is an item with one.
  std::optional<std::string> retMatchId() const;
  // {"success": "1"/"0"} plus "key_retmatchid" when there is a match id.
  MsgNotice notice(bool success) const;
  // The context object of the item as the given type; none when absent or of another type.
  template <class T>
  const T* context() const {
    return item_ ? std::any_cast<T>(&item_->m_Data) : nullptr;
  }
  static void post(const std::string& name, const MsgNotice& payload);

 private:
  std::shared_ptr<PDUHistoryItem> item_;
};

}  // namespace ql
