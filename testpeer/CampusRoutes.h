#pragma once
#include <string>
#include <vector>

// The activity works' record and file routes (signed over the account id alone; the upload's
// parts are kept in the log) and the portal's campus column index and the exam-result page.
namespace ql::peer {

class HttpServer;

void installCampusRoutes(HttpServer& app);
// Work uploads carrying a file of one of these names answer "success" "0" (none: all succeed).
// HTTP 500, a closed connection or a held reply come from the server's own faults and holds.
void failEpEntryUploadsNamed(HttpServer& app, std::vector<std::string> fileNames);
// The files of an existing work under `folder` (a path on the resource host): "{k}.jpg",
// "{k}_120.jpg", "{k}_292.jpg" for k = 1 ... pictures, and with a film "1_mp4.jpg" and "1.mp4";
// the names in `missing` answer 404. The query ("?v=") is ignored as the server matches paths.
void serveEpEntryWork(HttpServer& app, const std::string& folder, int pictures,
                      const std::string& jpeg, const std::string& mp4,
                      const std::vector<std::string>& missing = {});

inline constexpr const char* kCampusIndexPage = "/qmr/column/index4App.htm";
inline constexpr const char* kExamResultPage = "/zhongkao/exam_3G/index.jsp";
inline constexpr const char* kEpEntryUploadPath = "/act/uploadeEpEntryFile.htm";
inline constexpr const char* kMyEntryListPage = "/qmr/app/myEntryList.htm";

}  // namespace ql::peer
