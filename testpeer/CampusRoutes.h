#pragma once
// The activity works' record and file routes (signed over the account id alone; the upload's
// parts are kept in the log) and the portal's campus column index and the exam-result page.
namespace ql::peer {

class HttpServer;

void installCampusRoutes(HttpServer& app);

inline constexpr const char* kCampusIndexPage = "/qmr/column/index4App.htm";
inline constexpr const char* kExamResultPage = "/zhongkao/exam_3G/index.jsp";

}  // namespace ql::peer
