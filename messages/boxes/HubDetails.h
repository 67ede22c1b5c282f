#pragma once
// Which detail screen the parent's hub opens for a message kind. A kind's entry makes the screen
// for the hub's own record of the row and the hub as its opener; the hub presents it. Class
// notices, homework, exam scores and remarks (with `allowReply`) are known from the start; an
// entry can be replaced. A kind without an entry opens nothing. Main loop only.
#include <functional>
#include <memory>

#include "messages/boxes/MessageDetailOpener.h"
#include "platform/ui/ViewController.h"

namespace ql {

struct Message;

struct HubDetailRequest {
  std::shared_ptr<Message> message;
  std::weak_ptr<MessageDetailOpener> parentPage;
  bool allowReply = false;  // the remark's reply bar, so that a parent can answer it
};

class HubDetails {
 public:
  using Maker = std::function<std::shared_ptr<ui::ViewController>(const HubDetailRequest&)>;
  // Replaces the kind's entry; an empty maker removes it.
  static void registerDetail(int kind, Maker maker);
  // The screen for the message's kind, or none.
  static std::shared_ptr<ui::ViewController> make(int kind, const HubDetailRequest& request);
  static bool has(int kind);
  // Back to the entries known from the start (tests).
  static void reset();
};

}  // namespace ql
