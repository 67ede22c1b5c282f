#pragma once
// Turns a press-and-hold button into a voice recorder: press starts a recording into a temporary
// WAV, lifting inside keeps it (converted to AMR and reported to the delegate), lifting outside
// cancels it, and dragging out and back switches the overlay's hint. A hold ends by itself after
// 60 s. The length of a recording is counted by the meter timer's 0.05 s ticks on the loop clock.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "media/VoiceHud.h"
#include "platform/loop/MainLoop.h"
#include "platform/media/AudioRecorder.h"
#include "platform/ui/Control.h"

namespace ql {

class AmrRecorderDelegate {
 public:
  virtual ~AmrRecorderDelegate() = default;
  // A kept recording: the AMR path relative to the documents folder, the recording's name and
  // its length in whole seconds (at least 1).
  virtual void amrRecorderRecordFinish(const std::string& filePath, const std::string& fileName,
                                       double recordTime) = 0;
  // A recording is about to start (its folder exists, the microphone is not yet opened).
  virtual void startRecordAmr() {}
};

class AmrRecorder : public platform::AudioRecorderDelegate,
                    public std::enable_shared_from_this<AmrRecorder> {
 public:
  static std::shared_ptr<AmrRecorder> make() { return std::make_shared<AmrRecorder>(); }
  ~AmrRecorder() override;

  // Set-up with a button: styled (chat screen) or as it is (composers).
  void initRecorder(const std::shared_ptr<ui::Button>& button, int recordType = 0);
  void initVoiceButtonRecorder(const std::shared_ptr<ui::Button>& button, int recordType);
  // Reloads the texts and the button's normal title; the folder and the type stay.
  void setRecordType(int recordType);

  // The button's actions.
  void startRecord();
  void endRecord();
  void cancelRecord();
  void showCancelView();
  void hideCancelView();
  // Ends and keeps the current recording (the app going to the background).
  void endRecording() { endRecord(); }
  // Stops the microphone, drops the meter timer and hides the overlay; the cancel flag stays.
  void stopRecord();

  bool canRecord();
  bool recording() const { return recording_; }
  void setRecording(bool r) { recording_ = r; }
  // The tick count in seconds as a float, rounded half away from zero, at most 60.
  int duration() const;
  float getAudioPower() const;
  double recordTime() const { return recordTime_; }
  bool isCanceled() const { return isCanceled_; }
  int currentRecordType() const { return currentRecordType_; }
  // "start_title", "end_title", "up_title", "release_title".
  const std::map<std::string, std::string>& titlesMap() const { return titles_; }
  const std::string& amrFilePath() const { return amrFilePath_; }
  const std::string& recordFileName() const { return recordFileName_; }
  const std::string& recordFilePath() const { return recordFilePath_; }
  const platform::AudioRecorder::Ptr& audioRecorder() const { return audioRecorder_; }
  const std::shared_ptr<VoiceHud>& voiceHud() const { return voiceHud_; }
  bool hasMeterTimer() const { return timer_ != nullptr; }
  void setAmrRecorderDelegate(std::weak_ptr<AmrRecorderDelegate> d) { delegate_ = std::move(d); }

  static platform::AudioRecorderSettings getAudioRecorderSettingDict();
  static constexpr double kMaxSeconds = 60.0;
  static constexpr double kMeterInterval = 0.05;
  static constexpr double kTailSeconds = 0.3;

  // The microphone's callbacks.
  void audioRecorderDidFinishRecording(platform::AudioRecorder&, bool successfully) override;
  void audioRecorderBeginInterruption(platform::AudioRecorder&) override { recording_ = true; }
  void audioRecorderEndInterruption(platform::AudioRecorder&) override { recording_ = false; }

 private:
  void setUp(const std::shared_ptr<ui::Button>& button, int recordType, bool style);
  void loadTitles(int recordType);
  void resetButton();
  bool startRecordByFileName(const std::string& amrPath, const std::string& name);
  void failStart();
  void updateMeters();
  void removeRecordingFolder();
  std::string title(const char* key) const;

  platform::TimerPtr timer_;
  std::shared_ptr<VoiceHud> voiceHud_;
  double recordTime_ = 0;
  std::weak_ptr<ui::Button> recordButton_;
  bool isCanceled_ = false;
  std::map<std::string, std::string> titles_;
  int currentRecordType_ = 0;
  bool recording_ = false;
  std::string amrFilePath_, recordFileName_, recordFilePath_;
  std::string recordFolder_;  // relative, the recording's own folder
  platform::AudioRecorder::Ptr audioRecorder_;
  std::weak_ptr<AmrRecorderDelegate> delegate_;
};

}  // namespace ql
