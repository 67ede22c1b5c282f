#pragma once
// The fixture of the homework composers' screen tests: the app's stack with the peer, a 440 Hz
// tone as the microphone, a speaker that keeps what it plays, and the play button's frames
// registered, and no last sent homework; plus the demo teacher as the current user and the hold on
// the record button.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "account/LoginScreenFixture.h"
#include "media/AmrRecorder.h"
#include "platform/Json.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/Pcm.h"
#include "platform/ui/Image.h"
#include "platform/ui/TestDriver.h"
#include "store/CacheUtils.h"

namespace ql::test {

class ComposerFixture : public LoginScreenFixture {
 protected:
  void SetUp() override {
    LoginScreenFixture::SetUp();
    // The last sent homework lives in the process-wide cache: each case starts without one.
    CacheUtils::sharedInstance().evictAll();
    platform::AudioRecorder::setInputSource(platform::PcmSource::tone(440));
    platform::AudioPlayer::setOutputSink(speaker);
    for (const char* name : {"btn_yuyin_play_normal", "btn_yuyin_play_start1",
                             "btn_yuyin_play_start2", "btn_yuyin_play_start3"}) {
      ui::Image::registerNamed(name);
    }
  }

  // The demo teacher 王 as the peer knows him, logged in once `fill` has added to him.
  void logInTeacher(const std::function<void(LoginedUser&)>& fill) {
    const Json u = *peer().school().user(kWangId);
    auto user = std::make_shared<LoginedUser>();
    user->accountId = kWangId;
    user->name = u.value("name", "");
    user->ownerType = u.value("ownerType", "");
    user->autoLogin = "true";
    fill(*user);
    LoginedUser::setLoginedUser(user);
  }

  // Holds the open panel's record button for `ticks` meter ticks and lifts it inside or outside,
  // then waits for the recorder to stop.
  void holdToRecord(const std::shared_ptr<ui::Button>& button, const AmrRecorder& recorder,
                    int ticks, bool inside) {
    ASSERT_TRUE(ui::driver::press(button));
    for (int i = 0; i < ticks; ++i) advance(AmrRecorder::kMeterInterval);
    ui::driver::release(button, inside);
    ASSERT_TRUE(runUntil([&] { return !recorder.recording(); }));
    loop().poll();
  }

  std::shared_ptr<platform::RecordingPcmSink> speaker =
      std::make_shared<platform::RecordingPcmSink>();
};

}  // namespace ql::test
