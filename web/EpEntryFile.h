#pragma once
// One picture of an activity work waiting for its upload: the file names of its three sizes and
// the pictures themselves (the large one, the 120 and the 292 squares). `videoImage` and `video`
// are part of the record but nothing fills them: the video travels on its own road.
#include <string>

#include "platform/ui/Image.h"

namespace ql {

struct EpEntryFile {
  std::string name, name120, name292;
  ui::ImagePtr image, image120, image292;
  ui::ImagePtr videoImage;
  std::string video;
};

}  // namespace ql
