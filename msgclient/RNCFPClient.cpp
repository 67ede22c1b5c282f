/*
 * Keeps one login to the message server alive. delegate() stores the server, name and token and
 * starts a repeating tick; each tick checks how long the current connection has gone without an
 * Act and, while not logged in and with the host reachable, replaces the connection through
 * connect(). When a connection comes up the client writes a LoginPDU on it. onConnectionReceive
 * sends the server's login result and quit to the handlers here and every other PDU to the
 * delegate. m_bLoginOK and loginAccepted_ change only through setLoggedIn, and sendPDU refuses
 * everything until a result of 0 has set both.
 */
#include "msgclient/RNCFPClient.h"

#include <cctype>
#include <chrono>

#include "foundation/DateUtils.h"
#include "msgclient/proto/LoginPDU.h"
#include "msgclient/proto/SplitedPDU.h"
#include "platform/log/Log.h"
#include "platform/notify/NotificationCenter.h"

namespace ql {
namespace {

// "yyyyMMddHHmmss" of the loop's now in the device's time zone.
std::string loginTimestamp() {
  // Only the digits of DateUtils' text are kept, so whatever separators its format uses never
  // reach the 14-byte login field.
  std::string local = DateUtils::toString(platform::MainLoop::main().now());
  std::string digits;
  for (char c : local) {
    if (std::isdigit(static_cast<unsigned char>(c))) digits.push_back(c);
  }
  return digits;
}

}  // namespace

// The constructor is private and the client needs weak_from_this for its tick and its connections,
// so it can only live inside the shared_ptr made here.
std::shared_ptr<RNCFPClient> RNCFPClient::create(LoginIdentity identity) {
  return std::shared_ptr<RNCFPClient>(new RNCFPClient(std::move(identity)));
}

RNCFPClient::~RNCFPClient() {
  stopTimer();
  // Clearing the connection's back pointer means none of its later events can reach a client that
  // is being destroyed.
  if (conn_) conn_->setM_theDelegate({});
}

void RNCFPClient::delegate(std::weak_ptr<RNCFPClientDelegate> delegate,
                           const std::string& serverDomain, int32_t serverPort,
                           const std::string& loginName, const std::string& token, Bytes extInfo) {
  delegate_ = std::move(delegate);
  domain_ = serverDomain;
  port_ = serverPort;
  userName_ = loginName;
  token_ = token;
  extInfo_ = std::move(extInfo);
  // The old tick is stopped first, so calling delegate again still leaves exactly one repeating
  // tick.
  stopTimer();
  // The tick holds the client weakly: once the last owner lets go, a firing tick does nothing.
  std::weak_ptr<RNCFPClient> weak = weak_from_this();
  m_Timer = platform::MainLoop::main().schedule(kTickSeconds, true, [weak](platform::Timer&) {
    if (auto self = weak.lock()) self->runTimer();
  });
}

bool RNCFPClient::connect() {
  setLoggedIn(false, false);
  if (conn_) {
    conn_->setM_theDelegate({});
    conn_.reset();
    // The replaced connection sends no events any more, and nothing sent on it can be answered:
    // its requests fail now, not when the new one comes up (which may never happen). Until the
    // new login is accepted every send fails at once.
    if (auto d = theDelegate()) d->onDisconnect();
  }
  conn_ = RNCFPConnection::create(weak_from_this());
  return conn_->connect(domain_, port_);
}

bool RNCFPClient::disConnect() {
  if (conn_) conn_->disconnect();
  stopTimer();
  token_.clear();
  return true;
}

bool RNCFPClient::sendPDU(BasePDU& pdu) {
  if (!conn_) return false;
  if (!isLoginAccepted()) {
    QL_LOGI("not logged in: command {:#x} not sent", pdu.m_Cmd);
    return false;
  }
  return sendSplitedPDU(pdu);
}

bool RNCFPClient::sendSplitedPDU(BasePDU& pdu) {
  if (!conn_) return false;
  Bytes whole;
  if (!pdu.encode(whole)) {
    QL_LOGE("command {:#x} cannot be encoded: {}", pdu.m_Cmd, pdu.lastError());
    return false;
  }
  if (!SplitedPDU::needsSplit(whole.size())) return conn_->rawSend(whole);
  bool ok = true;
  for (auto& fragment : SplitedPDU::split(whole)) {
    Bytes bytes;
    // The loop stops at the first fragment that cannot be encoded or queued; fragments queued
    // before it stay on the socket.
    ok = fragment.encode(bytes) && conn_->rawSend(bytes) && ok;
    if (!ok) break;
  }
  return ok;
}

void RNCFPClient::checkActIfTimeOut() {
  int32_t elapsed = 0;
  // With no Act ever seen, elapsed stays 0, so a login that never received an Act is never timed
  // out here.
  if (conn_ && conn_->lastActTime()) {
    auto d = platform::MainLoop::main().now() - *conn_->lastActTime();
    elapsed = static_cast<int32_t>(std::chrono::duration_cast<std::chrono::seconds>(d).count());
  }
  // Seconds are truncated, so an Act 61.9 s ago counts as 61 and keeps the login. At 62 s or more
  // the login is marked lost, and runTimer reconnects on the same tick.
  if (elapsed > kActSilenceLimit) {
    QL_LOGI("no Act for {} s: the login counts as lost", elapsed);
    setLoggedIn(false, false);
  }
}

void RNCFPClient::runTimer() {
  checkActIfTimeOut();
  if (m_bLoginOK) return;
  if (RncfUtils::canReachable(domain_)) connect();
}

void RNCFPClient::onConnectionDidConnect(RNCFPConnection& connection) {
  LoginPDU login;
  login.m_LoginType = kLoginType;
  login.m_Token = token_;
  login.m_Name = userName_;
  login.setTimestamp(loginTimestamp());
  // Without the identity callbacks the extension is the name, an empty id and 0, as in "me||0".
  bool kick = identity_.isKickSelf ? identity_.isKickSelf() : false;
  std::string unique = identity_.uniqueId ? identity_.uniqueId() : std::string();
  login.setExtInfo(userName_ + "|" + unique + "|" + (kick ? "1" : "0"));
  Bytes bytes;
  if (!login.encode(bytes)) {
    // The reason names sizes only; the token and the name stay out of the log.
    QL_LOGE("login cannot be written: {}", login.lastError());
    return;
  }
  if (!connection.rawSend(bytes)) QL_LOGE("login not sent: the socket is closed");
  // Reached even when the socket refused the bytes; only an encoding failure returns before
  // onConnect.
  if (auto d = theDelegate()) d->onConnect();
}

void RNCFPClient::onConnectionDidDisconnect(RNCFPConnection&) {
  setLoggedIn(false, false);
  if (auto d = theDelegate()) d->onDisconnect();
}

void RNCFPClient::onConnectionReceive(RNCFPConnection&, std::span<const uint8_t> data,
                                      const _RNCFPHeader& header, std::span<const uint8_t> body) {
  switch (header.command) {
    case kCmdLoginResp:
      onLoginResp(body);
      return;
    case kCmdQuitResp:
      // The answer to the client's own quit is dropped: neither the state nor the delegate hears
      // of it.
      return;
    case kCmdQuit:
      onQuit(body);
      return;
    default:
      if (auto d = theDelegate()) d->onReceive(data, header, body);
  }
}

void RNCFPClient::onLoginResp(std::span<const uint8_t> body) {
  // A result of any other length leaves the client not logged in, since connect cleared the flags,
  // so the next tick reconnects.
  if (body.size() != 1) {
    QL_LOGI("login result of {} bytes ignored", body.size());
    return;
  }
  const int32_t code = body[0];
  // Any one-byte result marks the client logged in, which stops reconnection by the tick; only 0
  // also allows sends.
  setLoggedIn(true, code == 0);
  QL_LOGI("login result {}", code);
  // Result 9 ends here: logged in but not accepted, with no report to the delegate and no
  // reconnection.
  if (code == 9) return;
  auto d = theDelegate();
  // Result 8 is reported as a quit with reason 1, not as a login result.
  if (code == 8) {
    if (d) d->onQuit(1);
    return;
  }
  if (code == 0) platform::postNotification("TAVUSocketStateChangeNotification", 1);
  if (d) d->onLoginRsp(code);
}

void RNCFPClient::onQuit(std::span<const uint8_t> body) {
  if (body.size() != 1) {
    QL_LOGI("quit of {} bytes ignored", body.size());
    return;
  }
  setLoggedIn(false, false);
  if (auto d = theDelegate()) d->onQuit(body[0]);
  // With the tick gone nothing reconnects, so after a quit the client stays out until it is
  // configured again.
  stopTimer();
}

void RNCFPClient::stopTimer() {
  if (m_Timer) m_Timer->invalidate();
  m_Timer.reset();
}

void RNCFPClient::setLoggedIn(bool ok, bool accepted) {
  m_bLoginOK = ok;
  // Accepted can only be true while logged in, so clearing ok also clears acceptance.
  loginAccepted_ = ok && accepted;
}

}  // namespace ql
