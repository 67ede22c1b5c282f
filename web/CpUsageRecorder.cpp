#include "web/CpUsageRecorder.h"

#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "platform/Json.h"
#include "portal/ColumnTask.h"

namespace ql {
namespace {

void closeRecord(const std::optional<std::string>& usageId) {
  if (!usageId || usageId->empty()) return;
  std::make_shared<ColumnTask>()->modifyExCpUsageId(usageId);
}

}  // namespace

void CpUsageRecorder::addCPClickCount(const std::optional<std::string>& cpId,
                                      const std::optional<std::string>& appPage) {
  cpUsageId_.reset();
  appearance_.reset();
  if (!cpId || cpId->empty()) return;
  auto appearance = appearance_ = std::make_shared<Appearance>();
  std::weak_ptr<CpUsageRecorder> weak = weak_from_this();
  std::make_shared<ColumnTask>()->addCPClickCount(
      cpId, appPage, [weak, appearance](bool ok, std::optional<Json> reply) {
        if (!ServerReply::accepted(ok, reply)) return;
        auto usageId = StringUtils::memberText(*reply, "exCpUsageId");
        auto self = weak.lock();
        // The browser is gone or this appearance has ended: nothing else will close the record.
        if (!self || appearance->ended) return closeRecord(usageId);
        // A later add without an end between (the older browser) keeps only its own record.
        if (self->appearance_ != appearance) return;
        self->cpUsageId_ = std::move(usageId);
      });
}

void CpUsageRecorder::modifyExCpUsageIndex() { closeRecord(cpUsageId_); }

void CpUsageRecorder::closeOnce() {
  if (appearance_) appearance_->ended = true;
  modifyExCpUsageIndex();
  cpUsageId_.reset();
}

}  // namespace ql
