#pragma once
// The app's audio session: category, active state and the microphone permission. The stand-in
// records every change so tests can read what the app asked for; the permission answer is set
// by the test (granted by default), either at once inside the request or later.
#include <functional>
#include <string>
#include <vector>

namespace ql::platform {

enum class AudioCategory { Ambient, SoloAmbient, Playback, Record, PlayAndRecord };

class AudioSession {
 public:
  static AudioSession& shared();

  bool setCategory(AudioCategory category);
  AudioCategory category() const { return category_; }
  bool setActive(bool active);
  bool isActive() const { return active_; }

  // Asks for the microphone. The answer comes inside the call unless the test chose a later one.
  void requestRecordPermission(std::function<void(bool granted)> answer);

  // Test controls and record.
  enum class PermissionAnswer { Granted, Refused, GrantedLater, RefusedLater };
  void setPermissionAnswer(PermissionAnswer a) { permission_ = a; }
  // Delivers the answers held back by a "Later" mode.
  void deliverPendingAnswers();
  // "category:PlayAndRecord", "active:1", "permission" ... in call order.
  const std::vector<std::string>& events() const { return events_; }

 private:
  AudioCategory category_ = AudioCategory::SoloAmbient;
  bool active_ = false;
  PermissionAnswer permission_ = PermissionAnswer::Granted;
  std::vector<std::function<void(bool)>> pending_;
  std::vector<std::string> events_;
};

}  // namespace ql::platform
