#include "msgclient/proto/RncfUtils.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <bit>
#include <cstring>
#include <random>

namespace ql {

namespace {
template <class T>
T toWire(T v) {
  if constexpr (std::endian::native == std::endian::big) return v;
  T out = 0;
  for (size_t i = 0; i < sizeof(T); ++i) out = static_cast<T>((out << 8) | ((v >> (8 * i)) & 0xFF));
  return out;
}

void randomBytes(uint8_t* out, size_t n) {
  if (RAND_bytes(out, static_cast<int>(n)) == 1) return;
  // The system generator is the fallback should libcrypto's pool be unavailable.
  static thread_local std::random_device rd;
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(rd());
}

std::string hex(const uint8_t* p, size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s(n * 2, '0');
  for (size_t i = 0; i < n; ++i) {
    s[2 * i] = kDigits[p[i] >> 4];
    s[2 * i + 1] = kDigits[p[i] & 0xF];
  }
  return s;
}
}  // namespace

uint16_t RncfUtils::convertShort(uint16_t v) { return toWire(v); }
uint32_t RncfUtils::convertInt(uint32_t v) { return toWire(v); }
uint64_t RncfUtils::convertLongLongInt(uint64_t v) { return toWire(v); }

PDUSequence RncfUtils::createGUID() {
  // Every PDU object draws a sequence, decoded ones included: take them from a per-thread pool
  // filled by the generator in one call, rather than paying the generator's call cost each time.
  struct Pool {
    std::array<uint8_t, 4096> bytes;
    size_t used = 4096;
  };
  static thread_local Pool pool;
  PDUSequence s;
  if (pool.used + s.size() > pool.bytes.size()) {
    randomBytes(pool.bytes.data(), pool.bytes.size());
    pool.used = 0;
  }
  std::memcpy(s.data(), pool.bytes.data() + pool.used, s.size());
  std::memset(pool.bytes.data() + pool.used, 0, s.size());  // a sequence is handed out once
  pool.used += s.size();
  s[6] = static_cast<uint8_t>((s[6] & 0x0F) | 0x40);  // version 4
  s[8] = static_cast<uint8_t>((s[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return s;
}

std::string RncfUtils::UUID32() {
  auto s = createGUID();
  return hex(s.data(), s.size());
}

std::string RncfUtils::md5(std::string_view text) {
  return md5(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string RncfUtils::md5(const uint8_t* bytes, size_t len) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  static const uint8_t kEmpty = 0;
  if (EVP_Digest(bytes ? bytes : &kEmpty, len, digest, &n, EVP_md5(), nullptr) != 1) return {};
  return hex(digest, n);
}

std::string RncfUtils::sequenceKey(const PDUSequence& sequence) {
  unsigned char out[32];
  int n = EVP_EncodeBlock(out, sequence.data(), static_cast<int>(sequence.size()));
  return std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(n));
}

}  // namespace ql
