// The demo's long-connection step, started as the home page starts it once the user is logged in:
// the message client (its hooks wired by the launch) logged in to the peer's message server, a
// class-group message pushed by the peer (stored, acknowledged, the group refreshed), and one text
// sent and acknowledged. Each step waits on the real connection and fails with a line saying what
// is missing.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "app/Commands.h"
#include "foundation/SecurityUtils.h"
#include "foundation/TavuAppUtils.h"
#include "msgclient/ChatMng.h"
#include "msgclient/MsgClientMng.h"
#include "msgclient/MsgNotice.h"
#include "msgclient/proto/MsgKinds.h"
#include "platform/notify/NotificationCenter.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailDao.h"
#include "store/MsgGroupDao.h"
#include "testpeer/ChatWire.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

constexpr auto kStepLimit = std::chrono::seconds(5);
// Another teacher of the class writes to the class group.
const std::string kPushedId = "d3010100000000000000000000000001";
const std::string kPushedText = "明天上午九点开家长会";
const std::string kSentText = "收到，准时参加";

// The notices of one name, as they come.
class NoticeLog {
 public:
  explicit NoticeLog(const char* name)
      : token_(platform::NotificationCenter::defaultCenter().addObserver(
            name, [this](const platform::Notification& n) {
              const MsgNotice* p = MsgNotice::from(n.object);
              notices_.push_back(p ? *p : MsgNotice{});
            })) {}
  bool empty() const { return notices_.empty(); }
  const MsgNotice& first() const { return notices_.front(); }

 private:
  std::vector<MsgNotice> notices_;
  platform::ObserverToken token_;
};

std::string value(const MsgNotice& n, const char* key) {
  auto it = n.values.find(key);
  if (it == n.values.end()) return "-";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

bool wait(const std::function<bool()>& done) { return waitFor(done, kStepLimit); }

bool fail(std::ostream& out, const std::string& what) { return stepFailed(out, "message", what); }

bool run(peer::Peer& service, std::ostream& out) {
  auto user = LoginedUser::getLoginedUser();
  if (!user || !user->accountId) return fail(out, "no logged-in user");
  const std::string me = *user->accountId;
  const Json& group = service.school().data().at("groups").at(0);
  const std::string groupId = group.value("groupId", "");
  std::vector<std::string> members;
  for (const auto& m : group.at("members")) members.push_back(m.get<std::string>());
  // The server knows the class group, so the client's request for its members gets an answer.
  service.msg().chat().putGroup({groupId, group.value("groupName", ""), "", members});

  NoticeLog logins(kLoginRespNotification);
  NoticeLog incoming("MsgToClientPDU_NOTICE");
  NoticeLog acks("MsgFromClientRespPDU_NOTICE");

  out << "\n== message server: long connection ==\n";
  auto& mng = MsgClientMng::sharedMsgClientMng();
  // The home page may already have logged in; this step's own login is the next ready message.
  const size_t ready = service.msg().readyCount();
  if (!mng.initByUserName(me, SecurityUtils::md5HexDigest(me)))
    return fail(out, "cannot connect to the message server");
  if (!wait([&] { return !logins.empty(); })) return fail(out, "no login notice");
  out << "login notice: return=" << value(logins.first(), "return")
      << " message=" << value(logins.first(), "message") << "\n";
  if (value(logins.first(), "return") != "0") return fail(out, "login refused");
  if (!wait([&] { return service.msg().readyCount() > ready; }))
    return fail(out, "the server saw no ready message");

  peer::PushedMessage push;
  push.fromAccountId = peer::kLiId;
  push.toType = peer::kToGroup;
  push.groupId = groupId;
  push.memberHash = peer::memberHash(members);
  push.content = kPushedText;
  push.sendTimeMs = 1'773'100'800'000;
  push.msgId = kPushedId;
  push.toAccountId = me;
  service.msg().push(push);
  if (!wait([&] { return !incoming.empty() && service.msg().chat().acks().size() == 1; }))
    return fail(out, "the pushed message was not announced and acknowledged");
  auto stored = MsgDetailDao::getMsgById(kPushedId);
  if (!stored || stored->content != kPushedText)
    return fail(out, "the pushed message is not stored");
  out << "pushed to " << group.value("groupName", "") << ": stored \"" << *stored->content
      << "\" from " << stored->fromAccountId.value_or("-") << "\n";
  const auto ack = service.msg().chat().acks().front();
  out << "server got the acknowledgement: " << (ack.msgId == kPushedId ? "yes" : "no") << "\n";
  if (ack.msgId != kPushedId) return fail(out, "wrong message acknowledged");
  if (!wait([&] { return MsgGroupDao::hasGroupById(groupId); }))
    return fail(out, "the class group was not refreshed");
  out << "group refreshed: " << MsgGroupDao::getGroupById(groupId)->name.value_or("-") << "\n";

  MsgDetailItem mine;
  mine.uuid = TavuAppUtils::getUUID();
  mine.accountId = me;
  mine.fromAccountId = me;
  mine.toType = peer::kToGroup;
  mine.toId = groupId;
  mine.msgType = MsgType::kText;
  mine.realContentData = kSentText;
  mine.content = kSentText;
  mine.isOut = true;
  mine.sentStatus = SentStatus::kSending;
  if (!ChatMng::sendMsg(mine, mine.uuid)) return fail(out, "the text could not be sent");
  out << "sent \"" << kSentText << "\": sentStatus "
      << MsgDetailDao::getMsgById(mine.uuid)->sentStatus << "\n";
  if (!wait([&] { return !acks.empty(); })) return fail(out, "no acknowledgement notice");
  out << "acknowledgement notice: success=" << value(acks.first(), "success")
      << " matches=" << (value(acks.first(), "key_retmatchid") == *mine.uuid ? "yes" : "no")
      << "\n";
  const auto sent = MsgDetailDao::getMsgById(mine.uuid);
  if (!sent || sent->sentStatus != SentStatus::kSent) return fail(out, "the record is not sent");
  out << "record sentStatus now " << sent->sentStatus << "\n";
  const auto received = service.msg().chat().messages();
  if (received.size() != 1 || received[0].content != kSentText)
    return fail(out, "the server did not receive the text");
  out << "server received \"" << received[0].content << "\" for " << received[0].toId << "\n";
  return true;
}

}  // namespace

int demoMessages(peer::Peer& service, std::ostream& out) {
  const bool ok = run(service, out);
  // Closed before the peer and the store go away.
  MsgClientMng::sharedMsgClientMng().disConnect();
  return ok ? 0 : 1;
}

}  // namespace ql::app
