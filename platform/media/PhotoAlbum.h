#pragma once
// The system photo album: pictures written as PNG files into the sandbox's album folder, with the
// outcome told on the main loop. The recording fake is built in: it can be made to fail (as when
// the user refused access to the photos) and lists what was saved.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Image.h"

namespace ql::platform {

class PhotoAlbum {
 public:
  using Completion = std::function<void(bool success, const std::string& error)>;
  static PhotoAlbum& shared();
  // Nothing saved or tried, writes succeeding, as at process start (tests).
  static void reset() { shared() = PhotoAlbum(); }

  // Writes the picture; the completion runs on the main loop after the write.
  void writeImage(const ui::Image& image, Completion completion);
  std::filesystem::path folder() const;
  // The saved pictures in the order they were written.
  const std::vector<std::filesystem::path>& savedPictures() const { return saved_; }

  // The fake's control: every later write fails while set.
  void setFailing(bool failing) { failing_ = failing; }
  size_t attempts() const { return attempts_; }

 private:
  std::vector<std::filesystem::path> saved_;
  bool failing_ = false;
  size_t attempts_ = 0;
};

}  // namespace ql::platform
