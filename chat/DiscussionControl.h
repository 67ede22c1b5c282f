#pragma once
// The class discussion switch as one decision: who the user is in this conversation and what
// happened give what the chat screen changes. Pure; the screen applies the result.
#include <cstdint>
#include <optional>

namespace ql {

enum class DiscussionRole {
  Parent,         // a parent in a class group
  ChargeTeacher,  // the class-charge teacher of this very class group
  Other,          // everyone else sees only the rows
};

// Who sent a pushed switch, as the user cache knows them.
enum class DiscussionSender { Teacher, NonTeacher, Unknown };

enum class DiscussionEventKind {
  Opening,       // the screen opened, with the stored model
  ServerClosed,  // the group check answered "isMuzzled" 1
  ServerOpen,    // the group check answered "isMuzzled" 0
  ServerFailed,  // no answer, a refusal or no "isMuzzled"
  PushedClose,   // a received kind 14 in this conversation
  PushedOpen,    // a received kind 15
  AckedClose,    // the acknowledgement of one's own 14
  AckedOpen,     // the acknowledgement of one's own 15
};

struct DiscussionEvent {
  DiscussionEventKind kind = DiscussionEventKind::Opening;
  int32_t storedModel = 0;                              // Opening only: 1 closed
  DiscussionSender sender = DiscussionSender::Unknown;  // pushes only
};

struct DiscussionDecision {
  std::optional<bool> forbidMode;          // the layout's forbid mode
  std::optional<bool> barHidden;           // true: bar hidden, cover shown; false: the reverse
  bool forbidEdit = false;                 // end editing at once
  std::optional<bool> forbidButtonHidden;  // true: open item shown; false: close item shown
  std::optional<int32_t> modelToStore;
  std::optional<bool> checkAsParent;  // ask the server; the flag says whose columns apply

  bool operator==(const DiscussionDecision&) const = default;
};

DiscussionDecision decideDiscussion(DiscussionRole role, const DiscussionEvent& event);

}  // namespace ql
