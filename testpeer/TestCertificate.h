#pragma once
// A self-signed certificate for the peer's TLS listener, made at run time with OpenSSL for
// 127.0.0.1 and localhost. Tests trust it by configuring its file as the client's CA bundle.
#include <filesystem>
#include <string>

namespace ql::peer {

struct TestCertificate {
  std::string certPem;
  std::string keyPem;

  // Throws std::runtime_error when OpenSSL fails.
  static TestCertificate generate();
  // Writes "peer-cert.pem" and "peer-key.pem" into `dir`.
  void writeTo(const std::filesystem::path& dir) const;
  static std::filesystem::path certFile(const std::filesystem::path& dir) {
    return dir / "peer-cert.pem";
  }
  static std::filesystem::path keyFile(const std::filesystem::path& dir) {
    return dir / "peer-key.pem";
  }
};

}  // namespace ql::peer
