#pragma once
// The app's media files under the documents folder D: per-account folders, random names, sizes,
// deletion and the confined-path resolver that every deletion or path built from outside text
// goes through; and saving pictures as JPEG with a size-bounded compression.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ql {

namespace ui {
class Image;
}

class FileUtil {
 public:
  struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
  };

  // D + "/" + path, joined as text (for reading; not normalised).
  static std::string getFullRootDir(const std::string& path);
  // Makes D/<id>/<type> and returns "<id>/<type>"; none unless both are plain names.
  static std::optional<std::string> getCacheDir(const std::string& id, const std::string& type);
  // Creates D/<relativePath> with missing parents; false when refused or not created.
  static bool mkdirs(const std::string& relativePath);
  // A relative path is taken under D.
  static bool exists(const std::string& path, bool isAbsolute);
  // Removes D/<relativePath> (a folder with its contents, a link itself). False when refused,
  // when nothing is there, or when the removal failed.
  static bool deleteFile(const std::string& relativePath);
  // A fresh random name: 32 lower-case hex digits.
  static std::string getRandomString();
  // On-screen size of a picture from its "w,h" text within a square of maxSide.
  static Size getImageViewSize(const std::optional<std::string>& sizeText, int maxSide);
  // Kilobytes (bytes / 1024), or -1 when nothing is at the path.
  static double getFileSize(const std::string& absolutePath);
  // Whole seconds of a local video file (a path or a "file://" URL), read from its header;
  // 0 when it is not a readable local file. Never opens network, pipe or concat addresses.
  static double getVideoLength(const std::string& fileUrl);

  // What a confined deletion may remove. A symbolic link is always removed itself, never
  // followed, whatever the kind.
  enum class Entry { Any, File, Folder };
  struct Confinement {
    // When not empty (".jpg", ".amr", ...), the last component must end in one of them
    // (case-insensitive).
    std::vector<std::string> allowedExtensions;
    // When set, `folder` itself, its links resolved, must lie within `root` (the folder is
    // built from outside names, such as "<D>/<account>/chat").
    std::filesystem::path root;
    // File: only a regular file; Folder: only a folder with its contents.
    Entry entry = Entry::Any;
  };

  // The confined-path resolver. Resolves `relativePath` below `folder` and refuses (none) an
  // empty path, an absolute path, a NUL, any ".." component, a path that names `folder`
  // itself, and one whose parent folders lead out of `folder` through a symbolic link. The
  // last component is not followed, so a link is named itself.
  static std::optional<std::filesystem::path> resolveConfinedPath(
      const std::filesystem::path& folder, const std::string& relativePath,
      const Confinement& rules);
  static std::optional<std::filesystem::path> resolveConfinedPath(
      const std::filesystem::path& folder, const std::string& relativePath,
      const std::vector<std::string>& allowedExtensions = {}) {
    return resolveConfinedPath(folder, relativePath, Confinement{allowedExtensions});
  }
  // Deletes what resolveConfinedPath names, when it is of the kind the rules allow. False when
  // refused, when nothing is there, or when the removal failed.
  static bool deleteConfinedPath(const std::filesystem::path& folder,
                                 const std::string& relativePath, const Confinement& rules);
  static bool deleteConfinedPath(const std::filesystem::path& folder,
                                 const std::string& relativePath,
                                 const std::vector<std::string>& allowedExtensions = {}) {
    return deleteConfinedPath(folder, relativePath, Confinement{allowedExtensions});
  }
  // One path component: not empty, not "." or "..", no "/" and no NUL.
  static bool isPlainName(const std::string& name);
  // The components of a relative path written plainly: not empty, not absolute, no NUL, no ":"
  // (a scheme such as "http://", or a drive) and no empty, "." or ".." component. Otherwise
  // none. For paths read from stored or received text that must name a file exactly.
  static std::optional<std::vector<std::string>> plainComponents(const std::string& relativePath);

  static std::filesystem::path documents();

  // Pictures (FileUtilPictures.cpp).
  // JPEG at the quality (0-1), written atomically to the path exactly as passed; the path, or
  // none when the encoding or the write failed.
  static std::optional<std::string> saveImage(const ui::Image& image, const std::string& path,
                                              double quality);
  // The compressed JPEG written atomically to D/<cachePath>; the data, or none when the path is
  // refused (empty, absolute, a ".." component, a NUL, leading out of D) or nothing was written.
  static std::optional<std::string> saveImage(const ui::Image& image, const std::string& cachePath);
  // JPEG at 0.7, then 0.1 lower while longer than 409600 bytes and the quality is above 0.1.
  static std::optional<std::string> compressImageQuality(const ui::Image& image);
  static constexpr size_t kMaxCompressedBytes = 409600;
};

}  // namespace ql
