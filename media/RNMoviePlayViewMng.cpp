/*
 * Keeps views in insertion order as sequence/view pairs, with a separate list of sequences counted
 * as active. Stopping goes through each view's destory, and removeAllPlayer empties both lists.
 */
#include "media/RNMoviePlayViewMng.h"

#include <algorithm>

#include "media/MoviePlayView.h"

namespace ql {

RNMoviePlayViewMng& RNMoviePlayViewMng::sharedInstance() {
  // Allocated once and never deleted, so the registry stays usable while other statics are
  // destroyed.
  static RNMoviePlayViewMng* instance = new RNMoviePlayViewMng();
  return *instance;
}

void RNMoviePlayViewMng::addPlayer(const std::shared_ptr<MoviePlayView>& view) {
  if (!view) return;
  const std::string& key = view->getSequence();
  auto it = std::find_if(dict_.begin(), dict_.end(), [&](const auto& e) { return e.first == key; });
  // The first registration wins: a later view with the same sequence is ignored.
  if (it == dict_.end()) dict_.emplace_back(key, view);
}

void RNMoviePlayViewMng::destoryPlayer(const std::string& sequence) {
  std::erase(activeArray_, sequence);
}

void RNMoviePlayViewMng::destoryPlayer(const std::shared_ptr<MoviePlayView>& view, bool showPlay) {
  if (!view) return;
  const std::string& key = view->getSequence();
  bool registered =
      std::any_of(dict_.begin(), dict_.end(), [&](const auto& e) { return e.first == key; });
  // A sequence can be pushed more than once; destoryPlayer(sequence) removes every copy through
  // std::erase.
  if (registered && view->isPlaying()) activeArray_.push_back(key);
  view->destory(showPlay);
}

void RNMoviePlayViewMng::removeAllPlayer() {
  if (dict_.empty()) return;
  // A view may call back into the registry while it stops.
  auto views = dict_;
  for (auto& [key, view] : views) view->destory(true);
  dict_.clear();
  activeArray_.clear();
}

}  // namespace ql
