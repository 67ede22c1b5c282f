/*
 * Loads the demo school's JSON data set once into data_ and answers account questions from its
 * "accounts" array. It also registers the application server's default routes and the statistics
 * collector's single reply. install copies the whole object into handlers and registers the login,
 * account, template, banner, push, ticket, page and download routes itself. It then passes the
 * server to each per-screen installer in a fixed order.
 */
#include "testpeer/DemoSchool.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "testpeer/AccountRoutes.h"
#include "testpeer/AccountScreenRoutes.h"
#include "testpeer/AlbumRoutes.h"
#include "testpeer/ComposeRoutes.h"
#include "testpeer/HallRoutes.h"
#include "testpeer/PortalRoutes.h"
#include "testpeer/HttpServer.h"
#include "testpeer/LoginFlowRoutes.h"
#include "testpeer/SubscriptionRoutes.h"
#include "testpeer/HomeworkRoutes.h"
#include "testpeer/MessageBoxRoutes.h"
#include "testpeer/ParentHubRoutes.h"
#include "testpeer/RecipientRoutes.h"
#include "testpeer/ChatRoutes.h"
#include "testpeer/AddressRoutes.h"
#include "testpeer/ContactRoutes.h"
#include "testpeer/TimetableRoutes.h"
#include "testpeer/VideoRoutes.h"
#include "testpeer/TeacherBoxRoutes.h"
#include "testpeer/HomePageRoutes.h"
#include "testpeer/ActivityTabRoutes.h"
#include "testpeer/ColumnPageRoutes.h"
#include "testpeer/CampusRoutes.h"
#include "testpeer/ShareRoutes.h"
#include "testpeer/HomeBlockRoutes.h"
#include "testpeer/StudyRoutes.h"

namespace ql::peer {
namespace {

// Linear search for the first account whose user.accountId matches. The pointer aims into `data`,
// so it is valid only while that Json is unchanged.
const Json* findAccount(const Json& data, const std::string& accountId) {
  for (const auto& a : data["accounts"]) {
    if (a["user"].value("accountId", "") == accountId) return &a;
  }
  return nullptr;
}

Json usersArray(const std::vector<Json>& users) {
  Json out = Json::array();
  for (const auto& u : users) out.push_back(u);
  return out;
}

// Title and heading are both `title`, inserted as is without escaping.
std::string page(const std::string& title) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head><body><h1>" + title + "</h1></body></html>";
}

}  // namespace

std::filesystem::path DemoSchool::dataDir() { return QL_PEER_DATA_DIR; }

// Reads the whole file in binary mode so images and audio keep their bytes. A file that cannot be
// opened gives an empty string rather than an error.
std::string DemoSchool::dataFile(const std::string& name) {
  std::ifstream in(dataDir() / name, std::ios::binary);
  if (!in) return {};
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

DemoSchool::DemoSchool() : DemoSchool(dataDir() / "school.json") {}

DemoSchool::DemoSchool(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("peer: cannot read " + file.string());
  // Parsing with exceptions off yields a discarded value on malformed text. The next check turns
  // that, a non-object, or an object without "accounts" into the same runtime_error.
  data_ = Json::parse(in, nullptr, false);
  if (data_.is_discarded() || !data_.is_object() || !data_.contains("accounts")) {
    throw std::runtime_error("peer: " + file.string() + " is not a school data set");
  }
}

std::optional<Json> DemoSchool::user(const std::string& accountId) const {
  const Json* a = findAccount(data_, accountId);
  if (!a) return std::nullopt;
  return (*a)["user"];
}

// Matches on personId, so the result holds the asked account itself and every other account of the
// same person. An unknown account id gives an empty vector.
std::vector<Json> DemoSchool::sameAccounts(const std::string& accountId) const {
  std::vector<Json> out;
  const Json* me = findAccount(data_, accountId);
  if (!me) return out;
  for (const auto& a : data_["accounts"]) {
    if (a["personId"] == (*me)["personId"]) out.push_back(a["user"]);
  }
  return out;
}

std::vector<Json> DemoSchool::login(const std::string& username, const std::string& auth) const {
  std::vector<Json> out;
  for (const auto& a : data_["accounts"]) {
    if (a["user"].value("username", "") != username) continue;
    // Several accounts may share a user name; each one whose password makes the digest equal to
    // auth is returned. For example, user name "u" with password "p" needs auth = md5Hex("up").
    if (md5Hex(username + a.value("password", "")) == auth) out.push_back(a["user"]);
  }
  return out;
}

std::string DemoSchool::password(const std::string& accountId) const {
  const Json* a = findAccount(data_, accountId);
  return a ? a->value("password", "") : std::string();
}

void DemoSchool::install(HttpServer& app) const {
  // Handlers outlive this call, so the login and same-account routes capture `self`, a full copy
  // including its data. The local `data` is only read while installing.
  const Json data = data_;
  const DemoSchool self = *this;

  // Login by user name and password digest: unsigned GET (the client may also POST it).
  app.setSignature("*", "/api/loginV5.htm", SignatureRule::none());
  app.route("*", "/api/loginV5.htm", [self](const Request& r) {
    auto users = self.login(r.param("username").value_or(""), r.param("auth").value_or(""));
    if (users.empty()) return Reply::failure("用户名或密码错误");
    return Reply::success({{"message", "登录成功"}, {"users", usersArray(users)}});
  });

  app.route("*", "/user/querySameAccountsByAccountId.htm", [self](const Request& r) {
    auto users = self.sameAccounts(r.param("accountId").value_or(""));
    if (users.empty()) return Reply::failure("账号不存在");
    return Reply::success({{"users", usersArray(users)}});
  });

  // Each template path answers the list stored under its kind in data["templates"], fixed at
  // install time.
  const std::pair<const char*, const char*> templates[] = {
      {"/message/getPersonalNoticeTemplateList.htm", "notice"},
      {"/message/getPersonalHomeworkTemplatesList.htm", "homework"},
      {"/message/getPersonalDailyPerfomanceTemplatesList.htm", "dailyPerformance"}};
  for (const auto& [path, kind] : templates) {
    app.reply("*", path, Reply::success({{"objectList", data["templates"][kind]}}));
  }

  // Banners come before blocks in the one columnList. The same two lists later give the portal
  // pages and the column pictures.
  Json columns = Json::array();
  for (const auto& c : data["columns"]["banners"]) columns.push_back(c);
  for (const auto& c : data["columns"]["blocks"]) columns.push_back(c);
  app.setSignature("*", "/column/getAppBannerAndInitPic.htm", SignatureRule::none());
  app.reply("*", "/column/getAppBannerAndInitPic.htm",
            Reply::success({{"columnList", columns}, {"prefix", data["columns"]["prefix"]}}));

  for (const char* path : {"/push/bind.htm", "/push/unBind.htm"}) {
    app.reply("POST", path, Reply::success());
  }

  // The portal's one-time ticket: some callers sign it, some do not.
  app.setSignature("*", "/qmr/api/createTicket.htm", SignatureRule::ifPresent());
  // One counter is shared by every call of this route, so tickets differ. userId "u7" gets "Tu7-1"
  // on the first call and "Tu7-2" on the next. An empty userId is answered with result 0 without
  // counting.
  auto tickets = std::make_shared<std::atomic<int>>(0);
  app.route("*", "/qmr/api/createTicket.htm", [tickets](const Request& r) {
    const std::string user = r.param("userId").value_or("");
    if (user.empty()) return Reply::json(Json{{"result", 0}, {"message", "缺少用户"}});
    return Reply::json(
        Json{{"result", 1}, {"ticket", "T" + user + "-" + std::to_string(++*tickets)}});
  });

  // Pages of the portal and of a partner site, and downloads of the resource host.
  auto pageRoute = [&app](const std::string& path, const std::string& title) {
    app.serveFile(path, page(title), "text/html;charset=UTF-8");
  };
  for (const auto* list : {&data["columns"]["banners"], &data["columns"]["blocks"]}) {
    for (const auto& c : *list) pageRoute(c.value("linkUrl", ""), c.value("title", ""));
  }
  pageRoute("/partner/index.html", "合作伙伴");
  pageRoute("/qmr/jfmall/index.htm", "积分商城");

  // Each download's bytes are read now from the data directory, and an unreadable file gives an
  // empty body.
  auto file = [&app](const std::string& path, const std::string& name, const std::string& type) {
    app.serveFile(path, dataFile(name), type);
  };
  file("/res/sample.jpg", "sample.jpg", "image/jpeg");
  file("/res/sample.png", "sample.png", "image/png");
  file("/res/sample.amr", "sample.amr", "audio/amr");
  file("/res/sample.mp4", "sample.mp4", "video/mp4");
  // Every account's head icon path, whatever it names, is served the sample PNG.
  for (const auto& a : data["accounts"]) {
    const std::string icon = a["user"].value("headIcon", "");
    if (!icon.empty()) file(icon, "sample.png", "image/png");
  }
  // Column pictures live at prefix + picUrl. For example, the default prefix with picUrl "b1.png"
  // gives "/res/columns/b1.png".
  const std::string prefix = data["columns"].value("prefix", "/res/columns/");
  for (const auto* list : {&data["columns"]["banners"], &data["columns"]["blocks"]}) {
    for (const auto& c : *list) file(prefix + c.value("picUrl", ""), "sample.png", "image/png");
  }
  installAccountRoutes(app, *this);
  installLoginFlowRoutes(app, *this);
  installAccountScreenRoutes(app, *this);
  installTimetableRoutes(app, *this);
  installComposeRoutes(app, *this);
  installAlbumRoutes(app, *this);
  installHallRoutes(app, *this);
  installPortalRoutes(app, *this);
  installSubscriptionRoutes(app);
  installMessageBoxRoutes(app, *this);
  installRecipientRoutes(app, *this);
  installParentHubRoutes(app, *this);
  installChatRoutes(app, *this);
  installAddressRoutes(app, *this);
  installContactRoutes(app, *this);

  // A download that is not there: the server answers a JSON text or an HTML page instead.
  app.setSignature("GET", "/res/missing.jpg", SignatureRule::none());
  app.reply("GET", "/res/missing.jpg", Reply::failure("文件不存在"));
  pageRoute("/res/missing.mp4", "404 Not Found");
  installVideoRoutes(app);
  installHomeworkRoutes(app, *this);
  installTeacherBoxRoutes(app, *this);
  installHomePageRoutes(app);
  installColumnPageRoutes(app);
  installCampusRoutes(app);
  installShareRoutes(app);
  installHomeBlockRoutes(app, *this);
  installStudyRoutes(app, *this);
  installActivityTabRoutes(app);
}

// Every collector route is unsigned by default, and the behaviour-log batch is answered with
// result 0.
void DemoSchool::installCollector(HttpServer& collector) {
  collector.setDefaultSignature(SignatureRule::none());
  collector.reply("POST", "/statistic/log/userBehaviorBatch",
                  Reply::json(Json{{"result", 0}, {"desc", "成功"}}));
}

}  // namespace ql::peer
