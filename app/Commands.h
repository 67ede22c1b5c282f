#pragma once
// The `qingluo` commands (demo, peer, client) and the demo's steps. A demo step runs one main road
// of the client against the in-process peer, prints each screen it passes through to the stream it
// is given, waits on real conditions only, and answers 0, or 1 after a line "… step failed: what
// is missing".
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace ql::peer {
class Peer;
}

namespace ql::app {
int runDemo(const std::vector<std::string>& args);
int runPeer(const std::vector<std::string>& args);
int runClient(const std::vector<std::string>& args);
// Prints the app's window as the user sees it, under the heading "== title ==".
void printScreen(std::ostream& out, const std::string& title);
// Runs the main loop until `done` holds or `limit` of real time passed; how a step waits.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit);
// Logs `accountId` in to the peer's message server over the long connection and waits, up to
// `limit`, for that login's ready message. False when it cannot connect or never got ready.
bool loginToMessageServer(peer::Peer& service, const std::string& accountId,
                          std::chrono::milliseconds limit);
// Writes "<step> step failed: <what>" and answers false.
bool stepFailed(std::ostream& out, const std::string& step, const std::string& what);
// Demo steps.
int demoLogin(peer::Peer& service, std::ostream& out);
int demoLaunchStatistics(peer::Peer& service, std::ostream& out);
int demoMessages(peer::Peer& service, std::ostream& out);
int demoTimetable(peer::Peer& service, std::ostream& out);
int demoCompose(peer::Peer& service, std::ostream& out);
int demoAlbum(peer::Peer& service, std::ostream& out);
int demoHallActivation(peer::Peer& service, std::ostream& out);
int demoVideo(peer::Peer& service, std::ostream& out);
int demoLaunch(peer::Peer& service, std::ostream& out);
int demoBackgroundAndKick(peer::Peer& service, std::ostream& out);
int demoPortalData(peer::Peer& service, std::ostream& out);
int demoSubscription(peer::Peer& service, std::ostream& out);
int demoDelivery(peer::Peer& service, std::ostream& out);
int demoRecipients(peer::Peer& service, std::ostream& out);
int demoHomework(peer::Peer& service, std::ostream& out);
int demoParentHub(peer::Peer& service, std::ostream& out);
int demoAlbumRoad(peer::Peer& service, std::ostream& out);
int demoChat(peer::Peer& service, std::ostream& out);
int demoHome(peer::Peer& service, std::ostream& out);
int demoTeacherBoxes(peer::Peer& service, std::ostream& out);
int demoChatRows(peer::Peer& service, std::ostream& out);
int demoHomePages(peer::Peer& service, std::ostream& out);
int demoWebPages(peer::Peer& service, std::ostream& out);
// Records the first-login notice as seen for every demo account, so it stands in no step's way.
void markFirstLoginNoticesSeen(peer::Peer& service);
int demoContacts(peer::Peer& service, std::ostream& out);
int demoColumnPages(peer::Peer& service, std::ostream& out);
int demoAddressList(peer::Peer& service, std::ostream& out);
int demoCampusPages(peer::Peer& service, std::ostream& out);
int demoSharing(peer::Peer& service, std::ostream& out);
int demoHomeBlocks(peer::Peer& service, std::ostream& out);
// Logs in with the demo school's name and password, takes the account the user picks, as the
// login screen does, and lets the main frame build its tabs for that user; a failure is reported
// as a failed `step`.
bool logInDemoAccount(peer::Peer& service, const std::string& accountId, const std::string& step,
                      std::ostream& out);
int demoTiles(peer::Peer& service, std::ostream& out);
int demoColleagueMessages(peer::Peer& service, std::ostream& out);
int demoStudyPage(peer::Peer& service, std::ostream& out);
int demoWorksUpload(peer::Peer& service, std::ostream& out);
int demoActivityTab(peer::Peer& service, std::ostream& out);
int demoStudyTab(peer::Peer& service, std::ostream& out);
}  // namespace ql::app
