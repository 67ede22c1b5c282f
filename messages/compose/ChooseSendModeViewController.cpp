/*
 * Builds the mode chooser: two tiles side by side at the top, each wired by a tap gesture to its
 * click method. A click creates the matching composer, sets it up, and hands it with the tapped
 * tile to popThenPush. popThenPush plays the tile's pop animation and pushes the composer from the
 * animation's completion. The tile fields are filled here in viewDidLoad and must be set before
 * either click runs.
 */
#include "messages/compose/ChooseSendModeViewController.h"

#include "foundation/AppColor.h"
#include "foundation/Toast.h"
#include "messages/compose/MessageEditViewController.h"
#include "messages/compose/SendVoiceController.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/NavigationController.h"

namespace ql {

void ChooseSendModeViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  extendedLayout = false;  // the layout starts under the navigation bar
  setTitle(kTitle);
  auto& colors = AppColor::sharedAppColor();
  view()->setBackgroundColor(colors.colorWithString("#efefef"));
  // With a 375-wide screen half is 187.5: the text tile spans 0–187.5, and the voice tile starts
  // at 187.5 and is 186.5 wide.
  const double half = ui::Screen::bounds().width() / 2;
  struct Tile {
    std::shared_ptr<SendModeView>* slot;
    double x, width;
    const char *title, *color, *icon;
    void (ChooseSendModeViewController::*action)();
  } tiles[] = {{&messageTile, 0, half, "发短信", "#a6d608", "icon_faduanxin_duanxin@2x",
                &ChooseSendModeViewController::messagesClick},
               {&voiceTile, half, half - 1, "发语音", "#01a9f2", "icon_faduanxin_yuyin",
                &ChooseSendModeViewController::voiceClick}};
  for (const auto& t : tiles) {
    auto tile = SendModeView::initWiteSendView({t.x, 0, t.width, 57});
    tile->titleLabel->setText(t.title);
    tile->titleLabel->textColor = colors.colorWithString(t.color);
    tile->logView->setImageNamed(t.icon);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget<ChooseSendModeViewController>(
        self<ChooseSendModeViewController>(),
        [action = t.action](ChooseSendModeViewController& s, ui::GestureRecognizer&) {
          (s.*action)();
        });
    tile->addGestureRecognizer(tap);
    // Added to the view, then stored through slot into messageTile or voiceTile so the click
    // methods can hand the tile to the pop animation.
    view()->addSubview(tile);
    *t.slot = tile;
  }
}

void ChooseSendModeViewController::popThenPush(const std::shared_ptr<SendModeView>& tile,
                                               const std::shared_ptr<ui::ViewController>& next) {
  // Weak, so a pending animation does not keep the chooser alive; if the chooser is gone or on no
  // navigation stack when the pop ends, nothing is pushed.
  std::weak_ptr<ChooseSendModeViewController> weak = self<ChooseSendModeViewController>();
  PopUtils::sharePopUtils().addPopAnimation1(tile, [weak, next](const ui::SpringAnimation&, bool) {
    auto s = weak.lock();
    if (!s) return;
    if (auto nav = s->navigationController()) nav->push(next, true);
  });
}

void ChooseSendModeViewController::messagesClick() {
  auto composer = std::make_shared<MessageEditViewController>();
  composer->type = 3;
  popThenPush(messageTile, composer);
}

void ChooseSendModeViewController::voiceClick() {
  auto composer = std::make_shared<SendVoiceController>();
  composer->preViewController = self<ChooseSendModeViewController>();
  popThenPush(voiceTile, composer);
}

}  // namespace ql
