/*
 * Checks decideDiscussion against a table of role and event pairs. Each result is compared with a
 * complete expected decision through the defaulted equality, so any optional the code sets beyond
 * the expected ones fails the row. The row's name is streamed into the failure message.
 */
#include "chat/DiscussionControl.h"

#include <gtest/gtest.h>

namespace ql {
namespace {

using K = DiscussionEventKind;
using R = DiscussionRole;
using S = DiscussionSender;

// One row of the table. Unset optionals in `expected` mean the screen must leave that part alone,
// so they are checked as strictly as the set ones.
struct Case {
  const char* name;
  R role;
  DiscussionEvent event;
  DiscussionDecision expected;
};

// These mirror the implementation's per-role looks: a parent's closed discussion sets forbid mode
// and hides the bar, while a teacher's only hides the forbid button. Designated initializers must
// follow the field order of DiscussionDecision (forbidMode, barHidden, forbidEdit,
// forbidButtonHidden, modelToStore, checkAsParent).
DiscussionDecision parentLook(bool closed) { return {.forbidMode = closed, .barHidden = closed}; }
DiscussionDecision teacherLook(bool closed) { return {.forbidButtonHidden = closed}; }

TEST(DiscussionControlTest, DecisionTable) {
  // Events are brace-initialised by position as kind, stored model, sender. Push rows therefore
  // pass a 0 stored model only to reach the sender, and server and acknowledgement rows keep the
  // default Unknown sender, which those kinds ignore.
  const Case cases[] = {
      // Opening: the stored look at once, and the server asked every time.
      {"parent opens closed",
       R::Parent,
       {K::Opening, 1},
       {.forbidMode = true, .barHidden = true, .checkAsParent = true}},
      {"parent opens open", R::Parent, {K::Opening, 0}, {.checkAsParent = true}},
      {"teacher opens closed",
       R::ChargeTeacher,
       {K::Opening, 1},
       {.forbidButtonHidden = true, .checkAsParent = false}},
      {"teacher opens open", R::ChargeTeacher, {K::Opening, 0}, {.checkAsParent = false}},
      {"other opens closed", R::Other, {K::Opening, 1}, {}},
      // The server's answer: 1 closes, 0 opens (a missed opening message is mended), failure
      // changes nothing.
      {"parent server closed",
       R::Parent,
       {K::ServerClosed},
       {.forbidMode = true, .barHidden = true, .modelToStore = 1}},
      {"parent server open",
       R::Parent,
       {K::ServerOpen},
       {.forbidMode = false, .barHidden = false, .modelToStore = 0}},
      {"teacher server closed",
       R::ChargeTeacher,
       {K::ServerClosed},
       {.forbidMode = true, .forbidButtonHidden = true, .modelToStore = 1}},
      {"teacher server open",
       R::ChargeTeacher,
       {K::ServerOpen},
       {.forbidMode = false, .forbidButtonHidden = false, .modelToStore = 0}},
      {"parent server failed", R::Parent, {K::ServerFailed}, {}},
      {"teacher server failed", R::ChargeTeacher, {K::ServerFailed}, {}},
      {"other server closed", R::Other, {K::ServerClosed}, {}},
      // Pushes: a known teacher switches, a known non-teacher does nothing, an unknown sender
      // makes the screen ask.
      {"parent push close teacher",
       R::Parent,
       {K::PushedClose, 0, S::Teacher},
       {.forbidMode = true, .barHidden = true, .forbidEdit = true}},
      {"parent push open teacher", R::Parent, {K::PushedOpen, 0, S::Teacher}, parentLook(false)},
      {"teacher push close teacher",
       R::ChargeTeacher,
       {K::PushedClose, 0, S::Teacher},
       teacherLook(true)},
      {"teacher push open teacher",
       R::ChargeTeacher,
       {K::PushedOpen, 0, S::Teacher},
       teacherLook(false)},
      {"parent push close parent", R::Parent, {K::PushedClose, 0, S::NonTeacher}, {}},
      {"teacher push open parent", R::ChargeTeacher, {K::PushedOpen, 0, S::NonTeacher}, {}},
      {"parent push close unknown",
       R::Parent,
       {K::PushedClose, 0, S::Unknown},
       {.checkAsParent = true}},
      {"teacher push open unknown",
       R::ChargeTeacher,
       {K::PushedOpen, 0, S::Unknown},
       {.checkAsParent = false}},
      {"other push close teacher", R::Other, {K::PushedClose, 0, S::Teacher}, {}},
      // Acknowledgements of one's own switch.
      {"teacher ack close",
       R::ChargeTeacher,
       {K::AckedClose},
       {.forbidButtonHidden = true, .modelToStore = 1}},
      {"teacher ack open",
       R::ChargeTeacher,
       {K::AckedOpen},
       {.forbidButtonHidden = false, .modelToStore = 0}},
      {"parent ack close", R::Parent, {K::AckedClose}, {}},
      {"other ack open", R::Other, {K::AckedOpen}, {}},
  };
  // EXPECT rather than ASSERT, so every failing row is reported in a single run instead of
  // stopping at the first.
  for (const auto& c : cases) {
    EXPECT_EQ(decideDiscussion(c.role, c.event), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace ql
