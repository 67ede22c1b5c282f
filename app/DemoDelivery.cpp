// The demo's delivery step: the message client logged in again, and the peer's message server
// pushing 40 messages (texts, pictures, a few split in fragments) the way a real server keeps them
// until acknowledged, while its fault plan writes noise between them and cuts and joins its writes.
// Every message must end stored once and acknowledged. (Resets and silences need the client's
// 5-second tick and 62-second Act limit, which the tests run on the manual clock.)
#include <fmt/format.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "foundation/SecurityUtils.h"
#include "msgclient/MsgClientMng.h"
#include "msgclient/proto/MsgKinds.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailDao.h"
#include "testpeer/MsgServerDelivery.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

constexpr size_t kPushes = 40;

bool fail(std::ostream& out, const std::string& what) { return stepFailed(out, "delivery", what); }

bool run(peer::Peer& service, std::ostream& out) {
  auto user = LoginedUser::getLoginedUser();
  if (!user || !user->accountId) return fail(out, "no logged-in user");
  const std::string me = *user->accountId;

  peer::FaultPlan plan;
  plan.seed = 48;
  plan.perTenThousand[static_cast<size_t>(peer::PushFault::Noise)] = 1500;
  plan.perTenThousand[static_cast<size_t>(peer::PushFault::Split)] = 1500;
  plan.perTenThousand[static_cast<size_t>(peer::PushFault::Coalesce)] = 1500;
  peer::PushDelivery delivery(service.msg(), plan);

  out << "\n== message server: delivery under noise, split and joined writes ==\n";
  const size_t readyBefore = service.msg().readyCount();
  auto& mng = MsgClientMng::sharedMsgClientMng();
  if (!mng.initByUserName(me, SecurityUtils::md5HexDigest(me)))
    return fail(out, "cannot connect to the message server");
  if (!waitFor([&] { return service.msg().readyCount() > readyBefore; }, std::chrono::seconds(5)))
    return fail(out, "the client did not log in again");

  std::vector<peer::PushedMessage> pushes;
  for (size_t i = 0; i < kPushes; ++i) {
    peer::PushedMessage m;
    m.fromAccountId = peer::kLiId;
    m.msgId = fmt::format("d48{:029d}", i);
    m.toAccountId = me;
    m.sendTimeMs = 1'773'200'000'000 + static_cast<int64_t>(i) * 1000;
    if (i % 8 == 3) {
      m.msgType = MsgType::kImage;
      m.fileFormat = "jpg";
      m.content = std::string(i % 16 == 3 ? 15000 : 800, static_cast<char>(i));
    } else {
      m.content = fmt::format("第{}条通知", i + 1);
    }
    pushes.push_back(std::move(m));
  }
  std::vector<std::string> ids;
  for (const auto& m : pushes) ids.push_back(m.msgId);
  delivery.push(std::move(pushes));
  if (!waitFor([&] { return delivery.allAcknowledged(); }, std::chrono::seconds(10)))
    return fail(out, "not every push was acknowledged");

  size_t stored = 0;
  for (const auto& id : ids) stored += MsgDetailDao::hasMsgById(id);
  const auto c = delivery.counts();
  out << "pushed " << c.queued << ", acknowledged " << c.acknowledged << ", stored " << stored
      << ", lost " << (c.queued - c.acknowledged) << "\n";
  for (auto f : {peer::PushFault::Noise, peer::PushFault::Split, peer::PushFault::Coalesce}) {
    out << peer::faultName(f) << ": " << (c.faults[static_cast<size_t>(f)] > 0 ? "yes" : "no")
        << "\n";
  }
  if (stored != kPushes) return fail(out, "a push is missing from the store");
  return true;
}

}  // namespace

int demoDelivery(peer::Peer& service, std::ostream& out) {
  const bool ok = run(service, out);
  MsgClientMng::sharedMsgClientMng().disConnect();
  return ok ? 0 : 1;
}

}  // namespace ql::app
