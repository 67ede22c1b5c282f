#pragma once
// Who takes a finished short video: the class album screen (a success flag and the pair
// "<cover>,<video>" of paths relative to the documents folder, each beginning with "/") or the
// chat screen (the video's relative and absolute paths). Those screens implement these, so the
// camera includes neither.
#include <string>

namespace ql {

class VideoAlbumReceiver {
 public:
  virtual ~VideoAlbumReceiver() = default;
  virtual void setIsRecordingSuccess(bool success) = 0;
  virtual void setPics4Video(const std::string& pics) = 0;
};

class VideoChatReceiver {
 public:
  virtual ~VideoChatReceiver() = default;
  virtual void sendVideoMsgData(const std::string& relativePath,
                                const std::string& absolutePath) = 0;
};

}  // namespace ql
