#include "album/ClassAlbumUtils.h"

#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <map>
#include <utility>
#include <vector>

#include "album/ClassAlbumTask.h"
#include "foundation/FileUtil.h"
#include "foundation/HttpRequest.h"
#include "foundation/StringUtils.h"
#include "foundation/Validators.h"
#include "media/ImageUtil.h"
#include "platform/log/Log.h"
#include "platform/sandbox/Sandbox.h"

namespace ql {
namespace {

namespace fs = std::filesystem;
using Photos = ClassAlbumUtils::Photos;

Photos failed() {
  Photos out;
  out.status = Photos::Status::Failed;
  return out;
}

bool save(const ui::ImagePtr& image, const std::string& relativePath, double quality) {
  return image && FileUtil::saveImage(*image, FileUtil::getFullRootDir(relativePath), quality);
}

// The uuids whose upload this process has under way, each with the completions of the calls
// that came while it ran: they hear its result when it ends.
std::map<std::string, std::vector<ClassAlbumUtils::Completion>>& uploading() {
  static std::map<std::string, std::vector<ClassAlbumUtils::Completion>> uuids;
  return uuids;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string lastComponent(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

ui::ImagePtr readPicture(const std::optional<fs::path>& file) {
  if (!file) return nullptr;
  auto bytes = platform::readFile(*file);
  if (!bytes) return nullptr;
  return ui::Image::decode(*bytes).image;
}

}  // namespace

// `pics` is stored text: a path is read only when it names a regular file inside
// "<userId>/upload" of the entry's own user, written plainly (one leading "/" allowed, as the
// video recorder writes it). So an upload can never carry the user record, the keychain or
// another user's pictures.
std::optional<fs::path> ClassAlbumUtils::confinedFile(const ClassAlbumItem& entry,
                                                      const std::string& path) {
  const std::string relative = path.starts_with("/") ? path.substr(1) : path;
  const std::string user = entry.userId.value_or("");
  auto names = FileUtil::plainComponents(relative);
  if (!FileUtil::isPlainName(user) || !names || names->size() < 3 || (*names)[0] != user ||
      (*names)[1] != "upload") {
    return std::nullopt;
  }
  std::string inner;
  for (size_t i = 2; i < names->size(); ++i) inner += (inner.empty() ? "" : "/") + (*names)[i];
  FileUtil::Confinement rules;
  rules.root = FileUtil::documents();
  auto file = FileUtil::resolveConfinedPath(FileUtil::documents() / user / "upload", inner, rules);
  std::error_code ec;
  if (!file || !fs::is_regular_file(fs::symlink_status(*file, ec))) return std::nullopt;
  return file;
}

Photos ClassAlbumUtils::getClassAlbumPhotos(const std::string& userId,
                                            const std::vector<ui::ImagePtr>& images) {
  if (images.empty()) return Photos{};
  auto base = FileUtil::getCacheDir(userId, "upload");
  if (!base) {
    QL_LOGE("album photos: the user id is not one plain name, nothing written");
    return failed();
  }
  const bool single = images.size() == 1;
  std::string folder = *base;
  std::optional<std::string> firstFolder;  // holds every folder this call makes
  // A path in "pics" that names no file would later be uploaded incomplete and shown as sent:
  // any failed write removes what this call made and refuses the entry.
  auto fail = [&firstFolder] {
    if (firstFolder) FileUtil::deleteFile(*firstFolder);
    QL_LOGE("album photos: a file could not be written, nothing kept");
    return failed();
  };
  Photos out;
  out.status = Photos::Status::Written;
  ui::Size smallSize;
  for (const auto& image : images) {
    folder += "/" + FileUtil::getRandomString();
    const std::string name = FileUtil::getRandomString();
    if (!FileUtil::mkdirs(folder)) return fail();
    if (!firstFolder) firstFolder = folder;
    if (!image ||
        !save(ImageUtil::compress(image, kBigWidth), folder + "/" + name + ".jpg", kBigQuality)) {
      return fail();
    }
    ui::ImagePtr small = single ? ImageUtil::compress(image, kSmallBox, kSmallBox)
                                : ImageUtil::cutImage(image, kSmallSquare);
    const std::string smallPath = folder + "/" + name + ClassAlbumTask::kSmallSuffix;
    if (!save(small, smallPath, kSmallQuality)) return fail();
    if (single) smallSize = small->size();
    if (!out.pics.empty()) out.pics += ',';
    out.pics += smallPath;
  }
  if (single && (smallSize.width != 0 || smallSize.height != 0)) {
    out.picsTip =
        fmt::format("{},{}", static_cast<int>(smallSize.width), static_cast<int>(smallSize.height));
  }
  return out;
}

Json ClassAlbumUtils::getClassAlbumVideo(const Json&, const std::string&) { return Json::object(); }

bool ClassAlbumUtils::isUploading(const std::string& uuid) { return uploading().count(uuid) > 0; }

void ClassAlbumUtils::uploadClassAlbumFiles(const ClassAlbumItem& entry, Completion completion) {
  const std::string uuid = entry.uuid.value_or("");
  if (auto running = uploading().find(uuid); running != uploading().end()) {
    QL_LOGD("album upload of {} is already under way, not started again", uuid);
    running->second.push_back(std::move(completion));
    return;
  }
  auto nothingToSend = [&](const char* why) {
    QL_LOGD("album upload of {}: {}, nothing sent", uuid, why);
    if (completion) completion(false, std::nullopt);
  };
  if (uuid.empty() || Validators::isEmpty(entry.classId)) {
    return nothingToSend("no uuid or class id");
  }

  std::vector<UploadFile> files;
  std::vector<std::string> names;
  auto addPicture = [&](const std::string& path) {
    auto picture = readPicture(confinedFile(entry, path));
    if (!picture) return false;
    files.push_back(UploadFile::image(picture));
    names.push_back(lastComponent(path));
    return true;
  };
  for (const auto& path :
       StringUtils::split(entry.pics, ",").value_or(std::vector<std::string>{})) {
    if (path.empty()) continue;
    if (!confinedFile(entry, path)) {
      QL_LOGE("album upload of {}: a path outside the user's upload folder is left out", uuid);
      continue;
    }
    const bool cover = addPicture(path);
    if (entry.type == 1) {
      // The big picture sits beside its small one; a path without the small suffix names no
      // second file.
      const std::string big = replaceAll(path, ClassAlbumTask::kSmallSuffix, ".jpg");
      if (!cover) QL_LOGD("album upload of {}: a small picture cannot be read", uuid);
      if (big != path && !addPicture(big)) {
        QL_LOGD("album upload of {}: a big picture cannot be read", uuid);
      }
    } else if (entry.type == 2 && path.find(".mp4") != std::string::npos) {
      auto file = confinedFile(entry, path);
      auto bytes = file ? platform::readFile(*file) : std::nullopt;
      if (bytes) {
        files.push_back(UploadFile::bytes(std::move(*bytes)));
        names.push_back(lastComponent(path));
      } else {
        QL_LOGD("album upload of {}: the video cannot be read", uuid);
      }
    } else if (!cover) {
      QL_LOGD("album upload of {}: a picture cannot be read", uuid);
    }
  }
  if (files.empty()) return nothingToSend("no readable file");

  uploading()[uuid].push_back(std::move(completion));
  std::make_shared<ClassAlbumTask>()->uploadClassAlbum(
      std::move(files), names, entry.classId, entry.type, entry.uuid, entry.picsTip,
      [uuid](bool ok, std::optional<Json> reply) {
        auto node = uploading().extract(uuid);
        if (node.empty()) return;
        // Taken out first: a completion may start the next upload of the same entry.
        for (auto& waiting : node.mapped()) {
          if (waiting) waiting(ok, reply);
        }
      });
}

}  // namespace ql
