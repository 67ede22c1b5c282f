/*
 * Resolves and checks paths under the sandbox documents folder D, and handles the files there:
 * folder creation, existence, deletion, sizes, picture view sizes and video length. Paths built
 * from outside text go through resolveConfinedPath. It splits the text by hand, canonicalises the
 * folder and the parent chain, and leaves the last component unresolved. deleteConfinedPath then
 * removes only what the Confinement rules allow by kind.
 */
#include "foundation/FileUtil.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "foundation/SecurityUtils.h"
#include "foundation/StringUtils.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "platform/media/MediaAsset.h"
#include "platform/sandbox/Sandbox.h"

namespace ql {
namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Compares whole components, not text. Child "/a/bc" is not inside folder "/a/b" because "bc"
// differs from "b". A child shorter than the folder runs out first and is refused.
bool isInside(const fs::path& child, const fs::path& folder) {
  auto c = child.begin(), f = folder.begin();
  for (; f != folder.end(); ++f, ++c) {
    if (c == child.end() || *c != *f) return false;
  }
  return true;
}

// A link counts whatever kind was asked for, so it can be removed itself. A missing path has a
// not-found status and is refused, so deleting nothing reports false.
bool removable(fs::file_status status, FileUtil::Entry entry) {
  if (fs::is_symlink(status)) return true;
  switch (entry) {
    case FileUtil::Entry::File:
      return fs::is_regular_file(status);
    case FileUtil::Entry::Folder:
      return fs::is_directory(status);
    case FileUtil::Entry::Any:
      break;
  }
  return fs::exists(status);
}

bool removeTree(const fs::path& path, FileUtil::Entry entry) {
  std::error_code ec;
  if (!removable(fs::symlink_status(path, ec), entry)) return false;
  fs::remove_all(path, ec);  // does not follow links
  if (ec) return false;
  // Success means nothing remains at the path, checked again without following links.
  return !fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

fs::path FileUtil::documents() { return platform::Sandbox::current().documents(); }

bool FileUtil::isPlainName(const std::string& name) {
  // The NUL is in the search set because the string is built with an explicit length; a plain
  // literal would stop before it.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

std::optional<std::vector<std::string>> FileUtil::plainComponents(const std::string& relativePath) {
  if (relativePath.empty() || relativePath.front() == '/') return std::nullopt;
  if (relativePath.find(':') != std::string::npos) return std::nullopt;
  std::vector<std::string> names;
  size_t start = 0;
  for (;;) {
    size_t slash = relativePath.find('/', start);
    // When no slash is left, npos minus start still takes the rest of the text. An empty piece
    // from "//" or a trailing "/" then fails isPlainName.
    std::string name = relativePath.substr(start, slash - start);
    if (!isPlainName(name)) return std::nullopt;  // also refuses a NUL
    names.push_back(std::move(name));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return names;
}

std::optional<fs::path> FileUtil::resolveConfinedPath(const fs::path& folder,
                                                      const std::string& relativePath,
                                                      const Confinement& rules) {
  const auto& allowedExtensions = rules.allowedExtensions;
  if (relativePath.empty() || relativePath.front() == '/' ||
      relativePath.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  std::vector<std::string> components;
  size_t start = 0;
  // Running up to size inclusive lets a trailing "/" yield one last empty component. That
  // component is then dropped, like ".", so "x/./a.JPG" becomes x and a.JPG.
  while (start <= relativePath.size()) {
    size_t slash = relativePath.find('/', start);
    if (slash == std::string::npos) slash = relativePath.size();
    std::string component = relativePath.substr(start, slash - start);
    if (component == "..") return std::nullopt;
    if (!component.empty() && component != ".") components.push_back(component);
    start = slash + 1;
  }
  if (components.empty()) return std::nullopt;  // the folder itself
  if (!allowedExtensions.empty()) {
    std::string name = lower(components.back());
    bool allowed = std::any_of(
        allowedExtensions.begin(), allowedExtensions.end(), [&](const std::string& ext) {
          std::string e = lower(ext);
          // The name must be longer than the extension, so ".jpg" alone is refused. "a.JPG"
          // matches ".jpg" because both sides are lowered.
          return name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
        });
    if (!allowed) return std::nullopt;
  }
  std::error_code ec;
  fs::path base = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec) return std::nullopt;
  if (!rules.root.empty()) {
    fs::path root = fs::weakly_canonical(fs::absolute(rules.root, ec), ec);
    // The check runs on the canonical folder. A folder reached through a link outside root is
    // refused even though its path text lies under root.
    if (ec || !isInside(base, root)) return std::nullopt;
  }
  fs::path parent = base;
  for (size_t i = 0; i + 1 < components.size(); ++i) parent /= components[i];
  // Resolves links in the existing component of the parent chain: one pointing out of the folder
  // makes the path leave it.
  parent = fs::weakly_canonical(parent, ec);
  if (ec || !isInside(parent, base)) return std::nullopt;
  // The last component is appended unresolved, so a link there is named, and removed, itself.
  return parent / components.back();
}

bool FileUtil::deleteConfinedPath(const fs::path& folder, const std::string& relativePath,
                                  const Confinement& rules) {
  auto path = resolveConfinedPath(folder, relativePath, rules);
  return path && removeTree(*path, rules.entry);
}

std::string FileUtil::getFullRootDir(const std::string& path) {
  return documents().string() + "/" + path;
}

bool FileUtil::mkdirs(const std::string& relativePath) {
  auto path = resolveConfinedPath(documents(), relativePath);
  if (!path) return false;
  std::error_code ec;
  fs::create_directories(*path, ec);
  // Decided by what exists afterwards: a folder that was already there counts as success, and a
  // file at that path counts as failure.
  return fs::is_directory(*path, ec);
}

std::optional<std::string> FileUtil::getCacheDir(const std::string& id, const std::string& type) {
  if (!isPlainName(id) || !isPlainName(type)) return std::nullopt;
  std::string relative = id + "/" + type;
  mkdirs(relative);  // as before: a failure shows later as a missing file
  return relative;
}

bool FileUtil::exists(const std::string& path, bool isAbsolute) {
  std::error_code ec;
  // The relative form is joined as text under D, with no confinement checks.
  fs::path p = isAbsolute ? fs::path(path) : fs::path(getFullRootDir(path));
  return fs::exists(p, ec);
}

bool FileUtil::deleteFile(const std::string& relativePath) {
  return deleteConfinedPath(documents(), relativePath);
}

std::string FileUtil::getRandomString() { return SecurityUtils::uuidCompact(); }

FileUtil::Size FileUtil::getImageViewSize(const std::optional<std::string>& sizeText, int maxSide) {
  const double side = maxSide;
  Size square{side, side};
  auto sides = StringUtils::split(sizeText, ",");
  if (Validators::isEmpty(sizeText) || !sides || sides->size() != 2) return square;
  auto w = static_cast<int32_t>(StringUtils::toInteger((*sides)[0]));
  auto h = static_cast<int32_t>(StringUtils::toInteger((*sides)[1]));
  if (w > h) {
    if (w <= 0) return square;
    double width = std::min<double>(w, side);
    // Example: "400,200" within 120 gives width 120 and height 120*200/400 = 60.
    return {width, width * h / w};
  }
  if (h <= 0) return square;  // nothing sensible to scale by
  double height = std::min<double>(h, side);
  double width = height * w / h;
  // Tall pictures keep at least a third of the side as width. "100,1000" within 120 gives height
  // 120 and width 12, which is raised to 40.
  if (width < side / 3) width = side / 3;
  return {width, height};
}

double FileUtil::getFileSize(const std::string& absolutePath) {
  struct stat st {};
  if (::stat(absolutePath.c_str(), &st) != 0) return -1;
  return static_cast<double>(st.st_size) / 1024.0;
}

double FileUtil::getVideoLength(const std::string& fileUrl) {
  auto asset = platform::MediaAsset::open(fileUrl);
  if (!asset) return 0;
  auto d = asset->duration();
  // A zero timescale yields 0 rather than dividing by zero.
  return d.timescale == 0 ? 0 : static_cast<double>(d.value / d.timescale);
}

}  // namespace ql
