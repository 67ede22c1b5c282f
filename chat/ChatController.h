#pragma once
// The one-to-one or group chat screen. Placeholder until the chat screens land: it keeps the
// conversation it is opened for and opens the homework behind a tapped homework card.
#include <string>

#include "foundation/BaseViewController.h"

namespace ql {

struct MsgDetailItem;

class ChatController : public BaseViewController {
 public:
  std::string toId;
  int32_t toType = 0;  // 2 group

  void viewDidLoad() override;
  // The tapped homework card: fetches the homework by the card's message id and presents its
  // detail (no opener, so no deletion). A card without an id has been deleted.
  void selectHomeworkMsg(const MsgDetailItem& item);

  std::string screenName() const override { return "ChatController"; }
  static constexpr const char* kHomeworkPath = "/message/getHomeworkById.htm";
};

}  // namespace ql
