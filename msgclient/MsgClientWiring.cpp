/*
 * Fills the app hooks with calls into the shared message-client manager, so code that sees only
 * the hooks can bind or unbind push ids, disconnect and set the kick flag. The user-cache hook
 * runs a new GetUserTask and calls the given callback, when there is one, once the task answers,
 * whatever its result.
 */
#include "msgclient/MsgClientWiring.h"

#include <memory>

#include "foundation/GetUserTask.h"
#include "msgclient/MsgClientMng.h"
#include "store/AppHooks.h"

namespace ql {

void installMsgClientHooks() {
  auto& hooks = AppHooks::shared();
  hooks.bindPushInfo = [] { MsgClientMng::sharedMsgClientMng().bindPushInfo(); };
  hooks.unBindPushInfo = [] { MsgClientMng::sharedMsgClientMng().unBindPushInfo(); };
  hooks.disConnect = [] { MsgClientMng::sharedMsgClientMng().disConnect(); };
  hooks.setKickSelf = [](bool kick) { MsgClientMng::sharedMsgClientMng().setKickSelf(kick); };
  hooks.cacheIfNotExistUser = [](const std::string& ids, std::function<void()> callback) {
    // A task keeps itself alive until its answer, which calls back exactly once.
    std::make_shared<GetUserTask>()->cacheIfNotExistUser(ids, [callback](const TaskResult&) {
      if (callback) callback();
    });
  };
}

}  // namespace ql
