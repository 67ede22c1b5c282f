#pragma once
// Class-wide helpers of the protocol: byte order, random sequences and UUIDs, MD5 hex digests and
// the Base64 match key of a sequence.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ql {

using PDUSequence = std::array<uint8_t, 16>;

class RncfUtils {
 public:
  // Swap between host order and the big-endian wire order (the same operation both ways).
  static uint16_t convertShort(uint16_t v);
  static uint32_t convertInt(uint32_t v);
  static uint64_t convertLongLongInt(uint64_t v);

  // The 16 bytes of a new random (version 4) UUID in natural order: every new PDU's sequence.
  static PDUSequence createGUID();
  // A new UUID as 32 lower-case hex characters without dashes.
  static std::string UUID32();

  // MD5 digests as 32 lower-case hex characters.
  static std::string md5(std::string_view text);
  static std::string md5(const uint8_t* bytes, size_t len);

  // The match key of a sequence: standard Base64 with padding (24 characters). It pairs a sent
  // request with its response and the fragments of one PDU with each other.
  static std::string sequenceKey(const PDUSequence& sequence);

  // Whether the device has a route to the host (the platform's reachability). Defined with the
  // running client, outside this IO-free core: only the client calls it.
  static bool canReachable(const std::string& host);
};

}  // namespace ql
