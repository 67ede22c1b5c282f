/*
 * Registers the study page's partner and education product routes and the static pages and logos
 * they link to, and pointStudyConfig points the shared configuration at them. The data comes from
 * the demo school's "study" object and the portal's partners, read once at install. Links in that
 * data hold "{base}" and "{other}" placeholders, which withHosts fills on each request from the
 * Host header. The token and extension routes number their answers with counters shared by all
 * requests. The product jump accepts only extensions that start like the ones the extension route
 * issues.
 */
#include "testpeer/StudyRoutes.h"

#include <atomic>
#include <memory>

#include "platform/Json.h"
#include "platform/config/Config.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {
namespace {

// Replaces every occurrence; the next search starts after the inserted value, so a value that
// contains the key is not expanded again.
std::string replaced(std::string text, const std::string& key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos;
       at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
  return text;
}

// "{base}" becomes this server's address and "{other}" the same server under another host name
// (an origin the client does not trust).
Json withHosts(const Json& value, const Request& r) {
  const std::string host = r.header("Host").value_or("127.0.0.1");
  const auto colon = host.rfind(':');
  const std::string port = colon == std::string::npos ? "80" : host.substr(colon + 1);
  std::string text = replaced(value.dump(), "{base}", "http://" + host);
  text = replaced(text, "{other}", "http://localhost:" + port);
  // Substitution works on the dumped text, so a placeholder in any string of the value is replaced
  // before the text is parsed back.
  return Json::parse(text);
}

std::string page(const std::string& title) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head><body><h1>" + title + "</h1></body></html>";
}

}  // namespace

void installStudyRoutes(HttpServer& app, const DemoSchool& school) {
  const Json study = school.data().value("study", Json::object());
  const Json portalPartners = school.data()["portal"].value("partners", Json::array());
  // The portal partners come first, then the study partners, each in stored order.
  Json partners = portalPartners;
  for (const auto& p : study.value("partners", Json::array())) partners.push_back(p);
  app.route("POST", "/extend/getExThirdPartCpList.htm", [partners](const Request& r) {
    return Reply::success({{"exThirdPartCpArray", withHosts(partners, r)}});
  });

  for (const char* path :
       {"/api/getAllQilxId.htm", "/api/getQilxUrl.htm", "/api/getQilxLoginToken.htm",
        "/api/getModuleMiningNum.htm", "/lb/getQilxExtend.htm"}) {
    // These five routes demand a signature, while the product jump below needs none.
    app.setSignature("POST", path, SignatureRule::required());
  }
  const Json groups = study.value("qilxGroups", Json::array());
  app.route("POST", "/api/getAllQilxId.htm", [groups](const Request& r) {
    return Reply::success({{"groupList", withHosts(groups, r)}});
  });
  const Json urls = study.value("qilxUrls", Json::object());
  app.route("POST", "/api/getQilxUrl.htm", [urls](const Request& r) {
    const std::string id = r.param("pgroupId").value_or("");
    // An id missing from "qilxUrls" is refused rather than answered with an empty link.
    if (!urls.contains(id)) return Reply::failure("暂无该产品");
    return Reply::success({{"url", withHosts(urls[id], r)}});
  });
  // Tokens carry characters that must be escaped in a link.
  auto tokens = std::make_shared<std::atomic<int>>(0);
  app.route("POST", "/api/getQilxLoginToken.htm", [tokens](const Request& r) {
    const std::string account = r.param("accountId").value_or("");
    // On the first call, accountId "12345678" gives "L1234+/=&1"; an id shorter than four
    // characters is used whole.
    return Reply::success(
        {{"token", "L" + account.substr(0, 4) + "+/=&" + std::to_string(++*tokens)}});
  });
  const Json counts = study.value("moduleMiningNum", Json::object());
  app.route("POST", "/api/getModuleMiningNum.htm", [counts](const Request& r) {
    const std::string id = r.param("moduleId").value_or("");
    if (!counts.contains(id)) return Reply::failure("无数据");
    return Reply::success({{"moduleMiningNum", counts[id]}});
  });
  auto extensions = std::make_shared<std::atomic<int>>(0);
  app.route("POST", "/lb/getQilxExtend.htm", [extensions](const Request& r) {
    const std::string account = r.param("accountId").value_or("");
    // Has the same shape as the tokens: "E", up to four characters of accountId, "-" and a
    // counter, so every issued extension starts with "E".
    return Reply::success(
        {{"extend", "E" + account.substr(0, 4) + "-" + std::to_string(++*extensions)}});
  });
  // The education cloud trusts the id only with an extension the application server issued.
  app.setSignature("POST", kProductJumpPath, SignatureRule::none());
  app.route("POST", kProductJumpPath, [](const Request& r) {
    const std::string extend = r.param("extend").value_or("");
    // Only the "E" prefix is checked, and the refusal is built directly with Reply::json as
    // {"ret":1} rather than with Reply::failure.
    if (extend.rfind("E", 0) != 0) {
      return Reply::json(Json{{"ret", 1}, {"msg", "身份校验失败"}});
    }
    const std::string host = r.header("Host").value_or("127.0.0.1");
    // productId 1 and id 5 give ".../educloud/product/jump1.html?id=5", which is one of the pages
    // served below.
    return Reply::json(Json{
        {"ret", 0},
        {"body",
         {{"url", "http://" + host + "/educloud/product/jump" + r.param("productId").value_or("") +
                      ".html?id=" + r.param("id").value_or("")}}}});
  });

  const std::pair<const char*, const char*> pages[] = {
      {kStudyWebPage, "同步学堂"},
      {kStudyReadingPage, "口语评测"},
      {kClassroomPage, "名师课堂"},
      {"/educloud/product/9001.html", "在线作业"},
      {"/educloud/product/9004.html", "在线答疑"},
      {"/educloud/product/jump1.html", "考点精讲"},
      {"/educloud/product/jump2.html", "名师优课"},
      {"/educloud/onlineHomework/index", "在线作业"},
      {"/educloud/interface/study/index/12", "考点精讲"},
      {"/educloud/interface/study/index/11", "名师优课"},
      {"/educloud/h5/question/index", "在线答疑"},
      {"/educloud/articleInterface/queryListforindex", "辅导资讯"},
      {kIntroLoginPage, "同步学堂"},
      {kIntroWelcomePage, "同步学堂"},
      {kIntroPressPage, "书刊阅读"}};
  for (const auto& [path, title] : pages) {
    app.serveFile(path, page(title), "text/html;charset=UTF-8");
  }
  for (const char* logo : {"/image/tavu2/partners/cp11.png", "/image/tavu2/partners/cp12.png",
                           "/image/tavu2/partners/cp14.png", "/image/qlx/kdjj.png"}) {
    app.serveFile(logo, DemoSchool::dataFile("sample.png"), "image/png");
  }
}

void pointStudyConfig(const std::string& appServerUrl) {
  auto& config = platform::Config::shared();
  config.set("educationPortal", appServerUrl);
  config.set("educationProductJumpUrl", appServerUrl + kProductJumpPath);
  Json intro = config.value("partnerIntro").value_or(Json::object());
  // An existing partnerIntro object is kept, and only the three entries below are overwritten; a
  // value that is not an object is replaced.
  if (!intro.is_object()) intro = Json::object();
  intro["106000"]["loginPage"] = appServerUrl + kIntroLoginPage;
  intro["106000"]["welcomePage"] = appServerUrl + kIntroWelcomePage;
  intro["106003"]["loginPage"] = appServerUrl + kIntroPressPage;
  config.set("partnerIntro", intro);
}

}  // namespace ql::peer
