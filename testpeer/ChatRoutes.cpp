/*
 * Registers one POST route that lists the chat groups of the requesting account. For each group in
 * the demo school's data it collects the member ids, skips groups that do not contain the
 * accountId, and answers the group's id and name. It also gives memberHash over the members in
 * their listed order, and the ids joined by commas.
 */
#include "testpeer/ChatRoutes.h"

#include <string>
#include <vector>

#include "testpeer/ChatWire.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {

void installChatRoutes(HttpServer& app, const DemoSchool& school) {
  const DemoSchool* self = &school;
  app.route("POST", "/api/initSystemGroup.htm", [self](const Request& r) {
    const std::string account = r.param("accountId").value_or("");
    Json groups = Json::array();
    for (const auto& g : self->data()["groups"]) {
      std::string ids;
      std::vector<std::string> members;
      bool member = false;
      for (const auto& m : g["members"]) {
        members.push_back(m.get<std::string>());
        member = member || members.back() == account;
        // Members "a" and "b" give "a,b"; a group with no members could never match and is
        // skipped.
        ids += (ids.empty() ? "" : ",") + members.back();
      }
      if (!member) continue;
      groups.push_back(Json{{"groupId", g.value("groupId", "")},
                            {"groupName", g.value("groupName", "")},
                            {"memberHash", memberHash(members)},
                            {"accountIds", ids}});
    }
    return Reply::success({{"classGroupArray", groups}});
  });
}

}  // namespace ql::peer
