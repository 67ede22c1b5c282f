#pragma once
// For benchmarks whose baseline is a child process (Debian's ffmpeg) doing the same work file to
// file: a work folder removed at exit, wall-clock tallies of both sides, and the ratio
// ours / baseline printed when the program ends.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>

namespace ql::bench {

class ChildBaseline {
 public:
  // `name` names the work folder; `label` starts the printed ratio line.
  ChildBaseline(const std::string& name, std::string label) : label_(std::move(label)) {
    dir_ = std::filesystem::temp_directory_path() /
           ("ql_" + name + "_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  ~ChildBaseline() {
    if (ours_.runs && theirs_.runs)
      std::cout << label_ << ": " << ours_.mean() / theirs_.mean() << " (goal <= 1.0)\n";
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& dir() const { return dir_; }

  // Runs one side once, adds its wall time to that side's tally; returns the seconds and sets
  // `result` to what the work returned.
  template <class Work>
  double ours(Work&& work, bool& result) {
    return timed(ours_, std::forward<Work>(work), result);
  }
  template <class Work>
  double baseline(Work&& work, bool& result) {
    return timed(theirs_, std::forward<Work>(work), result);
  }

 private:
  struct Tally {
    double seconds = 0;
    int runs = 0;
    double mean() const { return seconds / runs; }
  };
  template <class Work>
  static double timed(Tally& t, Work&& work, bool& result) {
    auto start = std::chrono::steady_clock::now();
    result = work();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.seconds += s;
    ++t.runs;
    return s;
  }
  std::filesystem::path dir_;
  std::string label_;
  Tally ours_, theirs_;
};

}  // namespace ql::bench
