#pragma once
// The protocol client: keeps the app logged in on the message server. It owns the current
// connection, logs in each time one comes up, reads the login result and the server's quit,
// watches the server's Act and, on a repeating 5-second tick of the loop's clock, reconnects
// whenever it is not logged in and the host is reachable. Every other PDU goes up to its
// delegate (the message client manager, its only creator). Main loop only.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "msgclient/RNCFPConnection.h"
#include "platform/loop/MainLoop.h"

namespace ql {

// What the client reports; every operation is optional.
class RNCFPClientDelegate {
 public:
  virtual ~RNCFPClientDelegate() = default;
  virtual void onDisconnect() {}
  virtual void onConnect() {}
  virtual void onLoginRsp(int32_t /*code*/) {}
  virtual void onQuit(int32_t /*reason*/) {}
  // The views are valid during the call only.
  virtual void onReceive(std::span<const uint8_t> /*data*/, const _RNCFPHeader& /*header*/,
                         std::span<const uint8_t> /*body*/) {}
};

class RNCFPClient : public RNCFPConnectionDelegate,
                    public std::enable_shared_from_this<RNCFPClient> {
 public:
  static constexpr double kTickSeconds = 5.0;
  // More whole seconds than this since the last Act counts as a lost login.
  static constexpr int32_t kActSilenceLimit = 61;
  static constexpr uint8_t kLoginType = 2;

  // What the login reads from the manager, given here instead of reaching back into it.
  struct LoginIdentity {
    std::function<std::string()> uniqueId;
    std::function<bool()> isKickSelf;
  };

  static std::shared_ptr<RNCFPClient> create(LoginIdentity identity);
  ~RNCFPClient() override;

  // Stores the six values and (re)starts the one repeating tick; does not connect.
  void delegate(std::weak_ptr<RNCFPClientDelegate> delegate, const std::string& serverDomain,
                int32_t serverPort, const std::string& loginName, const std::string& token,
                Bytes extInfo);
  // Drops the current connection (none of its events arrive afterwards; the delegate hears
  // onDisconnect for it) and starts a new one.
  bool connect();
  // Disconnects, stops the tick and forgets the token; configure again to log in again.
  bool disConnect();
  // NO without a connection, and NO unless the login was accepted (result 0).
  bool sendPDU(BasePDU& pdu);
  // Small PDUs go whole, a body of 10240 bytes or more as fragments back to back.
  bool sendSplitedPDU(BasePDU& pdu);

  void checkActIfTimeOut();
  void runTimer();

  // Connection events.
  void onConnectionDidConnect(RNCFPConnection& connection) override;
  void onConnectionDidDisconnect(RNCFPConnection& connection) override;
  void onConnectionReceive(RNCFPConnection& connection, std::span<const uint8_t> data,
                           const _RNCFPHeader& header, std::span<const uint8_t> body) override;
  void onLoginResp(std::span<const uint8_t> body);
  void onQuit(std::span<const uint8_t> body);

  bool isLoginOK() const { return m_bLoginOK; }
  // Logged in with result 0: the only state in which PDUs may be sent.
  bool isLoginAccepted() const { return m_bLoginOK && loginAccepted_; }
  bool hasTimer() const { return m_Timer != nullptr; }
  const std::string& m_Domain() const { return domain_; }
  int32_t m_Port() const { return port_; }
  const std::string& m_UserName() const { return userName_; }
  const Bytes& m_extInfo() const { return extInfo_; }
  std::shared_ptr<RNCFPConnection> m_PConn() const { return conn_; }

 private:
  explicit RNCFPClient(LoginIdentity identity) : identity_(std::move(identity)) {}
  void stopTimer();
  void setLoggedIn(bool ok, bool accepted);
  std::shared_ptr<RNCFPClientDelegate> theDelegate() const { return delegate_.lock(); }

  LoginIdentity identity_;
  std::weak_ptr<RNCFPClientDelegate> delegate_;
  std::string domain_;
  int32_t port_ = 0;
  std::string userName_;
  std::string token_;  // a secret: memory only, never logged
  Bytes extInfo_;
  bool m_bLoginOK = false;
  bool loginAccepted_ = false;
  platform::TimerPtr m_Timer;
  std::shared_ptr<RNCFPConnection> conn_;
};

}  // namespace ql
