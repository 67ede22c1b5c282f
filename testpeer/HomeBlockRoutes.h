#pragma once
// What the home page's column blocks and their pages talk to: the hot topics page by page, the
// direct-link address, the topic-list and article pages of the portal, and the block pictures on
// the resource host (answering "304 Not Modified" to a matching "If-None-Match").
#include <string>

#include "platform/JsonFwd.h"

namespace ql::peer {

class HttpServer;
class DemoSchool;

// The demo school's 20 hot topics as the page route lists them ("id", "ti", "cpId").
Json demoHotTopics();
void installHomeBlockRoutes(HttpServer& app, const DemoSchool& school);

inline constexpr const char* kDirectUrlPath = "/api/getDirectUrl.htm";
inline constexpr const char* kTopicListPage = "/qmr/app/ztColumnList.htm";
inline constexpr const char* kDirectPage = "/qmr/app/direct.htm";
// The resource host's picture base path and the version tag its pictures carry.
inline constexpr const char* kPictureBase = "/image/tavu2";
inline constexpr const char* kPictureTag = "\"v1\"";

}  // namespace ql::peer
