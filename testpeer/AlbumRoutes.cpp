/*
 * Keeps each class's album in memory and serves it over POST routes. installAlbumRoutes seeds a
 * shared Albums store from album.json and registers each demo entry's files, which are copies of
 * the sample picture or film. Every handler captures the same shared_ptr and locks its mutex
 * before touching it. Entries are JSON objects ordered by their "creationTime" text, which sorts
 * by time because of its fixed "yyyy-MM-dd HH:mm:ss.SSS" form, and dayOf takes its first ten
 * characters as the day. Callers are found by accountId, praise and comment share onReplyList, and
 * uploads add or replace entries and serve their files under the day's folder.
 */
#include "testpeer/AlbumRoutes.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/loop/MainLoop.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {
namespace {

// The albums of every class, shared by the route handlers (which run on server threads).
struct Albums {
  // Guards the three maps and the comment counter; handlers on different server threads must hold
  // it for every access.
  std::mutex mutex;
  std::map<std::string, std::vector<Json>> entries;  // by class id, any order
  std::map<std::string, Json> covers;                // by class id: file names
  std::map<std::string, std::string> owners;         // by class id: "coverOwner"
  // Running total of comments across all classes; it only grows and numbers the comment uuids.
  int comments = 0;
};

// Ids may be stored as numbers or strings. This turns 5 and "5" into the same "5" and turns null
// into "", so comparisons work either way.
std::string text(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump();
}

// std::stoi parses a leading number and throws otherwise. So "3" gives 3, "12x" gives 12, and
// "abc", "" or null give 0.
int number(const Json& v) {
  try {
    return std::stoi(text(v));
  } catch (...) {
    return 0;
  }
}

// A missing or short creationTime yields the whole (possibly empty) text rather than throwing,
// since substr clamps its length.
std::string dayOf(const Json& entry) { return entry.value("creationTime", "").substr(0, 10); }

// The main loop's now as Beijing wall-clock time held as UTC, "yyyy-MM-dd HH:mm:ss.SSS".
std::string nowText() {
  using namespace std::chrono;
  // Adding eight hours and then formatting with gmtime_r prints the UTC+8 wall clock no matter
  // what the host's time zone is. For example, 00:30 UTC prints as 08:30.
  const auto local = platform::MainLoop::main().now() + hours(8);
  const auto millis = duration_cast<milliseconds>(local.time_since_epoch()).count();
  // The milliseconds are split into whole seconds for gmtime_r and the remainder millis % 1000 for
  // the ".SSS" part.
  const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char out[80];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(millis % 1000));
  return out;
}

std::string contentTypeOf(const std::string& name) {
  // Only ".mp4" names count as video; every other name is served as JPEG.
  return name.ends_with(".mp4") ? "video/mp4" : "image/jpeg";
}

void newestFirst(std::vector<Json>& entries) {
  // Comparing the fixed-form time texts orders them newest first, and stable_sort keeps insertion
  // order among equal times.
  std::stable_sort(entries.begin(), entries.end(), [](const Json& a, const Json& b) {
    return a.value("creationTime", "") > b.value("creationTime", "");
  });
}

// Filter codes: 0 all, 2 teachers, 3 parents, -1 the caller's own.
bool passes(const Json& entry, int ownerType, const std::string& callerId) {
  // Code -1 filters by author and codes 2 and 3 by the entry's ownerType; any other code, not only
  // 0, lets every entry through.
  if (ownerType == -1) return text(entry["userId"]) == callerId;
  if (ownerType == 2 || ownerType == 3) return number(entry["ownerType"]) == ownerType;
  return true;
}

// The four counts of one day's entries, as decimal texts.
Json countsOf(const std::vector<Json>& entries, const std::string& day,
              const std::string& callerId) {
  // "self" counts the caller's entries whatever their ownerType, so it overlaps teacher and
  // parent.
  int all = 0, teacher = 0, parent = 0, self = 0;
  for (const auto& e : entries) {
    if (dayOf(e) != day) continue;
    ++all;
    // Each comparison adds 0 or 1 to its count.
    teacher += number(e["ownerType"]) == 2;
    parent += number(e["ownerType"]) == 3;
    self += text(e["userId"]) == callerId;
  }
  return Json{{"all", std::to_string(all)},
              {"teacher", std::to_string(teacher)},
              {"parent", std::to_string(parent)},
              {"self", std::to_string(self)}};
}

// The entry's files under its day's folder of the photo or video base.
void serveEntryFiles(HttpServer& app, const Json& entry, const std::vector<FormPart>& parts) {
  // Type 1 uses the picture base; any other type, including a missing one read as 0, uses the
  // video base.
  const std::string base = number(entry["type"]) == 1 ? kAlbumImagePath : kAlbumVideoPath;
  // A day "yyyy-MM-dd" gives the folder "/album/img/yyyyMMdd/" for pictures.
  const std::string folder = base + std::string("/") + albumDay64(dayOf(entry)) + "/";
  for (const auto& p : parts) app.serveFile(folder + p.filename, p.content, p.contentType);
}

std::vector<FormPart> demoFiles(const Json& entry) {
  std::vector<FormPart> parts;
  std::string content = entry.value("content", "");
  size_t start = 0;
  // The loop runs while start <= size so the name after the last comma is read. "a.jpg,,b.mp4"
  // yields a.jpg and b.mp4, and empty content yields no parts.
  while (start <= content.size()) {
    size_t comma = content.find(',', start);
    if (comma == std::string::npos) comma = content.size();
    const std::string name = content.substr(start, comma - start);
    if (!name.empty()) {
      const bool video = name.ends_with(".mp4");
      // Each part's bytes are the sample file matching its kind, whatever the entry names, and its
      // form field name is empty.
      parts.push_back(FormPart{"", name, contentTypeOf(name),
                               DemoSchool::dataFile(video ? "sample.mp4" : "sample.jpg")});
    }
    start = comma + 1;
  }
  return parts;
}

struct Caller {
  std::string accountId, userId, name;
  int ownerType = 0;
};

// An accountId the school does not know gives nullopt, which the handlers answer as a failure.
std::optional<Caller> callerOf(const DemoSchool& school, const Request& r) {
  const std::string accountId = r.param("accountId").value_or("");
  auto user = school.user(accountId);
  if (!user) return std::nullopt;
  return Caller{accountId, text((*user)["id"]), text((*user)["name"]),
                number((*user)["ownerType"])};
}

Json* findEntry(std::vector<Json>& entries, const std::string& id) {
  for (auto& e : entries) {
    // The id is compared through text, so numeric and string ids match.
    if (text(e["id"]) == id) return &e;
  }
  return nullptr;
}

// Praise and comment: the caller must be the replying user; `change` edits the entry's list
// under `key` while the albums are locked.
using ListChange = std::function<void(Json& list, const Caller& me, const Request& r, Albums& all)>;
Handler onReplyList(const DemoSchool& self, std::shared_ptr<Albums> albums, const char* key,
                    ListChange change) {
  return [self, albums, key, change](const Request& r) {
    auto me = callerOf(self, r);
    // A missing replyUserId never equals the caller's user id, so such requests fail too.
    if (!me || r.param("replyUserId") != me->userId) return Reply::failure("参数错误");
    std::lock_guard lock(albums->mutex);
    // operator[] adds an empty album for an unknown class id, and the lookup then finds no entry.
    Json* entry =
        findEntry(albums->entries[r.param("classId").value_or("")], r.param("topId").value_or(""));
    if (!entry) return Reply::failure("相片不存在");
    Json& list = (*entry)[key];
    // A missing or non-array list is replaced by an empty array, so change can always append or
    // search.
    if (!list.is_array()) list = Json::array();
    change(list, *me, r, *albums);
    return Reply::success();
  };
}

}  // namespace

// Only the digits are kept: "yyyy-MM-dd" becomes "yyyyMMdd", and an empty day becomes "".
std::string albumDay64(const std::string& day) {
  std::string out;
  for (char c : day) {
    if (c >= '0' && c <= '9') out += c;
  }
  return out;
}

void installAlbumRoutes(HttpServer& app, const DemoSchool& school) {
  // The handlers copy the school by value, so they do not depend on the caller's object staying
  // alive.
  const DemoSchool self = school;
  auto albums = std::make_shared<Albums>();
  // The file is parsed without exceptions; unreadable or non-object JSON loads no demo albums.
  Json demo = Json::parse(DemoSchool::dataFile("album.json"), nullptr, false);
  if (demo.is_object()) {
    for (const auto& [classId, album] : demo.items()) {
      for (const auto& entry : album["entries"]) {
        albums->entries[classId].push_back(entry);
        serveEntryFiles(app, entry, demoFiles(entry));
      }
      albums->covers[classId] = album.value("covers", Json::array());
      albums->owners[classId] = album.value("coverOwner", "");
    }
  }
  HttpServer* server = &app;
  // The bases are built from baseUrl on each call, so they follow the server's current address.
  auto bases = [server] {
    return std::pair{server->baseUrl() + kAlbumImagePath, server->baseUrl() + kAlbumVideoPath};
  };

  app.route("POST", "/api/classAlbumList.htm", [self, albums, server, bases](const Request& r) {
    auto me = callerOf(self, r);
    if (!me) return Reply::failure("账号不存在");
    const std::string classId = r.param("classId").value_or("");
    const std::string begin = r.param("beginLoadTime").value_or("");
    // num is at least 1; a missing count means 10, and a non-numeric one becomes 0 and then 1.
    const int num = std::max(1, number(r.param("num").value_or("10")));
    std::lock_guard lock(albums->mutex);
    std::vector<Json> entries;
    for (const auto& e : albums->entries[classId]) {
      // '~' sorts after digits and separators, so begin + "~" takes every time that starts with
      // begin. A bare day as begin therefore includes that whole day, and an empty begin includes
      // all times starting with a digit.
      if (e.value("creationTime", "") <= begin + "~") entries.push_back(e);
    }
    newestFirst(entries);
    Json days = Json::array();
    for (const auto& e : entries) {
      // Sorting puts equal days next to each other, so comparing with the last day listed removes
      // repeats.
      if (days.empty() || days.back() != dayOf(e)) days.push_back(dayOf(e));
    }
    // The first two days come with their newest entries.
    Json dayObjects = Json::array();
    for (size_t i = 0; i < days.size() && i < 2; ++i) {
      const std::string day = days[i].get<std::string>();
      Json object = {{"day", day}, {"day64", albumDay64(day)}, {"photo", Json::array()}};
      for (const auto& e : entries) {
        // Each day object takes at most num of that day's newest entries.
        if (dayOf(e) == day && static_cast<int>(object["photo"].size()) < num) {
          object["photo"].push_back(e);
        }
      }
      // update merges the four count keys into the day object.
      object.update(countsOf(entries, day, me->userId));
      dayObjects.push_back(object);
    }
    // count is checked first so an unknown class does not insert an empty cover list.
    Json covers = albums->covers.count(classId) ? albums->covers[classId] : Json::array();
    if (!days.empty()) {
      const std::string folder =
          std::string(kAlbumImagePath) + "/" + albumDay64(days[0].get<std::string>()) + "/";
      for (const auto& c : covers) {
        // The covers are registered again on each list call, under the newest day's folder, as
        // copies of the sample picture.
        server->serveFile(folder + text(c), DemoSchool::dataFile("sample.jpg"), "image/jpeg");
      }
    }
    auto [img, video] = bases();
    return Reply::success({{"dayArray", days},
                           {"imageCover", covers},
                           {"imgUrl", img},
                           {"videoUrl", video},
                           {"coverOwner", albums->owners[classId]},
                           {"classPhotoArray", dayObjects}});
  });

  app.route("POST", "/api/refreshClassAlbum.htm", [self, albums, bases](const Request& r) {
    auto me = callerOf(self, r);
    if (!me) return Reply::failure("账号不存在");
    const std::string classId = r.param("classId").value_or("");
    const std::string cursor = r.param("lastRefreshTime").value_or("");
    // Only the exact text "true" turns on the next-day mode; a missing value means false.
    const bool nextDay = r.param("loadNextDay") == "true";
    const int ownerType = number(r.param("ownerType").value_or("0"));
    const int num = std::max(1, number(r.param("num").value_or("10")));
    std::lock_guard lock(albums->mutex);
    const auto& all = albums->entries[classId];
    std::vector<Json> older;
    for (const auto& e : all) {
      // Entries must be strictly older than the cursor and pass the owner filter.
      if (e.value("creationTime", "") < cursor && passes(e, ownerType, me->userId)) {
        older.push_back(e);
      }
    }
    newestFirst(older);
    // The next older day that has entries, or the cursor's own day.
    std::string day = nextDay ? (older.empty() ? "" : dayOf(older.front())) : cursor.substr(0, 10);
    Json photos = Json::array();
    for (const auto& e : older) {
      if (dayOf(e) == day && static_cast<int>(photos.size()) < num) photos.push_back(e);
    }
    auto [img, video] = bases();
    Json reply = {
        {"newPhotos", photos}, {"imgUrl", img}, {"videoUrl", video}, {"day64", albumDay64(day)}};
    // The counts cover all of the class's entries for that day, ignoring both the cursor and the
    // owner filter.
    reply.update(countsOf(all, day, me->userId));
    return Reply::success(reply);
  });

  app.route(
      "POST", "/api/praise.htm",
      onReplyList(
          self, albums, "praiseList", [](Json& praises, const Caller& me, const Request&, Albums&) {
            // Praise toggles: a second praise from the same user removes the first.
            auto mine = std::find_if(praises.begin(), praises.end(),
                                     [&](const Json& p) { return text(p["userId"]) == me.userId; });
            if (mine != praises.end()) {
              praises.erase(mine);
            } else {
              praises.push_back(
                  {{"userId", me.userId}, {"name", me.name}, {"creationTime", nowText()}});
            }
          }));

  app.route("POST", "/api/comment.htm",
            onReplyList(self, albums, "commentList",
                        [](Json& comments, const Caller& me, const Request& r, Albums& all) {
                          char uuid[48];
                          // "c1" followed by the counter padded to thirty digits, so the first
                          // comment gets "c1", 29 zeros and "1". onReplyList calls this while
                          // holding the lock, which keeps the counter consistent.
                          std::snprintf(uuid, sizeof uuid, "c1%030d", ++all.comments);
                          comments.push_back({{"uuid", uuid},
                                              {"userId", me.userId},
                                              {"name", me.name},
                                              {"words", r.param("words").value_or("")},
                                              {"creationTime", nowText()}});
                        }));

  app.route("POST", "/extend/deleteClassPhoto.htm", [self, albums](const Request& r) {
    auto me = callerOf(self, r);
    if (!me) return Reply::failure("账号不存在");
    const std::string id = r.param("id").value_or("");
    std::lock_guard lock(albums->mutex);
    // Every class is searched, and only the first entry with the id is removed.
    for (auto& [classId, entries] : albums->entries) {
      auto it = std::find_if(entries.begin(), entries.end(),
                             [&](const Json& e) { return text(e["id"]) == id; });
      if (it == entries.end()) continue;
      // The author, or a teacher, may delete.
      if (text((*it)["userId"]) != me->userId && me->ownerType != 2) {
        return Reply::failure("无权删除");
      }
      entries.erase(it);
      return Reply::success();
    }
    return Reply::failure("相片不存在");
  });

  // Signed over the account id alone. Picture uploads of other screens send neither account id
  // nor signature and get the old answer.
  app.setSignature("POST", "/api/uploadClassAlbum.htm",
                   SignatureRule::over({"accountId"}, SignatureRule::Mode::IfPresent));
  app.route("POST", "/api/uploadClassAlbum.htm", [self, albums, server](const Request& r) {
    std::vector<FormPart> files;
    for (const auto& p : r.parts) {
      if (!p.filename.empty()) files.push_back(p);
    }
    // Only an accountId in the query marks a signed upload; one sent as a form field does not.
    const bool signedUpload = std::any_of(r.query.begin(), r.query.end(),
                                          [](const auto& q) { return q.first == "accountId"; });
    // Unsigned uploads store nothing and always answer the same fixed path.
    if (!signedUpload) return Reply::success({{"message", "/res/upload/1.jpg"}});
    if (r.signature != SignatureOutcome::Accepted) return HttpServer::signatureRefusal();
    auto me = callerOf(self, r);
    if (!me) return Reply::failure("账号不存在");
    const std::string classId = r.param("classId").value_or("");
    const std::string uuid = r.param("uuid").value_or("");
    // A class id, an uuid and at least one named file part are all required.
    if (classId.empty() || uuid.empty() || files.empty()) return Reply::failure("上传失败");
    std::string content;
    // The file names are joined by commas, the same form that demoFiles splits.
    for (const auto& f : files) content += (content.empty() ? "" : ",") + f.filename;
    Json entry = {{"id", uuid},
                  {"userId", me->userId},
                  {"userName", me->name},
                  {"type", number(r.param("type").value_or("1"))},
                  {"ownerType", me->ownerType},
                  {"picTip", r.param("picTip").value_or("")},
                  {"creationTime", nowText()},
                  {"content", content},
                  {"praiseList", Json::array()},
                  {"commentList", Json::array()}};
    {
      std::lock_guard lock(albums->mutex);
      auto& entries = albums->entries[classId];
      // A known uuid replaces the entry in place, keeping its position and dropping its earlier
      // praise and comments.
      if (Json* known = findEntry(entries, uuid)) {
        *known = entry;  // an upload sent again replaces its entry
      } else {
        entries.push_back(entry);
      }
    }
    // The files are registered after the lock is released, under the folder of the entry's type
    // and day.
    serveEntryFiles(*server, entry, files);
    return Reply::success({{"message", "上传成功"}});
  });
}

}  // namespace ql::peer
