#pragma once
// The detail "详细信息" of one exam-score message. Placeholder until the score-message screens
// land: it keeps what its openers set.
#include <memory>
#include <string>

#include "messages/boxes/MessageDetailOpener.h"
#include "platform/ui/ViewController.h"

namespace ql {

struct Message;

class AchievementViewController : public ui::ViewController {
 public:
  std::shared_ptr<Message> message;
  std::weak_ptr<MessageDetailOpener> outbox;      // the exam-score outbox
  std::weak_ptr<MessageDetailOpener> parentPage;  // the parent's hub
  bool isOutbox = false;
  void viewDidLoad() override;
  std::string screenName() const override { return "AchievementViewController"; }
};

}  // namespace ql
