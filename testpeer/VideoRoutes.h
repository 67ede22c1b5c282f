#pragma once
// The resource host's films for the video views: one short H.264/AAC film served under a path
// ending ".mp4" and under one ending ".mov", a thumbnail, and a JSON answer standing for a film
// that is not there (an unknown path answers 404 as everywhere).
namespace ql::peer {

class HttpServer;

void installVideoRoutes(HttpServer& app);

inline constexpr const char* kFilmPath = "/res/video/clip.mp4";
inline constexpr const char* kFilmMovPath = "/res/video/clip.mov";
inline constexpr const char* kFilmThumbnailPath = "/res/video/clip.jpg";
inline constexpr const char* kFilmGonePath = "/res/video/gone.mp4";
inline constexpr double kFilmSeconds = 1.0;

}  // namespace ql::peer
