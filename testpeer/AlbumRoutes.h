#pragma once
// The application server's class album: one album per class held in the peer's memory (the demo
// class's from data/album.json), answering the list, the refresh of a day or of the next older
// day, praise (a toggle), comment, deletion and the multipart upload of a new entry, whose files
// are served from then on under "<imgUrl or videoUrl>/<day64>/<name>". Creation times of uploads
// come from the main loop's clock as Beijing wall-clock times held as UTC, as the client's are.
#include <string>

namespace ql::peer {

class DemoSchool;
class HttpServer;

void installAlbumRoutes(HttpServer& app, const DemoSchool& school);

// The path parts of the album's file bases: "imgUrl" = server + kAlbumImagePath, and so on.
inline constexpr const char* kAlbumImagePath = "/album/img";
inline constexpr const char* kAlbumVideoPath = "/album/video";
// The day code of a day "yyyy-MM-dd": its digits.
std::string albumDay64(const std::string& day);

}  // namespace ql::peer
