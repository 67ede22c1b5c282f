/*
 * Shows one homework message on the shared detail card and adds its voice clip and picture. After
 * the base builds the rows, didBuildRows wires the voice button to voiceSoundsBtnClick and a tap
 * on the picture to tapHomeWorkImg. The clip plays through an AmrPlayer whose start callback sets
 * isPlaying_ and starts the button's frame animation. The player's finish callback stops that
 * animation, and leaving the screen stops a clip still playing.
 */
#include "messages/boxes/HomeworkViewController.h"

#include "messages/compose/Message.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/SystemScreens.h"

namespace ql {

void HomeworkViewController::viewDidLoad() {
  amrPlayer_ = AmrPlayer::make();
  amrPlayer_->setAmrPlayerDelegate(self<HomeworkViewController>());
  OutboxOrHubDetail::viewDidLoad();
}

void HomeworkViewController::didBuildRows() {
  auto& views = *layout();
  views.addHomeworkViews(*message);
  auto me = self<HomeworkViewController>();
  // Each is wired only when addHomeworkViews made the button or the picture.
  if (views.voiceSoundsBtn) {
    views.voiceSoundsBtn->addTarget<HomeworkViewController>(
        me, ui::ControlEvent::TouchUpInside,
        [](HomeworkViewController& s, ui::Control&) { s.voiceSoundsBtnClick(); });
  }
  if (views.homeWorkImg) {
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget<HomeworkViewController>(
        me, [](HomeworkViewController& s, ui::GestureRecognizer&) { s.tapHomeWorkImg(); });
    views.homeWorkImg->addGestureRecognizer(tap);
  }
}

std::string HomeworkViewController::bigPictureUrl(const std::string& picUrl) {
  std::string url = MessageDetailLayout::slashed(picUrl);
  static const std::string jpg = ".jpg", big = "_big.jpg";
  // The search resumes just past the inserted _big.jpg, so the new text is not matched again:
  // "a\b.jpg.jpg" turns into "a/b_big.jpg_big.jpg".
  for (size_t at = url.find(jpg); at != std::string::npos; at = url.find(jpg, at + big.size()))
    url.replace(at, jpg.size(), big);
  return url;
}

void HomeworkViewController::tapHomeWorkImg() {
  auto browser = std::make_shared<ui::PhotoBrowser>();
  browser->photos = {ui::BrowserPhoto{bigPictureUrl(message->picUrl), {}, nullptr}};
  browser->startIndex = 0;
  browser->sourceView = layout()->homeWorkImg;
  browser->showFrom(self<HomeworkViewController>());
}

void HomeworkViewController::setVoiceBackground(const std::string& image) {
  if (auto& button = layout()->voiceSoundsBtn) button->setBackgroundImageNamed(image);
}

void HomeworkViewController::voiceSoundsBtnClick() {
  auto button = layout()->voiceSoundsBtn;
  if (!button) return;
  // The player ignores a start whose stopped clip belonged to the same button, so a restart
  // works only because the clip is stopped here first.
  if (isPlaying_) {
    amrPlayer_->stopPlay();
    setVoiceBackground(MessageDetailLayout::kVoiceNormal);
  }
  // A weak pointer, so a start reported after the screen is gone does nothing. A false start only
  // records that nothing is playing.
  std::weak_ptr<HomeworkViewController> weak = self<HomeworkViewController>();
  amrPlayer_->startPlay(button, MessageDetailLayout::slashed(message->homeWorkVoiceUrl),
                        [weak](bool playing) {
                          auto s = weak.lock();
                          if (!s) return;
                          s->isPlaying_ = playing;
                          if (playing) s->playSound(true);
                        });
}

void HomeworkViewController::playSound(bool start) {
  if (start) {
    playSoundTimer_.start(layout()->voiceSoundsBtn);
  } else {
    playSoundTimer_.stop();
    setVoiceBackground(MessageDetailLayout::kVoiceNormal);
  }
}

// Clears the flag and stops the animation, which also puts back the normal voice image.
void HomeworkViewController::amrPlayerPlayFinish(const std::string&) {
  isPlaying_ = false;
  playSound(false);
}

void HomeworkViewController::viewWillDisappear(bool animated) {
  OutboxOrHubDetail::viewWillDisappear(animated);
  // Stops a clip that is still playing when the screen goes away.
  if (isPlaying_) amrPlayer_->stopPlay();
}

}  // namespace ql
