#pragma once
// The portal pages that shares point at: the client's download page, the invitation and the
// free-traffic download pages, and the red-packet claim page the red-packet greeting opens.
namespace ql::peer {

class HttpServer;

void installShareRoutes(HttpServer& app);

}  // namespace ql::peer
