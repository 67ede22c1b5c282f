/*
 * Reads the model on each call; rfind from position 0 is a prefix test, so only models beginning
 * "iPad" give Pad.
 */
#include "platform/ui/Idiom.h"

#include "platform/device/Device.h"

namespace ql::ui {

UserInterfaceIdiom currentIdiom() {
  const auto& model = platform::Device::current().model;
  if (model.empty()) return UserInterfaceIdiom::Unspecified;
  if (model.rfind("iPad", 0) == 0) return UserInterfaceIdiom::Pad;
  return UserInterfaceIdiom::Phone;
}

}  // namespace ql::ui
