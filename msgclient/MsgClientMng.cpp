/*
 * Runs the message client manager. The shared instance is made lazily with the standard dispatch
 * table and starts a protocol client that reaches back through a weak pointer. Each request sent
 * with a context is kept in responseDictionary_ under its sequence key until a response takes it,
 * it expires, or the connection changes. Expiry is checked on every send, on every lookup and by
 * one timer per send. Requests taken out without an answer go to unanswered, which calls
 * onUnanswered on their answer's handler. Fragments are reassembled before dispatch, and login and
 * quit codes become notices with text.
 */
#include "msgclient/MsgClientMng.h"

#include <exception>

#include "foundation/NetworkState.h"
#include "foundation/TavuAppUtils.h"
#include "msgclient/CommonMng.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/settings/Settings.h"

namespace ql {
namespace {

// Each limit is read from the configuration, falling back to the table's own default when the key
// is absent.
SplitedMessageTable::Limits fragmentLimits() {
  SplitedMessageTable::Limits limits;
  auto& config = platform::Config::shared();
  limits.maxMessageSize = static_cast<size_t>(
      config.integer("msgFragmentMaxMessageSize", static_cast<long long>(limits.maxMessageSize)));
  limits.maxOpenEntries = static_cast<size_t>(
      config.integer("msgFragmentMaxOpenEntries", static_cast<long long>(limits.maxOpenEntries)));
  limits.maxHeldBytes = static_cast<size_t>(
      config.integer("msgFragmentMaxHeldBytes", static_cast<long long>(limits.maxHeldBytes)));
  limits.expiry = std::chrono::seconds(
      config.integer("msgFragmentExpirySeconds", static_cast<long long>(limits.expiry.count())));
  return limits;
}

// A static shared pointer, so resetShared can drop it and the next sharedMsgClientMng builds a
// fresh one.
std::shared_ptr<MsgClientMng>& sharedInstance() {
  static std::shared_ptr<MsgClientMng> instance;
  return instance;
}

}  // namespace

MsgClientMng& MsgClientMng::sharedMsgClientMng() {
  // Made on first use (main loop only), so that it reads the configuration of that moment.
  auto& m = sharedInstance();
  if (!m) m = create(standardDispatchTable());
  return *m;
}

// The old manager's client stops its timer and leaves its connection as it goes.
void MsgClientMng::resetShared() { sharedInstance().reset(); }

std::shared_ptr<MsgClientMng> MsgClientMng::create(DispatchTable table) {
  // start runs only after the owning shared pointer exists, because weak_from_this needs it.
  std::shared_ptr<MsgClientMng> m(new MsgClientMng(std::move(table)));
  m->start();
  return m;
}

MsgClientMng::MsgClientMng(DispatchTable table)
    : table_(std::move(table)), splitedMessageDictionary_(fragmentLimits()) {}

MsgClientMng::~MsgClientMng() = default;

void MsgClientMng::start() {
  std::weak_ptr<MsgClientMng> weak = weak_from_this();
  RNCFPClient::LoginIdentity identity;
  // The identity holds the manager only weakly; once it is gone the id is empty and kick-self
  // reads true.
  identity.uniqueId = [weak] {
    auto self = weak.lock();
    return self ? self->uniqueId() : std::string();
  };
  identity.isKickSelf = [weak] {
    auto self = weak.lock();
    return self ? self->isKickSelf() : true;
  };
  client_ = RNCFPClient::create(std::move(identity));
}

bool MsgClientMng::initByUserName(const std::string& userName, const std::string& token) {
  auto& config = platform::Config::shared();
  // A zero byte followed by the user name's bytes: "ab" gives {0, 'a', 'b'}.
  Bytes extInfo{0};
  extInfo.insert(extInfo.end(), userName.begin(), userName.end());
  // The port defaults to 10000 when it is not configured.
  client_->delegate(weak_from_this(), config.string(platform::Config::kMsgServerHost),
                    static_cast<int32_t>(config.integer(platform::Config::kMsgServerPort, 10000)),
                    userName, token, std::move(extInfo));
  return client_->connect();
}

bool MsgClientMng::disConnect() {
  bool ok = client_->disConnect();
  // Every pending request is failed after the disconnect, and the client's own result is returned.
  unanswered(takeAll());
  return ok;
}

// Answers come on the connection that carried the request: once it is gone (dropped, or replaced
// by a new one) nothing sent before can be answered, and a server that delivers again after the
// next login may repeat a split message under the sequence the fragment table just finished.
void MsgClientMng::onDisconnect() {
  unanswered(takeAll());
  splitedMessageDictionary_.forgetFinished();
}

// A new connection replaces the old one, so the same cleanup applies.
void MsgClientMng::onConnect() { onDisconnect(); }

// Items are moved out under the lock so that onUnanswered runs without holding it. A handler that
// sends again would otherwise lock the same non-recursive mutex.
MsgClientMng::Items MsgClientMng::takeAll() {
  std::lock_guard lock(historyMutex_);
  Items items;
  for (auto& [key, item] : responseDictionary_) items.push_back(std::move(item));
  responseDictionary_.clear();
  return items;
}

void MsgClientMng::unanswered(const Items& items) {
  for (const auto& item : items) {
    if (!item || !item->m_PDU) continue;
    const uint32_t request = item->m_PDU->m_Cmd;
    // The card form is acknowledged like the plain one.
    const uint32_t answer =
        request == kCmdExtMsgFromClient ? kCmdMsgFromClientResp : request | 0x80000000u;
    auto row = table_.find(answer);
    // Only rows that take a history item hear of an unanswered request; items without a PDU are
    // skipped.
    if (row == table_.end() || !row->second.passesHistoryItem) continue;
    // A failing handler is logged and does not stop the remaining items.
    try {
      auto handler = row->second.makeHandler();
      handler->setPDUHistoryItem(item);
      handler->onUnanswered();
    } catch (const std::exception& e) {
      QL_LOGE("command {:#x}: unanswered handling failed: {}", request, e.what());
    }
  }
}

bool MsgClientMng::awaitsAnswer(const std::function<bool(const PDUHistoryItem&)>& match) const {
  std::lock_guard lock(historyMutex_);
  const auto now = platform::MainLoop::main().now();
  const auto limit = std::chrono::duration<double>(requestExpiry());
  for (const auto& [key, item] : responseDictionary_) {
    // Unsent requests and requests past their expiry that are not yet swept count as not awaited.
    if (item->m_Sent && now - item->m_PDUTime < limit && match(*item)) return true;
  }
  return false;
}

bool MsgClientMng::sendPDU(BasePDU& pdu) { return client_->sendPDU(pdu); }

bool MsgClientMng::sendPDU(std::shared_ptr<BasePDU> pdu, std::any data,
                           std::optional<std::string> retMatchId) {
  if (!pdu) return false;
  auto item = std::make_shared<PDUHistoryItem>();
  item->m_PDUTime = platform::MainLoop::main().now();
  item->m_Data = std::move(data);
  item->m_RetMatchId = std::move(retMatchId);
  if (!pdu->checkFields()) {
    // A PDU the server could not parse is never sent, and it can never be answered: its sender
    // hears so now, as for a request whose connection went, instead of after the wait.
    QL_LOGE("command {:#x} refused: {}", pdu->m_Cmd, pdu->lastError());
    // The refused item is never put in the table, so no answer or timer can reach it again.
    item->m_PDU = std::move(pdu);
    unanswered({item});
    return false;
  }
  bool ok = client_->sendPDU(*pdu);
  // The item is recorded even when the send failed; m_Sent keeps it out of awaitsAnswer.
  item->m_Sent = ok;
  // The key is read before the PDU is moved into the item.
  std::string key = RncfUtils::sequenceKey(pdu->m_Sequence);
  item->m_PDU = std::move(pdu);
  Items expired;
  {
    std::lock_guard lock(historyMutex_);
    // Expired requests are swept, measured at the new item's time, before the new one is inserted,
    // and are failed outside the lock.
    expired = takeExpiredLocked(item->m_PDUTime);
    responseDictionary_[key] = std::move(item);
  }
  unanswered(expired);
  // The request fails when its time is up, even if nothing else happens meanwhile.
  std::weak_ptr<MsgClientMng> weak = weak_from_this();
  // Each send schedules one sweep at its expiry; the weak pointer keeps a reset manager from being
  // kept alive.
  platform::dispatchAfter(requestExpiry(), [weak] {
    if (auto self = weak.lock()) self->failExpired();
  });
  return ok;
}

bool MsgClientMng::networkEnabled() { return NetworkState::networkEnabled(); }
void MsgClientMng::setNetworkEnabled(bool enabled) { NetworkState::setNetworkEnabled(enabled); }

std::string MsgClientMng::uniqueId() {
  // A stored non-empty id is reused; an empty one is treated as absent and replaced.
  if (auto stored = getValue(kUniqueIdKey); stored && !stored->empty()) return *stored;
  std::string id = TavuAppUtils::getUUID();
  setValue(kUniqueIdKey, id);
  return id;
}

void MsgClientMng::setValue(const std::string& key, const std::string& value) {
  auto& settings = platform::Settings::standard();
  // Each write is synchronized at once.
  settings.setString(key, value);
  settings.synchronize();
}

std::optional<std::string> MsgClientMng::getValue(const std::string& key) {
  return platform::Settings::standard().string(key);
}

// Codes 0, 1, 2 and 4 have their own text; 3 and every other code fall to the default.
std::string MsgClientMng::loginMessage(int32_t code) {
  switch (code) {
    case 0:
      return "login success";
    case 1:
      return "用户名或密码错误";
    case 2:
      return "本地时间错误";
    case 4:
      return "令牌错误";
    default:
      return "未知错误";
  }
}

// Any reason other than 0 or 1 gives "local success".
std::string MsgClientMng::quitMessage(int32_t reason) {
  switch (reason) {
    case 0:
      return "normal quit";
    case 1:
      return "other client login";
    default:
      return "local success";
  }
}

void MsgClientMng::onLoginRsp(int32_t code) {
  // The ready message goes out only on success, before the notice. Code 4, for example, gives
  // return 1, the token text and extinfo 4.
  if (code == 0) CommonMng::sendReadyMsg(*this);
  MsgNotice n;
  n.values["return"] = code == 0 ? 0 : 1;
  n.values["message"] = loginMessage(code);
  n.values["extinfo"] = code;
  platform::postNotification(kLoginRespNotification, n);
}

void MsgClientMng::onQuit(int32_t reason) {
  MsgNotice n;
  n.values["return"] = 0;
  n.values["message"] = quitMessage(reason);
  n.values["extinfo"] = reason;
  platform::postNotification(kQuitNotification, n);
}

void MsgClientMng::onReceive(std::span<const uint8_t> data, const _RNCFPHeader& header,
                             std::span<const uint8_t>) {
  // The header's sequence keys both fragment reassembly and the history lookup.
  const std::string key = RncfUtils::sequenceKey(header.sequence);
  uint32_t command = header.command;
  Bytes rebuilt;
  // A fragment returns early until its message is whole; then the rebuilt bytes and their command
  // replace the received ones.
  if (command == kCmdSplited) {
    SplitedPDU fragment;
    if (!fragment.decode(data)) {
      QL_LOGE("fragment dropped: {}", fragment.lastError());
      return;
    }
    auto whole = filterSpliteMessageToRealMessage(key, fragment);
    if (!whole) return;
    rebuilt = std::move(whole->data);
    command = whole->cmd;
    // data now spans rebuilt, which lives until the function returns.
    data = rebuilt;
  }
  auto row = table_.find(command);
  // Commands without a row are dropped silently.
  if (row == table_.end()) return;
  try {
    auto pdu = row->second.makePDU();
    if (!pdu->decode(data)) {
      QL_LOGE("command {:#x} dropped: {}", command, pdu->lastError());
      return;
    }
    std::shared_ptr<PDUHistoryItem> item;
    // Only rows that take a history item remove one from the table, so pushes leave pending
    // requests alone.
    if (row->second.passesHistoryItem) item = getAndDelPDUHistoryItem(key);
    auto handler = row->second.makeHandler();
    handler->setPDUHistoryItem(std::move(item));
    handler->handle(*pdu);
  } catch (const std::exception& e) {
    QL_LOGE("command {:#x}: handler failed: {}", command, e.what());
  }
}

// Expired items are swept first, so an answer arriving after its expiry finds nothing, and its
// request has already gone to onUnanswered.
std::shared_ptr<PDUHistoryItem> MsgClientMng::getAndDelPDUHistoryItem(const std::string& key) {
  Items expired;
  std::shared_ptr<PDUHistoryItem> item;
  {
    std::lock_guard lock(historyMutex_);
    expired = takeExpiredLocked(platform::MainLoop::main().now());
    auto it = responseDictionary_.find(key);
    if (it != responseDictionary_.end()) {
      item = std::move(it->second);
      responseDictionary_.erase(it);
    }
  }
  unanswered(expired);
  return item;
}

std::optional<SplitedMessageTable::Result> MsgClientMng::filterSpliteMessageToRealMessage(
    const std::string& key, const SplitedPDU& fragment) {
  auto now = platform::MainLoop::main().now();
  // Stale open entries are dropped before the new fragment is added.
  splitedMessageDictionary_.expire(now);
  auto r = splitedMessageDictionary_.add(key, fragment, now);
  if (r.status == SplitedMessageTable::Status::Complete) return r;
  // Any outcome other than complete or pending is logged with its reason.
  if (r.status != SplitedMessageTable::Status::Pending) {
    QL_LOGI("fragment not used: {}", r.reason);
  }
  return std::nullopt;
}

size_t MsgClientMng::pendingRequestCount() const {
  std::lock_guard lock(historyMutex_);
  return responseDictionary_.size();
}

double MsgClientMng::requestExpiry() {
  auto v = platform::Config::shared().value(kRequestExpiryKey);
  // A missing or non-numeric configuration value gives the default of 60 seconds.
  return v && v->is_number() ? v->get<double>() : kDefaultRequestExpiry;
}

void MsgClientMng::failExpired() {
  Items due;
  {
    std::lock_guard lock(historyMutex_);
    due = takeExpiredLocked(platform::MainLoop::main().now());
  }
  unanswered(due);
}

MsgClientMng::Items MsgClientMng::takeExpiredLocked(platform::TimePoint now) {
  const auto limit = std::chrono::duration<double>(requestExpiry());
  Items expired;
  for (auto it = responseDictionary_.begin(); it != responseDictionary_.end();) {
    // The comparison is >=, so a request exactly at the limit has expired, which matches the < in
    // awaitsAnswer.
    if (now - it->second->m_PDUTime >= limit) {
      expired.push_back(std::move(it->second));
      it = responseDictionary_.erase(it);
    } else {
      ++it;
    }
  }
  return expired;
}

}  // namespace ql
