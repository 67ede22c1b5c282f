#include "chat/DiscussionControl.h"

namespace ql {

namespace {

// The look of a closed (or open) discussion for the role.
DiscussionDecision looks(DiscussionRole role, bool closed) {
  DiscussionDecision d;
  if (role == DiscussionRole::Parent) {
    d.forbidMode = closed;
    d.barHidden = closed;
  } else if (role == DiscussionRole::ChargeTeacher) {
    d.forbidButtonHidden = closed;
  }
  return d;
}

}  // namespace

DiscussionDecision decideDiscussion(DiscussionRole role, const DiscussionEvent& event) {
  using K = DiscussionEventKind;
  if (role == DiscussionRole::Other) return {};
  const bool parent = role == DiscussionRole::Parent;
  DiscussionDecision d;
  switch (event.kind) {
    case K::Opening:
      // The stored model shows at once, and the server is asked every time: a parent who missed
      // the opening message would otherwise stay closed for good.
      if (event.storedModel == 1) d = looks(role, true);
      d.checkAsParent = parent;
      return d;
    case K::ServerClosed:
    case K::ServerOpen:
      d = looks(role, event.kind == K::ServerClosed);
      if (role == DiscussionRole::ChargeTeacher) d.forbidMode = event.kind == K::ServerClosed;
      d.modelToStore = event.kind == K::ServerClosed ? 1 : 0;
      return d;
    case K::ServerFailed:
      return d;
    case K::PushedClose:
    case K::PushedOpen:
      // Only a sender known as a teacher may switch; an unknown one is checked with the server.
      if (event.sender == DiscussionSender::NonTeacher) return d;
      if (event.sender == DiscussionSender::Unknown) {
        d.checkAsParent = parent;
        return d;
      }
      d = looks(role, event.kind == K::PushedClose);
      d.forbidEdit = parent && event.kind == K::PushedClose;
      return d;
    case K::AckedClose:
    case K::AckedOpen:
      if (parent) return d;
      d.forbidButtonHidden = event.kind == K::AckedClose;
      d.modelToStore = event.kind == K::AckedClose ? 1 : 0;
      return d;
  }
  return d;
}

}  // namespace ql
