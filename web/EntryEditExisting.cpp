// The files of a work being changed: its pictures (three sizes each) and its video, fetched from
// the address the link names when that address is on a trusted origin, each within a size limit.
// A picture counts only when all three of its files arrived, so the lists stay aligned.
#include <fstream>
#include <random>

#include "foundation/FileUtil.h"
#include "foundation/HttpRequest.h"
#include "foundation/SecurityUtils.h"
#include "foundation/Toast.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/sandbox/Sandbox.h"
#include "portal/PortalTicket.h"
#include "web/EntryEditCell.h"
#include "web/EntryEditViewController.h"

namespace ql {
namespace {

// An absolute http(s) address on the configured origins for works files, by default the
// trusted page origins and the resource host.
bool trustedWorkAddress(const std::string& address) {
  if (PortalTicket::isPageOn(address, EntryEditViewController::kFileOriginsKey)) return true;
  const std::string host = platform::Config::shared().string(platform::Config::kResourceHost);
  return !host.empty() && address.rfind(host + "/", 0) == 0;
}

int randomVersion() {
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, 999)(engine);
}

// One file after another, each into the caches folder under a digest name.
struct Fetch : std::enable_shared_from_this<Fetch> {
  std::vector<std::string> addresses;
  std::vector<std::optional<std::filesystem::path>> results;
  int64_t pictureLimit = 0, videoLimit = 0;
  size_t videoIndex = SIZE_MAX;
  std::function<void(Fetch&)> done;

  void next(size_t i) {
    if (i >= addresses.size()) return done(*this);
    const auto folder = platform::Sandbox::current().caches() / "epEntry";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const auto file =
        folder / (SecurityUtils::sha256(addresses[i]) + (i == videoIndex ? ".mp4" : ".jpg"));
    auto self = shared_from_this();
    HttpRequest::sharedHttpRequest().download(
        addresses[i], std::nullopt, file, i == videoIndex ? videoLimit : pictureLimit,
        [self, i, file](bool ok, std::optional<Json>) {
          self->results.push_back(ok ? std::optional(file) : std::nullopt);
          self->next(i + 1);
        });
  }
};

ui::ImagePtr readPicture(const std::optional<std::filesystem::path>& file) {
  if (!file) return nullptr;
  std::ifstream in(*file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ui::Image::decode(bytes).image;
}

}  // namespace

void EntryEditViewController::initFiles4Modify() {
  const bool allowed = (httpPre.rfind("http://", 0) == 0 || httpPre.rfind("https://", 0) == 0) &&
                       trustedWorkAddress(httpPre) && imageCount >= 0 && imageCount <= 20 &&
                       videoCount >= 0 && videoCount <= 1;
  if (!allowed) {
    QL_LOGI("existing work files not fetched: address or counts refused");
    picturesFetchFailed_ = videoFetchFailed_ = true;
    existingFilesLoaded(false);
    return;
  }
  auto fetch = std::make_shared<Fetch>();
  auto& config = platform::Config::shared();
  fetch->pictureLimit = config.integer(kMaxPictureBytesKey, 10 * 1024 * 1024);
  fetch->videoLimit = config.integer(kMaxVideoBytesKey, 200 * 1024 * 1024);
  const int pictures = randomVersion();
  for (int k = 1; k <= imageCount; ++k) {
    const std::string v = "?v=" + std::to_string(pictures);
    for (const char* suffix : {".jpg", "_120.jpg", "_292.jpg"})
      fetch->addresses.push_back(httpPre + "/" + std::to_string(k) + suffix + v);
  }
  if (videoCount > 0) {
    const std::string v = "?v=" + std::to_string(randomVersion());
    thumbnailImgPath_ = httpPre + "/1_mp4.jpg" + v;
    videoPath_ = httpPre + "/1.mp4" + v;
    fetch->videoIndex = fetch->addresses.size();
    fetch->addresses.push_back(videoPath_);
  }
  std::weak_ptr<EntryEditViewController> weak = self<EntryEditViewController>();
  fetch->done = [weak](Fetch& f) {
    auto s = weak.lock();
    if (!s) return;
    bool complete = true;
    for (int k = 0; k < s->imageCount; ++k) {
      auto large = readPicture(f.results[3 * k]);
      auto small = readPicture(f.results[3 * k + 1]);
      auto middle = readPicture(f.results[3 * k + 2]);
      if (!large || !small || !middle) {
        complete = false;
        s->picturesFetchFailed_ = true;
        continue;
      }
      s->photoFilesOri_.push_back(large);
      s->photoFiles_.push_back(large);
      s->photoFiles120_.push_back(small);
      s->photoFiles292_.push_back(middle);
    }
    s->confirmed_.assign(s->photoFiles120_.size(), true);
    if (f.videoIndex < f.results.size()) {
      if (f.results[f.videoIndex]) {
        s->videoURL_ = f.results[f.videoIndex]->string();
      } else {
        complete = false;
        s->videoFetchFailed_ = true;
      }
    }
    s->existingFilesLoaded(complete);
  };
  fetch->next(0);
}

void EntryEditViewController::existingFilesLoaded(bool complete) {
  if (!complete) {
    Toast::makeText("作品文件加载失败");
  }
  setupVideoCell();
  updateCell();
  isFirstLoad_ = false;
  // A row whose files did not come goes back to its empty state, so the user can add them anew.
  if (videoFiles_.empty()) {
    videoCell_.reset();
    reloadRow(2);
  }
  if (photoFiles120_.empty()) {
    pictureCell_.reset();
    reloadRow(3);
  }
}

}  // namespace ql
