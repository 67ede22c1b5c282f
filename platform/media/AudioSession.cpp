/*
 * Records each session call as a string in events_ and always reports success. The permission mode
 * decides whether an answer comes inside the request or is held for deliverPendingAnswers.
 */
#include "platform/media/AudioSession.h"

namespace ql::platform {

namespace {
const char* categoryName(AudioCategory c) {
  switch (c) {
    case AudioCategory::Ambient:
      return "Ambient";
    case AudioCategory::SoloAmbient:
      return "SoloAmbient";
    case AudioCategory::Playback:
      return "Playback";
    case AudioCategory::Record:
      return "Record";
    case AudioCategory::PlayAndRecord:
      return "PlayAndRecord";
  }
  // Reached only for a value outside the enum.
  return "?";
}
}  // namespace

AudioSession& AudioSession::shared() {
  static AudioSession s;
  return s;
}

bool AudioSession::setCategory(AudioCategory category) {
  category_ = category;
  events_.push_back(std::string("category:") + categoryName(category));
  return true;
}

bool AudioSession::setActive(bool active) {
  active_ = active;
  events_.push_back(active ? "active:1" : "active:0");
  return true;
}

void AudioSession::requestRecordPermission(std::function<void(bool)> answer) {
  events_.push_back("permission");
  // A null answer is still logged as a request.
  if (!answer) return;
  switch (permission_) {
    case PermissionAnswer::Granted:
      answer(true);
      break;
    case PermissionAnswer::Refused:
      answer(false);
      break;
    case PermissionAnswer::GrantedLater:
    case PermissionAnswer::RefusedLater:
      pending_.push_back(std::move(answer));
      break;
  }
}

void AudioSession::deliverPendingAnswers() {
  // The mode at delivery time decides: only GrantedLater grants, and any other mode refuses the
  // held answers.
  bool granted = permission_ == PermissionAnswer::GrantedLater;
  // Taking the list first means an answer that asks again is queued for the next delivery, not
  // added to this loop.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& a : pending) a(granted);
}

}  // namespace ql::platform
