#pragma once
// The app's folders, rooted where the process is told (tests: a fresh temp folder each).
#include <filesystem>
#include <optional>
#include <string>

namespace ql::platform {

namespace fs = std::filesystem;

class Sandbox {
 public:
  static Sandbox& current();

  // Roots the sandbox at `root` and creates its folders.
  void setRoot(const fs::path& root);
  const fs::path& root() const { return root_; }
  // The bundle: the folder that holds the app's read-only resources (pictures, config, data).
  void setBundle(const fs::path& bundle) { bundle_ = bundle; }

  fs::path documents() const { return root_ / "Documents"; }
  fs::path library() const { return root_ / "Library"; }
  fs::path caches() const { return root_ / "Library" / "Caches"; }
  fs::path applicationSupport() const { return root_ / "Library" / "Application Support"; }
  fs::path preferences() const { return root_ / "Library" / "Preferences"; }
  fs::path tmp() const { return root_ / "tmp"; }
  const fs::path& bundle() const { return bundle_; }
  fs::path resource(const std::string& name) const { return bundle_ / name; }
  std::string bundleName() const { return bundleName_; }
  std::string bundleIdentifier() const { return bundleIdentifier_; }

 private:
  Sandbox();
  fs::path root_;
  fs::path bundle_;
  std::string bundleName_ = "青萝学";
  std::string bundleIdentifier_ = "cn.qingluo.client";
};

// Writes `bytes` to `path` through a temp file in the same folder and a rename, so a crash leaves
// either the old file or the new one, never a torn one. `mode` applies from the first byte.
bool writeFileAtomically(const fs::path& path, std::string_view bytes, unsigned mode = 0644);
std::optional<std::string> readFile(const fs::path& path);

}  // namespace ql::platform
