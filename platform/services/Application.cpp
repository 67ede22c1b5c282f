#include "platform/services/Application.h"

namespace ql::platform {

Application& Application::shared() {
  static Application* app = new Application();
  return *app;
}

}  // namespace ql::platform
