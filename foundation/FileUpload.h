#pragma once
// The picture uploader: one picture or several to the application server (multipart), or one
// picture with its middle size to the cloud storage, as the stored `YunStoreConfig` says (read
// once, when the uploader is made). Pictures are read only from files inside the documents
// folder, turned upright. Every upload completes exactly once. Main loop only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Config.h"
#include "platform/services/CloudUpload.h"
#include "platform/ui/Image.h"

namespace ql {

class FileUpload {
 public:
  using Completion = std::function<void(bool success, std::optional<std::string> text)>;

  FileUpload();

  const YunStoreConfig& config() const { return config_; }
  bool isYunStore() const { return isYunStore_; }
  const std::string& storeType() const { return storeType_; }

  std::shared_ptr<platform::CloudUploadClient> getCloudClient() const;

  // "yyyyMMdd/HH" of now in the device's time zone.
  static std::string getDateDir();
  // "/upload/<dir>/<date dir>/<uuid>/<file name>"; a fresh uuid when none is given.
  static std::string getSaveKey(const std::string& dir, const std::optional<std::string>& uuid,
                                const std::string& fileName);
  // "/upload/<dir>/<date dir>/<uuid>.<extension>"
  static std::string getSaveKeyWithExtension(const std::string& dir, const std::string& extension);
  static std::string getSaveKeyWithExtension(const std::string& dir, const std::string& uuid,
                                             const std::string& extension);

  // The picture of a file given by its path relative to the documents folder, upright; none for
  // a path outside it or a file that is not a picture.
  static ui::ImagePtr getSourceImage(const std::string& link);

  void uploadImage(const ui::ImagePtr& picture, Completion completion);
  void uploadShareImage(const std::string& link, const std::string& dir, Completion completion);
  void uploadShareImages(const std::string& list, const std::string& dir, Completion completion);

  static constexpr const char* kCloudFailedText = "图片上传失败";

 private:
  YunStoreConfig config_;
  bool isYunStore_ = false;
  std::string storeType_ = "0";
};

}  // namespace ql
