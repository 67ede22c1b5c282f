#pragma once
// The process-wide entry point of the long-connection message client. It owns the protocol
// client, configures it with the logged-in account, sends PDUs for the rest of the app, keeps
// each sent request that expects a response (with the caller's context and match id) until its
// response comes or it expires, rebuilds fragmented PDUs, hands each received PDU to the handler
// of its command, and announces login results and quits. It also reads and writes the app's one
// network flag, keeps the device's unique id and the kick flag sent at login, and binds the push
// channel. Main loop only.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "msgclient/BaseHandle.h"
#include "msgclient/PDUHistoryItem.h"
#include "msgclient/RNCFPClient.h"
#include "msgclient/proto/SplitedMessageTable.h"

namespace ql {

class MsgClientMng : public RNCFPClientDelegate, public std::enable_shared_from_this<MsgClientMng> {
 public:
  // How the PDUs of one command are handled.
  struct DispatchRow {
    std::function<std::unique_ptr<BasePDU>()> makePDU;
    std::function<std::unique_ptr<BaseHandle>()> makeHandler;
    bool passesHistoryItem = false;
  };
  using DispatchTable = std::map<uint32_t, DispatchRow>;
  // The rows of every response and push the client handles.
  static DispatchTable standardDispatchTable();

  static constexpr const char* kUniqueIdKey = "ConfigDeviceUniqueId";
  // Configuration keys and their defaults.
  static constexpr const char* kRequestExpiryKey = "msgRequestExpirySeconds";
  static constexpr double kDefaultRequestExpiry = 60;
  // How long a sent request waits for its answer, in seconds. A chat row still sending after as
  // long is drawn failed with its resend button: both read this one value, so a row shown failed
  // is really given up and its resend goes out.
  static double requestExpiry();

  static MsgClientMng& sharedMsgClientMng();
  // Forgets the shared manager, its connection, timer and awaited answers (a process restart in
  // tests); the next use makes a new one.
  static void resetShared();
  // A separate manager with its own table (tests).
  static std::shared_ptr<MsgClientMng> create(DispatchTable table);
  ~MsgClientMng() override;

  // Configures the client with the message server of the configuration and connects at once.
  bool initByUserName(const std::string& userName, const std::string& token);
  // Disconnects, stops reconnecting and fails every request awaiting an answer.
  bool disConnect();
  bool sendPDU(BasePDU& pdu);
  // Sends, then records the request for its response, even when the send returned NO. A request
  // whose answer can no longer come (its connection went, or it expired) is taken out and handed
  // to the onUnanswered of its answer's handler.
  bool sendPDU(std::shared_ptr<BasePDU> pdu, std::any data, std::optional<std::string> retMatchId);
  // Whether a request that went out and may still be answered matches.
  bool awaitsAnswer(const std::function<bool(const PDUHistoryItem&)>& match) const;

  void setKickSelf(bool kick) { isKickSelf_ = kick; }
  bool isKickSelf() const { return isKickSelf_; }
  void setIsKickSelf(bool kick) { isKickSelf_ = kick; }
  // The app's one network flag (NetworkState).
  static bool networkEnabled();
  static void setNetworkEnabled(bool enabled);
  // Made once per installation and kept in the settings.
  std::string uniqueId();
  static void setValue(const std::string& key, const std::string& value);
  static std::optional<std::string> getValue(const std::string& key);

  // Push-channel binding.
  void bindPushInfo();
  void bindServrePushInfo();
  void unBindPushInfo();

  // Client events.
  void onDisconnect() override;
  void onConnect() override;
  void onLoginRsp(int32_t code) override;
  void onQuit(int32_t reason) override;
  void onReceive(std::span<const uint8_t> data, const _RNCFPHeader& header,
                 std::span<const uint8_t> body) override;

  // Takes the item recorded under the key out of the table; none when absent or expired.
  std::shared_ptr<PDUHistoryItem> getAndDelPDUHistoryItem(const std::string& key);
  // Feeds a fragment; the rebuilt PDU once all have come and check out.
  std::optional<SplitedMessageTable::Result> filterSpliteMessageToRealMessage(
      const std::string& key, const SplitedPDU& fragment);

  size_t pendingRequestCount() const;
  RNCFPClient& rncfclient() { return *client_; }
  static std::string loginMessage(int32_t code);
  static std::string quitMessage(int32_t reason);

 private:
  explicit MsgClientMng(DispatchTable table);
  void start();
  using Items = std::vector<std::shared_ptr<PDUHistoryItem>>;
  Items takeExpiredLocked(platform::TimePoint now);
  void failExpired();
  Items takeAll();
  void unanswered(const Items& items);

  DispatchTable table_;
  std::shared_ptr<RNCFPClient> client_;
  mutable std::mutex historyMutex_;
  std::map<std::string, std::shared_ptr<PDUHistoryItem>> responseDictionary_;
  SplitedMessageTable splitedMessageDictionary_;
  bool isKickSelf_ = true;
};

}  // namespace ql
