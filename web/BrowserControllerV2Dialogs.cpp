// The modern browser's script dialogs: alert, confirm and text input, each answered exactly once.
#include <algorithm>

#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextInput.h"
#include "web/BrowserControllerV2.h"

namespace ql {
namespace {

// A completion that runs at most once, whoever calls it first.
template <class... A>
std::shared_ptr<std::function<void(A...)>> once(std::function<void(A...)> fn) {
  // The first call moves the function out and nulls the holder before running it, so any later
  // call does nothing, including one made from inside the function.
  auto held = std::make_shared<std::function<void(A...)>>(std::move(fn));
  return std::make_shared<std::function<void(A...)>>([held](A... a) {
    if (!*held) return;
    auto run = std::move(*held);
    *held = nullptr;
    run(a...);
  });
}

}  // namespace

// Dialogs still up when the browser is destroyed get their dismissal answers here.
BrowserControllerV2::~BrowserControllerV2() { completeDialogs(); }

void BrowserControllerV2::viewDidDisappear(bool animated) {
  InAppBrowser::viewDidDisappear(animated);
  // Runs only when the browser has left the navigation stack; being covered by another screen
  // keeps its dialogs waiting.
  if (leftTheStack()) completeDialogs();
}

void BrowserControllerV2::completeDialogs() {
  // Moved out first, so a dismissal that presents another dialog adds to a fresh list instead of
  // the one being run. Entries stay after the user answers, and their once wrappers turn that
  // later call into a no-op.
  auto pending = std::move(pendingDialogs_);
  pendingDialogs_.clear();
  for (auto& dismissal : pending) dismissal();
}

void BrowserControllerV2::presentDialog(const std::shared_ptr<ui::ViewController>& alert,
                                        std::function<void()> dismissal) {
  // Stored before presenting, so the dismissal answer is ready however the alert ends.
  pendingDialogs_.push_back(std::move(dismissal));
  present(alert, true);
}

void BrowserControllerV2::runAlertPanel(const std::string& message, std::function<void()> done) {
  auto finish = once<>(std::move(done));
  auto alert = ui::AlertController::make("提示", message, ui::AlertControllerStyle::Alert);
  alert->addAction({"确认", ui::AlertActionStyle::Default,
                    [finish](ui::AlertController&, const ui::AlertAction&) { (*finish)(); }});
  presentDialog(alert, [finish] { (*finish)(); });
}

void BrowserControllerV2::runConfirmPanel(const std::string& message,
                                          std::function<void(bool)> done) {
  auto finish = once<bool>(std::move(done));
  auto alert = ui::AlertController::make("提示", message, ui::AlertControllerStyle::Alert);
  alert->addAction({"取消", ui::AlertActionStyle::Cancel,
                    [finish](ui::AlertController&, const ui::AlertAction&) { (*finish)(false); }});
  alert->addAction({"确认", ui::AlertActionStyle::Default,
                    [finish](ui::AlertController&, const ui::AlertAction&) { (*finish)(true); }});
  presentDialog(alert, [finish] { (*finish)(false); });
}

void BrowserControllerV2::runTextInputPanel(const std::string& prompt,
                                            const std::string& defaultText,
                                            std::function<void(std::optional<std::string>)> done) {
  auto finish = once<std::optional<std::string>>(std::move(done));
  // The prompt is the title and the message is empty.
  auto alert = ui::AlertController::make(prompt, "", ui::AlertControllerStyle::Alert);
  alert->addTextField([defaultText](ui::TextField& field) { field.setText(defaultText); });
  alert->addAction({"完成", ui::AlertActionStyle::Default,
                    [finish](ui::AlertController& a, const ui::AlertAction&) {
                      const auto& fields = a.textFields();
                      (*finish)(fields.empty() ? std::string() : fields[0]->text());
                    }});
  presentDialog(alert, [finish] { (*finish)(std::nullopt); });
}

}  // namespace ql
