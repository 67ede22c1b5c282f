#pragma once
// The application server's routes of who may receive a message and of the shell's feedback: the
// colleague groups, the parents by class, the subjects with their classes, answered from the demo
// school (data/school.json: "colleagueGroups", "classParents", "subjectIds"), and the feedback
// form. Each checks the signature as any route does; tests script replies and faults on them.
namespace ql::peer {

class DemoSchool;
class HttpServer;

void installRecipientRoutes(HttpServer& app, const DemoSchool& school);

}  // namespace ql::peer
