// The demo's class-album step for the logged-in teacher: the class's album listed from the peer
// and stored, a new photo entry written to the upload folder, stored and uploaded as one
// multipart request, and today's day refreshed from the server with the new entry in it. Each
// wait is on the real exchange; a failure ends with a line saying what is missing.
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "album/ClassAlbumTask.h"
#include "album/ClassAlbumUtils.h"
#include "app/Commands.h"
#include "foundation/DateUtils.h"
#include "foundation/ServerReply.h"
#include "foundation/TavuAppUtils.h"
#include "platform/loop/MainLoop.h"
#include "store/ClassAlbumDao.h"
#include "store/LoginedUser.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

constexpr auto kStepLimit = std::chrono::seconds(10);

struct Answer {
  bool done = false, ok = false;
  std::optional<Json> reply;
};

ClassAlbumTask::Callback into(Answer& a) {
  return [&a](bool ok, std::optional<Json> reply) {
    a.done = true;
    a.ok = ok;
    a.reply = std::move(reply);
  };
}

bool wait(Answer& a) {
  return platform::MainLoop::main().runUntil([&] { return a.done; }, kStepLimit) &&
         ServerReply::accepted(a.ok, a.reply);
}

int fail(std::ostream& out, const std::string& what) {
  out << "album step failed: " << what << "\n";
  return 1;
}

const char* roleOf(int ownerType) {
  return ownerType == 2 ? "老师" : ownerType == 3 ? "家长" : "学生";
}

// A picture as the camera would give it: 1200 x 900, a soft gradient.
ui::ImagePtr cameraPicture() {
  const int w = 1200, h = 900;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / w);
      p[1] = static_cast<uint8_t>(180);
      p[2] = static_cast<uint8_t>(y * 255 / h);
      p[3] = 255;
    }
  }
  return ui::Image::fromPixels(w, h, std::move(px));
}

}  // namespace

int demoAlbum(peer::Peer&, std::ostream& out) {
  auto user = LoginedUser::getLoginedUser();
  if (!user || !user->classId) return fail(out, "no logged-in user with a class");
  const std::string classId = *user->classId, userId = user->userId.value_or("");
  out << "\n== class album: " << user->className.value_or(classId) << " ==\n";

  Answer list;
  const auto now = DateUtils::getNowDate();
  std::make_shared<ClassAlbumTask>()->classAlbumList(classId, DateUtils::date2StringBySecond(now),
                                                     "true", 10, into(list));
  if (!wait(list)) return fail(out, "no album list");
  std::string days;
  for (const auto& d : (*list.reply)["dayArray"])
    days += (days.empty() ? "" : ", ") + d.get<std::string>();
  out << "days: " << days << "\n";
  for (const auto& day : ClassAlbumTask::convertListReply(*list.reply, classId, userId, {})) {
    for (const auto& e : day.entries) {
      const auto& item = e.item;
      out << "  " << day.day << " " << item.userName.value_or("") << " (" << roleOf(item.ownerType)
          << ") " << (item.type == 1 ? "photos" : "video") << ", " << item.likeCount
          << " praise(s), " << item.commentCount << " comment(s)\n";
      for (const auto& c : item.commentArray.value_or(std::vector<CommentItem>{})) {
        out << "    " << c.replyUserName.value_or("") << ": " << c.words.value_or("") << "\n";
      }
    }
  }

  // A new photo entry: its files, its record, its upload.
  auto photos = ClassAlbumUtils::getClassAlbumPhotos(userId, {cameraPicture()});
  if (photos.status != ClassAlbumUtils::Photos::Status::Written) {
    return fail(out, "the photo files were not written");
  }
  ClassAlbumItem entry;
  entry.uuid = TavuAppUtils::getUUID();
  entry.classId = classId;
  entry.userId = userId;
  entry.userName = user->name;
  entry.type = 1;
  entry.pics = photos.pics;
  entry.picsTip = photos.picsTip;
  entry.creationTime = now;
  entry.status = ClassAlbumItem::kLocal;
  ClassAlbumDao::addClassAlbumItem(entry);
  ClassAlbumDao::updateStatus(userId, entry.uuid, ClassAlbumItem::kUploading);
  out << "new photo entry written: picsTip " << photos.picsTip.value_or("-") << "\n";
  Answer sent;
  ClassAlbumUtils::uploadClassAlbumFiles(entry, into(sent));
  const bool uploaded = wait(sent);
  ClassAlbumDao::updateStatus(userId, entry.uuid,
                              uploaded ? ClassAlbumItem::kOnServer : ClassAlbumItem::kFailed);
  if (!uploaded) return fail(out, "the upload was not accepted");
  out << "uploaded: status " << ClassAlbumDao::findById(entry.uuid)->status << "\n";

  // Today's page asks the server again and finds the entry, known from the store.
  Answer today;
  std::make_shared<ClassAlbumTask>()->getClassAlbum(
      DateUtils::date2StringByDay(now) + " 23:59:59.999", classId, 10, 0, "false", into(today));
  if (!wait(today)) return fail(out, "no refresh of today");
  auto entries = ClassAlbumTask::convertRefreshReply(*today.reply, classId, userId,
                                                     ClassAlbumTask::Reader::DayRefresh);
  bool found = false;
  for (const auto& e : entries) found = found || (e.item.uuid == entry.uuid && !e.isNew);
  if (!found) return fail(out, "today's page lacks the new entry");
  out << "today's page from the server holds the new entry: yes\n";
  return 0;
}

}  // namespace ql::app
