/*
 * Saves pictures as numbered PNG files in the sandbox's album folder and reports each outcome on
 * the main loop.
 */
#include "platform/media/PhotoAlbum.h"

#include <fmt/format.h>

#include "platform/loop/MainLoop.h"
#include "platform/sandbox/Sandbox.h"

namespace ql::platform {

PhotoAlbum& PhotoAlbum::shared() {
  static PhotoAlbum a;
  return a;
}

std::filesystem::path PhotoAlbum::folder() const {
  return Sandbox::current().root() / "Media" / "DCIM";
}

void PhotoAlbum::writeImage(const ui::Image& image, Completion completion) {
  // Every call counts, including ones that fail or are refused.
  ++attempts_;
  bool ok = false;
  std::string error;
  if (failing_) {
    error = "the album refused the picture";
  } else if (auto png = image.pngData(); !png) {
    error = "the picture could not be encoded";
  } else {
    std::error_code ec;
    std::filesystem::create_directories(folder(), ec);
    // Numbered from pictures saved so far, so after two saves the next is IMG_0003.PNG; failed
    // writes take no number.
    auto path = folder() / fmt::format("IMG_{:04}.PNG", saved_.size() + 1);
    ok = writeFileAtomically(path, *png);
    if (ok)
      saved_.push_back(path);
    else
      error = "the picture could not be written";
  }
  if (completion) dispatchMain([completion, ok, error] { completion(ok, error); });
}

}  // namespace ql::platform
