#pragma once
// The app shell's routes: the hot-patch script of version 3.1.2 and its confirmation, the
// portal's traffic-offer page and the versions list on the resource host.
namespace ql::peer {

class HttpServer;

void installShellRoutes(HttpServer& app);

// The demo's patch script: plain language only.
inline constexpr const char* kDemoPatchScript =
    "var patched = ['welcome', 'main'].map(function (s) { return s.length; });\n";

}  // namespace ql::peer
