#pragma once
// The host screen of a script-rendered page: one engine instance per rendering, sized to the
// screen, with the reload item for web bundles, the instance state following the screen's
// appearance, and a re-render on "RefreshInstance" or the hot-reload socket's "refresh". Only
// bundles on a trusted page origin are handed to the engine. Main loop only.
#include <memory>
#include <optional>
#include <string>

#include "foundation/BaseViewController.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/web/ScriptPageEngine.h"

namespace ql {

class BaseScriptPageController : public BaseViewController, public ui::HotReloadSocketDelegate {
 public:
  static constexpr const char* kRefreshInstance = "RefreshInstance";
  // What a screen reader says of the reload item (the bar items carry no hint of their own yet).
  static constexpr const char* kReloadHint = "click to reload curent page";

  std::optional<std::string> url;
  std::shared_ptr<ui::ScriptPageInstance> instance;
  ui::View::Ptr pageView;
  double pageHeight = 0;
  // Nothing in the client connects one; kept for the engine's developer tools.
  std::shared_ptr<void> hotReloadSocket;

  ~BaseScriptPageController() override;
  std::string screenName() const override { return "BaseScriptPageController"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;

  void render();
  void refreshPage() { render(); }
  void updateInstanceState(ui::ScriptPageInstance::State state);
  void setupRightBarItem();
  void loadRefreshCtl();
  void notificationRefreshInstance() { refreshPage(); }

  void socketDidReceiveMessage(const std::string& message) override;

 private:
  double width_ = 0;
  platform::ObserverToken refreshObserver_;
};

}  // namespace ql
