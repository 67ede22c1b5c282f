#include "web/CpUsageRecorder.h"

#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "platform/Json.h"
#include "portal/ColumnTask.h"

namespace ql {

void CpUsageRecorder::addCPClickCount(const std::optional<std::string>& cpId,
                                      const std::optional<std::string>& appPage) {
  cpUsageId_.reset();
  ended_ = false;
  if (!cpId || cpId->empty()) return;
  const uint64_t generation = ++generation_;
  std::weak_ptr<CpUsageRecorder> weak = weak_from_this();
  std::make_shared<ColumnTask>()->addCPClickCount(
      cpId, appPage, [weak, generation](bool ok, std::optional<Json> reply) {
        auto self = weak.lock();
        // An answer to an earlier appearance names an earlier record.
        if (!self || self->generation_ != generation || !ServerReply::accepted(ok, reply)) return;
        self->cpUsageId_ = StringUtils::memberText(*reply, "exCpUsageId");
        if (self->ended_) self->closeOnce();
      });
}

void CpUsageRecorder::modifyExCpUsageIndex() {
  if (!cpUsageId_ || cpUsageId_->empty()) return;
  std::make_shared<ColumnTask>()->modifyExCpUsageId(cpUsageId_);
}

void CpUsageRecorder::closeOnce() {
  ended_ = true;
  modifyExCpUsageIndex();
  cpUsageId_.reset();
}

}  // namespace ql
