#pragma once
// The detail of one homework: the shared card with its rows in a paging scroll view, the kind
// line "类型：家庭作业", the voice clip played in place with a three-frame animation, and the
// picture, which opens large ("_big.jpg") in the photo browser. Opened from the homework outbox
// or the parent's hub (with deletion), or from a chat's homework card (no opener, no deletion).
#include <memory>
#include <string>

#include "media/AmrPlayer.h"
#include "messages/boxes/MessageDetailBase.h"
#include "messages/boxes/VoiceFrames.h"

namespace ql {

// `outbox`: the homework outbox; `parentPage`: the parent's hub.
class HomeworkViewController : public OutboxOrHubDetail, public AmrPlayerDelegate {
 public:
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  void tapHomeWorkImg();
  void voiceSoundsBtnClick();
  // Starts (true) or stops (false) the button's playing animation.
  void playSound(bool start);
  void amrPlayerPlayFinish(const std::string& amrFilePath) override;

  bool isPlaying() const { return isPlaying_; }
  int playImgIndex() const { return playSoundTimer_.index(); }
  bool animating() const { return playSoundTimer_.running(); }
  const std::shared_ptr<AmrPlayer>& amrPlayer() const { return amrPlayer_; }

  // The large copy's address: "/" for "\", then "_big.jpg" for every ".jpg".
  static std::string bigPictureUrl(const std::string& picUrl);
  std::string screenName() const override { return "HomeworkViewController"; }

 protected:
  MessageDetailLook look() const override {
    return {"类型：家庭作业", ui::Screen::bounds().height(), true};
  }
  void didBuildRows() override;

 private:
  void setVoiceBackground(const std::string& image);

  std::shared_ptr<AmrPlayer> amrPlayer_;
  bool isPlaying_ = false;
  VoiceFrames playSoundTimer_;
};

}  // namespace ql
