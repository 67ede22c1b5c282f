#pragma once
// Connects the message client to the app's hooks at start-up: the user record's calls into the
// manager (bind, unbind, disconnect, kick flag) and the user-cache fill it needs.
namespace ql {

void installMsgClientHooks();

}  // namespace ql
