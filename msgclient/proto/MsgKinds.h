#pragma once
// The chat's value tables: message kinds (msgType) with the file format each kind carries, and the
// sending states (sentStatus) of an outgoing message record. The store, the chat and the sender
// use these names.
#include <cstdint>

namespace ql {

struct MsgType {
  static constexpr int32_t kText = 1;
  static constexpr int32_t kImage = 2;
  static constexpr int32_t kVoice = 3;
  static constexpr int32_t kVideo = 4;
  static constexpr int32_t kFile = 5;  // never sent; a pushed file becomes a text message
  static constexpr int32_t kTeachersDayGreeting = 8;
  static constexpr int32_t kHomeworkCard = 13;
  static constexpr int32_t kCloseClassDiscussion = 14;
  static constexpr int32_t kOpenClassDiscussion = 15;
  static constexpr int32_t kSpringGreeting = 16;

  // File formats the composers put into a record (text carries none; the cards an empty one).
  static constexpr const char* kImageFormat = "jpg";
  static constexpr const char* kVoiceFormat = "amr";
  static constexpr const char* kVideoFormat = ".mp4";
};

struct SentStatus {
  static constexpr int32_t kFailed = 0;
  static constexpr int32_t kSent = 1;
  static constexpr int32_t kSending = 2;
};

}  // namespace ql
