#pragma once
// The homework upload "/message/sendMultiHomework.htm": a teacher's homework to one class, with at
// most a picture (small and "_big" JPEG parts) and a clip (".amr") under the field "fileItems". The
// peer keeps the homework in the sender's and the class parents' message boxes, so their boxes and
// the homework detail show it, and serves its files back under
// "/res/homework/upload/<messageId>" + ".jpg", "_big.jpg" and ".amr". What arrived is in the
// server's request log (query and parts).
namespace ql::peer {

class DemoSchool;
class HttpServer;

// Installed after the message boxes and the parent's routes, through which it delivers.
void installHomeworkRoutes(HttpServer& app, const DemoSchool& school);

}  // namespace ql::peer
