#pragma once
// The TCP socket on Asio, on the main loop's io_context. Pending operations keep the object alive
// until they complete; after a drop (delegate cleared) or a close their results go nowhere.
#include <system_error>

#include "platform/net/TcpSocket.h"

namespace ql::platform {

class AsioTcpSocket : public TcpSocket {
 public:
  static std::shared_ptr<AsioTcpSocket> create();
  ~AsioTcpSocket() override;

  bool connect(const std::string& host, int32_t port, std::string* error = nullptr) override;
  void write(std::vector<uint8_t> bytes, long tag) override;
  void read(long tag) override;
  void disconnect() override;
  bool isConnected() const override;

  // The kind of a system or Asio error.
  static SocketErrorKind errorKind(const std::error_code& ec);

 private:
  AsioTcpSocket();
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace ql::platform
