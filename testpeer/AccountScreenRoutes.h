#pragma once
// The application server's routes behind the personal tab and the generic one-shot requests:
// invitations, charge classes, relation, greetings, bonus, group details, banner views, hot
// activities, the share reward, the tutoring signature, the learning-partner chance, the
// business-hall orders (a phone's hall orders, activation, the class-charge teacher's pending
// applications and decisions, kept per peer), the linked accounts with their passwords, and the
// picture uploads (avatar, single picture, class album) with their parts in the log.
namespace ql::peer {
class DemoSchool;
class HttpServer;
void installAccountScreenRoutes(HttpServer& app, const DemoSchool& school);
// The avatar route answers the "_60" picture's address under this folder, with a version query.
inline constexpr const char* kAvatarFolder = "/res/head/";
}  // namespace ql::peer
