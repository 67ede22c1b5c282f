#pragma once
// The movie player's notices. The app posts the playback-finished notice when it goes to the
// background, so that every video view stops its player (the album's cells, the photo browser).
namespace ql::platform {

inline constexpr const char* kMoviePlayerPlaybackDidFinishNotification =
    "MPMoviePlayerPlaybackDidFinishNotification";

}  // namespace ql::platform
