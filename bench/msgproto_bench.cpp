// The message protocol core: framing a long stream, decoding pushes and encoding messages, each
// beside a memcpy of the same bytes so results read as ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>

#include "msgclient/proto/MsgFromClientPDU.h"
#include "msgclient/proto/MsgKinds.h"
#include "msgclient/proto/MsgToClientPDU.h"
#include "msgclient/proto/PDUFramer.h"
#include "msgclient/proto/SplitedMessageTable.h"

namespace {

using namespace ql;

// Chunks of at most 64 KiB; the last read of a stream is shorter.
constexpr size_t kChunk = 64 * 1024;  // what one socket read delivers at most

// Big-endian, most significant byte first: 66 becomes 00 00 00 42.
void put32(Bytes& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// n PDUs of mixed sizes, about 168 bytes on average (100,000 of them make 16 MiB).
Bytes makeStream(size_t n) {
  // The body sizes average 1300/9, about 144 bytes, which with the 26-byte header gives about 170
  // bytes per PDU.
  static constexpr size_t kBodies[] = {0, 40, 90, 110, 130, 150, 180, 260, 340};
  // A fixed seed gives the same stream on every run and in every benchmark that builds one.
  std::mt19937 rng(7);
  Bytes s;
  s.reserve(n * 170);
  for (size_t i = 0; i < n; ++i) {
    size_t body = kBodies[rng() % std::size(kBodies)];
    // The length field counts the whole PDU: a 4-byte length, two bytes, a 4-byte command and 16
    // random bytes (26 in all), plus the body.
    put32(s, static_cast<uint32_t>(26 + body));
    s.push_back(0);
    s.push_back(1);
    // One PDU in five (i % 5 == 0) carries the response command; the rest are pushes.
    put32(s, i % 5 == 0 ? kCmdMsgFromClientResp : kCmdMsgToClient);
    for (int k = 0; k < 16; ++k) s.push_back(static_cast<uint8_t>(rng()));
    for (size_t k = 0; k < body; ++k) s.push_back(static_cast<uint8_t>(k));
  }
  return s;
}

template <class Fn>
double secondsOf(Fn&& fn) {
  auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

size_t frameAll(const Bytes& stream) {
  PDUFramer framer;
  size_t delivered = 0;
  for (size_t at = 0; at < stream.size(); at += kChunk) {
    // One framer receives every chunk in turn, so a PDU cut by a chunk boundary spans two calls.
    framer.splitPacket(
        std::span(stream).subspan(at, std::min(kChunk, stream.size() - at)),
        [&](std::span<const uint8_t> whole, const _RNCFPHeader& h, std::span<const uint8_t>) {
          // The low bit of the command is added so the sum depends on the parsed header as well as
          // on the frame sizes.
          delivered += whole.size() + (h.command & 1);
        });
  }
  return delivered;
}

void copyAll(const Bytes& stream, Bytes& dest) {
  for (size_t at = 0; at < stream.size(); at += kChunk)
    std::memcpy(dest.data() + at, stream.data() + at, std::min(kChunk, stream.size() - at));
  benchmark::DoNotOptimize(dest.data());
  // DoNotOptimize and ClobberMemory keep the copy from being dropped as unused.
  benchmark::ClobberMemory();
}

// Framing a stream fed in socket-sized chunks; "vs_memcpy" is its time over a chunked memcpy of
// the same bytes, "ns_per_pdu" stays flat as the stream grows when the cost is linear.
void BM_FramingStream(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const Bytes stream = makeStream(n);
  Bytes dest(stream.size());
  double framing = 0, copying = 0;
  for (auto _ : state) {
    // Framing is timed here as well as by the framework, so it can be compared with the copy,
    // which runs with the framework's timer paused.
    framing += secondsOf([&] { benchmark::DoNotOptimize(frameAll(stream)); });
    state.PauseTiming();
    copying += secondsOf([&] { copyAll(stream, dest); });
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
  state.counters["MiB"] = static_cast<double>(stream.size()) / (1024.0 * 1024.0);
  // A ratio of summed times over all iterations; 2.0 means framing took twice as long as copying.
  state.counters["vs_memcpy"] = framing / copying;
  state.counters["ns_per_pdu"] = framing * 1e9 / static_cast<double>(state.iterations() * n);
  // Together with Complexity(oN), this lets the framework fit the time against n across the two
  // stream sizes.
  state.SetComplexityN(static_cast<int64_t>(n));
}
BENCHMARK(BM_FramingStream)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_Baseline_MemcpyStream(benchmark::State& state) {
  const Bytes stream = makeStream(static_cast<size_t>(state.range(0)));
  Bytes dest(stream.size());
  for (auto _ : state) copyAll(stream, dest);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_Baseline_MemcpyStream)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

// A group text push of typical chat size (about 100 bytes of text).
Bytes typicalPush() {
  const std::string id(32, 'a');
  Bytes b;
  // The length is a placeholder until the size is known; it is patched at the end.
  put32(b, 0);
  b.push_back(0);
  b.push_back(1);
  put32(b, kCmdMsgToClient);
  b.insert(b.end(), 16, 7);
  auto text = [&](const std::string& s) { b.insert(b.end(), s.begin(), s.end()); };
  text(id);
  put32(b, 2);
  text(id);
  text(id);
  put32(b, MsgType::kText);
  const std::string content(100, 'x');
  put32(b, static_cast<uint32_t>(content.size()));
  text(content);
  put32(b, 0);
  put32(b, 1700000000);
  text(id);
  text(id);
  uint32_t n = static_cast<uint32_t>(b.size());
  // The final size is written big-endian into bytes 0 to 3, with shifts of 24, 16, 8 and 0.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(n >> (24 - 8 * i));
  return b;
}

void BM_DecodeMsgToClient(benchmark::State& state) {
  const Bytes push = typicalPush();
  for (auto _ : state) {
    MsgToClientPDU pdu;
    benchmark::DoNotOptimize(pdu.decode(push));
    benchmark::DoNotOptimize(pdu.m_Content.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * push.size()));
}
BENCHMARK(BM_DecodeMsgToClient);

void BM_EncodeMsgFromClient(benchmark::State& state) {
  // The PDU is filled once; each iteration encodes it into the same out buffer.
  MsgFromClientPDU pdu;
  pdu.m_ToType = 2;
  pdu.m_ToID = std::string(32, 'g');
  pdu.m_MsgType = MsgType::kText;
  pdu.m_Content = Bytes(100, 'x');
  pdu.m_FromAccountId = std::string(32, 'a');
  Bytes out;
  for (auto _ : state) {
    pdu.encode(out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  // out holds the last encode's bytes, and its size is used for every iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_EncodeMsgFromClient);

void BM_Baseline_MemcpyPush(benchmark::State& state) {
  const Bytes push = typicalPush();
  Bytes dest(push.size());
  for (auto _ : state) {
    std::memcpy(dest.data(), push.data(), push.size());
    benchmark::DoNotOptimize(dest.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * push.size()));
}
BENCHMARK(BM_Baseline_MemcpyPush);

// Splitting a 1 MiB PDU into fragments and rebuilding it through the fragment table.
void BM_SplitAndReassemble(benchmark::State& state) {
  // A 26-byte header followed by a 1 MiB body, with every byte set to 5.
  Bytes big(26 + 1024 * 1024, 5);
  // 1,048,602 is written big-endian into the length field.
  for (int i = 0; i < 4; ++i) big[i] = static_cast<uint8_t>(big.size() >> (24 - 8 * i));
  // Byte 9 is the last byte of the command field (bytes 6 to 9).
  big[9] = 0x12;
  // Every fragment carries the same default time point.
  auto t = SplitedMessageTable::TimePoint{};
  for (auto _ : state) {
    // A new table each iteration means no fragments carry over between rounds.
    SplitedMessageTable table;
    auto fragments = SplitedPDU::split(big);
    SplitedMessageTable::Result r;
    // Only the result of the last add is kept, and its data is what stays observed.
    for (auto& f : fragments) r = table.add("key", f, t);
    benchmark::DoNotOptimize(r.data.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * big.size()));
}
BENCHMARK(BM_SplitAndReassemble)->Unit(benchmark::kMillisecond);

}  // namespace
