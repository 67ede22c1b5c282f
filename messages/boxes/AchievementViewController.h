#pragma once
// The detail "详细信息" of one exam-score message: the shared card with the kind line "类型：成绩",
// which scrolls for a long text, and deletion when the score outbox (`outbox`, `isOutbox`) or the
// parent's hub (`parentPage`, told first) opened it. It sends no read flag: the parent's hub does.
// A failed deletion brings the showing look back, so that it can be tried again.
#include <string>

#include "messages/boxes/MessageDetailBase.h"

namespace ql {

class AchievementViewController : public OutboxOrHubDetail {
 public:
  std::string screenName() const override { return "AchievementViewController"; }

  // The confirmation's tag; with the message id as its accessibility value. Nothing reads them.
  static constexpr int kAlertTag = 100;

 protected:
  MessageDetailLook look() const override {
    return {"类型：成绩", ui::Screen::bounds().height(), false, true};
  }
  void willConfirmDeletion(ui::AlertView& alert) override;
  bool restoresAfterFailedDeletion() const override { return true; }
};

}  // namespace ql
