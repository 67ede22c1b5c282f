#pragma once
// The process-wide registry of the chat's video views that have played, keyed by their sequence;
// the chat screen stops them all when it disappears.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ql {

class MoviePlayView;

class RNMoviePlayViewMng {
 public:
  static RNMoviePlayViewMng& sharedInstance();
  // Registers the view under its sequence unless that sequence is there already.
  void addPlayer(const std::shared_ptr<MoviePlayView>& view);
  // Removes the sequence from the active list.
  void destoryPlayer(const std::string& sequence);
  // Counts the view as active when it is registered and playing, then ends its playback.
  void destoryPlayer(const std::shared_ptr<MoviePlayView>& view, bool showPlay);
  // Stops every registered view with its button shown, and forgets them all.
  void removeAllPlayer();
  size_t getActivePlayerCount() const { return activeArray_.size(); }
  size_t registeredCount() const { return dict_.size(); }
  // Forgets every view without stopping it, as at process start (tests).
  void reset() {
    dict_.clear();
    activeArray_.clear();
  }

 private:
  std::vector<std::pair<std::string, std::shared_ptr<MoviePlayView>>> dict_;
  std::vector<std::string> activeArray_;
};

}  // namespace ql
