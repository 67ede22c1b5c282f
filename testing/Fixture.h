#pragma once
// The fixture every test program uses: a fresh temp sandbox, the manual clock on the main loop,
// the default device profile in Beijing time, and the configuration back at its defaults.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "platform/loop/MainLoop.h"

namespace ql::test {

// A fresh folder under the system temp folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  platform::MainLoop& loop() { return platform::MainLoop::main(); }
  void advance(double seconds) { loop().advance(seconds); }
  bool runUntil(const std::function<bool()>& predicate,
                std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return loop().runUntil(predicate, limit);
  }
  const std::filesystem::path& sandboxRoot() const { return temp_.path(); }

 private:
  TempDir temp_;
};

}  // namespace ql::test
