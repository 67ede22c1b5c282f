#pragma once
// What a server task hands its callbacks: whether the server accepted, the text for the user, and
// the object (the reply `ql::Json` or the task's own records).
#include <any>
#include <optional>
#include <string>

namespace ql {

struct TaskResult {
  bool isSuccess = false;
  std::optional<std::string> message;
  std::any obj;
};

}  // namespace ql
