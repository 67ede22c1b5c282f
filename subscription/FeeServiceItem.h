#pragma once
// One item of a subscribed package. The kind stays the reply's value, so that the subscription
// query can translate numbers and skip a kind the server sent as text.
#include "platform/Json.h"

namespace ql {

struct FeeServiceItem {
  Json serviceType;  // null when absent
};

}  // namespace ql
