#pragma once
// Cuts a TCP byte stream into whole PDUs. Chunks are appended to a buffer read from an offset that
// moves forward; the unread rest is moved to the front only now and then, so framing costs stay
// linear in the stream. A length field below 26 or at 40960 and above is noise: one byte is
// dropped and the scan resumes there.
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "msgclient/proto/BasePDU.h"

namespace ql {

class PDUFramer {
 public:
  // Appends a chunk and calls deliver(whole, header, body) for every whole PDU now in the buffer,
  // in stream order. The views point into the buffer and are valid during that call only; the
  // receiver copies what it keeps. A chunk fed from inside deliver is queued and framed by the
  // running call.
  template <class Deliver>
  void splitPacket(std::span<const uint8_t> chunk, Deliver&& deliver);

  // Bytes waiting for the rest of their PDU.
  size_t buffered() const { return buf_.size() - start_; }
  // Bytes skipped as noise so far.
  uint64_t droppedBytes() const { return dropped_; }

 private:
  void append(std::span<const uint8_t> chunk);

  std::vector<uint8_t> buf_;
  size_t start_ = 0;  // offset of the first unread byte
  uint64_t dropped_ = 0;
  bool framing_ = false;
};

inline void PDUFramer::append(std::span<const uint8_t> chunk) {
  if (start_ == buf_.size()) {
    buf_.clear();
    start_ = 0;
  } else if (!framing_ && start_ > 0 && start_ >= buf_.size() / 2) {
    // Compact once the consumed front outweighs what is left: each byte moves O(1) times.
    std::memmove(buf_.data(), buf_.data() + start_, buf_.size() - start_);
    buf_.resize(buf_.size() - start_);
    start_ = 0;
  }
  buf_.insert(buf_.end(), chunk.begin(), chunk.end());
}

template <class Deliver>
void PDUFramer::splitPacket(std::span<const uint8_t> chunk, Deliver&& deliver) {
  if (framing_) {
    // Re-entered from a receiver: keep the bytes; the outer loop frames them.
    buf_.insert(buf_.end(), chunk.begin(), chunk.end());
    return;
  }
  append(chunk);
  framing_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{framing_};
  while (buf_.size() - start_ >= kPDUHeaderLength) {
    const uint8_t* p = buf_.data() + start_;
    int32_t length = static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) |
                                          (uint32_t(p[2]) << 8) | uint32_t(p[3]));
    if (length < static_cast<int32_t>(kPDUHeaderLength) || length >= kPDUMaxFrameLength) {
      ++start_;
      ++dropped_;
      continue;
    }
    if (buf_.size() - start_ < static_cast<size_t>(length)) break;
    _RNCFPHeader header;
    header.length = length;
    header.version = static_cast<int16_t>((uint16_t(p[4]) << 8) | p[5]);
    header.command = (uint32_t(p[6]) << 24) | (uint32_t(p[7]) << 16) | (uint32_t(p[8]) << 8) | p[9];
    std::memcpy(header.sequence.data(), p + 10, header.sequence.size());
    start_ += static_cast<size_t>(length);
    std::span<const uint8_t> whole(p, static_cast<size_t>(length));
    deliver(whole, header, whole.subspan(kPDUHeaderLength));
  }
}

}  // namespace ql
