// Cutting a byte stream into PDUs: chunking, noise and resynchronisation, without any socket.
#include "msgclient/proto/PDUFramer.h"

#include <gtest/gtest.h>

#include <random>

#include "msgclient/proto/WireBytes.h"

namespace ql {
namespace {

using test::kTestSequence;
using test::WireBytes;

// The views passed to deliver are valid only during the call, so each delivery is copied into
// owned vectors here.
struct Delivered {
  uint32_t command;
  int32_t length;
  Bytes whole;
  Bytes body;
  bool operator==(const Delivered&) const = default;
};

// Feeds the chunks in order through one framer and gathers every delivery.
std::vector<Delivered> frame(PDUFramer& framer, const std::vector<Bytes>& chunks) {
  std::vector<Delivered> out;
  for (const auto& c : chunks) {
    framer.splitPacket(c, [&](std::span<const uint8_t> whole, const _RNCFPHeader& h,
                              std::span<const uint8_t> body) {
      // Every test PDU is built with kTestSequence, so this also checks that the sequence is read
      // from the correct header offset.
      EXPECT_EQ(h.sequence, kTestSequence);
      out.push_back({h.command, h.length, Bytes(whole.begin(), whole.end()),
                     Bytes(body.begin(), body.end())});
    });
  }
  return out;
}

// Body bytes follow command + i, wrapping at 256, so a body cut at the wrong place would not
// compare equal.
Bytes pdu(uint32_t command, size_t bodySize) {
  auto w = WireBytes::header(command, kTestSequence);
  for (size_t i = 0; i < bodySize; ++i) w.u8(static_cast<uint8_t>(command + i));
  return w.pdu();
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// `to` is clamped to the size, so the last slice may be shorter than asked.
Bytes slice(const Bytes& b, size_t from, size_t to) {
  return Bytes(b.begin() + static_cast<long>(from),
               b.begin() + static_cast<long>(std::min(to, b.size())));
}

TEST(PDUFramerTest, CutsChunksIntoWholePDUs) {
  const Bytes a = pdu(0x1200, 40);
  // An empty body makes b exactly 26 bytes, the smallest length the framer accepts.
  const Bytes b = pdu(0x80001100u, 0);
  struct Row {
    const char* name;
    std::vector<Bytes> chunks;
    std::vector<uint32_t> commands;  // delivered, in order
    size_t buffered;
    uint64_t dropped;
  };
  // In the 40960 row, the windows read 0xA000, 0xA00000, a negative value and 0 before a's length
  // of 66 lines up, so 4 bytes are dropped. In the negative row, the windows up to b's length of
  // 26 drop 8 bytes.
  const std::vector<Row> rows = {
      {"two PDUs in one chunk", {cat({a, b})}, {0x1200, 0x80001100u}, 0, 0},
      {"one PDU over three chunks (10, 20, rest)",
       {slice(a, 0, 10), slice(a, 10, 30), slice(a, 30, a.size())},
       {0x1200},
       0,
       0},
      {"a length of 40960 or more is noise",
       {cat({Bytes{0x00, 0x00, 0xA0, 0x00}, a})},
       {0x1200},
       0,
       4},
      {"negative lengths are noise",
       {cat({Bytes{0xFF, 0xFF, 0xFF, 0xFB}, Bytes{0x80, 0, 0, 0}, b})},
       {0x80001100u},
       0,
       8},
      // A header claiming 5 or 0 bytes is never cut: one byte goes, 25 wait for more.
      {"a length of 5 is noise", {WireBytes::header(0x1, kTestSequence).withLength(5)}, {}, 25, 1},
      {"a length of 0 is noise", {WireBytes::header(0x1, kTestSequence).withLength(0)}, {}, 25, 1},
      {"a length of 25 is noise",
       {WireBytes::header(0x1, kTestSequence).withLength(25)},
       {},
       25,
       1},
      {"a 25-byte buffer is left alone", {slice(a, 0, 25)}, {}, 25, 0},
      {"a partial PDU waits after a whole one", {cat({b, slice(a, 0, 30)})}, {0x80001100u}, 30, 0},
  };
  for (const auto& row : rows) {
    PDUFramer framer;
    auto got = frame(framer, row.chunks);
    std::vector<uint32_t> commands;
    for (auto& d : got) commands.push_back(d.command);
    EXPECT_EQ(commands, row.commands) << row.name;
    EXPECT_EQ(framer.buffered(), row.buffered) << row.name;
    EXPECT_EQ(framer.droppedBytes(), row.dropped) << row.name;
    for (auto& d : got) {
      // Each delivered view spans exactly the header's length, and the body is what follows the
      // 26-byte header.
      EXPECT_EQ(d.whole.size(), static_cast<size_t>(d.length));
      EXPECT_EQ(d.body, slice(d.whole, 26, d.whole.size()));
    }
  }
}

TEST(PDUFramerTest, ByteByByteDeliversWhatOneChunkDelivers) {
  // A fixed seed makes the random stream, and so the test, the same on every run.
  std::mt19937 rng(42);
  Bytes stream;
  for (int i = 0; i < 300; ++i) {
    if (rng() % 7 == 0) {  // noise: an impossible length, then junk
      // Both noise patterns read as impossible lengths, 0xFF7F0001 (negative) or 0x7F0001, and so
      // do the windows that straddle into the next PDU.
      Bytes noise = {static_cast<uint8_t>(rng() % 2 ? 0xFF : 0x00), 0x7F, 0x00, 0x01};
      stream.insert(stream.end(), noise.begin(), noise.end());
    }
    // Bodies stay under 600 bytes, so every frame is below the 40960 limit.
    Bytes p = pdu(0x1000 + static_cast<uint32_t>(i), rng() % 600);
    stream.insert(stream.end(), p.begin(), p.end());
  }
  // The same stream goes through three framers, whole, byte by byte and in uneven chunks; each
  // must produce the same deliveries.
  PDUFramer whole, bytewise, uneven;
  auto expected = frame(whole, {stream});
  std::vector<Bytes> single;
  for (uint8_t c : stream) single.push_back({c});
  std::vector<Bytes> chunks;
  for (size_t at = 0; at < stream.size();) {
    // Chunk sizes from 1 to 3000 bytes cut PDUs at arbitrary points.
    size_t n = 1 + rng() % 3000;
    chunks.push_back(slice(stream, at, at + n));
    at += n;
  }
  EXPECT_EQ(frame(bytewise, single), expected);
  EXPECT_EQ(frame(uneven, chunks), expected);
  EXPECT_GE(expected.size(), 300u);
  // Nothing is left waiting once the last byte has come in.
  EXPECT_EQ(bytewise.buffered(), 0u);
}

// c is fed from inside a's delivery, so it is queued behind b. The outer loop then frames it after
// b, giving the order 1, 2, 3.
TEST(PDUFramerTest, ChunkFedFromInsideDeliveryIsFramedInOrder) {
  PDUFramer framer;
  const Bytes a = pdu(0x1, 10), b = pdu(0x2, 5), c = pdu(0x3, 0);
  std::vector<uint32_t> order;
  std::function<void(std::span<const uint8_t>, const _RNCFPHeader&, std::span<const uint8_t>)>
      deliver = [&](auto, const _RNCFPHeader& h, auto) {
        order.push_back(h.command);
        if (h.command == 0x1) framer.splitPacket(c, deliver);
      };
  framer.splitPacket(cat({a, b}), deliver);
  EXPECT_EQ(order, (std::vector<uint32_t>{0x1, 0x2, 0x3}));
}

}  // namespace
}  // namespace ql
