/*
 * Encodes and decodes fragment PDUs and cuts encoded PDUs into them. encode and decode walk the
 * same fields after the header: index, count, original length, original command, a 32-character
 * digest on fragment 0 only, and the body after its 32-bit length. split takes the command and
 * sequence from an encoded header and slices the body into 10240-byte pieces, giving the body's
 * digest to fragment 0.
 */
#include "msgclient/proto/SplitedPDU.h"

#include <algorithm>

namespace ql {

bool SplitedPDU::encode(Bytes& buffer) {
  BasePDU::encode(buffer);
  appendint(m_SequenceIndex, buffer);
  appendint(m_SplitedNum, buffer);
  appendint(m_OriginalLength, buffer);
  appendint(static_cast<int32_t>(m_OriginalCommand), buffer);
  // Whether the digest is present depends only on the index, so decode relies on reading the same
  // index back.
  if (m_SequenceIndex == 0) {
    if (!m_OriginalMD5 || m_OriginalMD5->size() != 32)
      return failEncode("fragment 0 needs a 32-character digest");
    appendNSStringUTF8(*m_OriginalMD5, buffer);
  }
  if (!appendCount32(m_Body.size(), "fragment body", buffer)) return false;
  m_BodyLength = static_cast<int32_t>(m_Body.size());
  appendNSData(m_Body, buffer);
  return encodeFinish(buffer);
}

bool SplitedPDU::decode(std::span<const uint8_t> data) {
  if (!BasePDU::decode(data)) return false;
  m_SequenceIndex = decodeint();
  m_SplitedNum = decodeint();
  m_OriginalLength = decodeint();
  m_OriginalCommand = static_cast<uint32_t>(decodeint());
  if (m_SequenceIndex == 0) m_OriginalMD5 = decodeNSStingUTF8(32);
  m_BodyLength = decodeint();
  m_Body = decodeNSData(m_BodyLength);
  return decodeFinish();
}

std::vector<SplitedPDU> SplitedPDU::split(std::span<const uint8_t> encoded) {
  std::vector<SplitedPDU> out;
  if (!needsSplit(encoded.size())) return out;
  // Bytes 6-25 hold the 4-byte command and then the 16-byte sequence; the 4-byte length and 2-byte
  // version before them are skipped.
  ByteReader header(encoded.subspan(6, 20));
  uint32_t command = header.u32();
  PDUSequence sequence;
  header.into(sequence);
  auto body = encoded.subspan(kPDUHeaderLength);
  // The digest covers the body only, not the header.
  std::string digest = md5(body.data(), body.size());
  size_t count = body.size() / kFragmentSize + 1;
  out.resize(count);
  for (size_t i = 0; i < count; ++i) {
    SplitedPDU& f = out[i];
    f.m_Sequence = sequence;
    f.m_SequenceIndex = static_cast<int32_t>(i);
    f.m_SplitedNum = static_cast<int32_t>(count);
    f.m_OriginalLength = static_cast<int32_t>(body.size());
    f.m_OriginalCommand = command;
    if (i == 0) f.m_OriginalMD5 = digest;
    size_t from = i * kFragmentSize;
    // For a 10240-byte body, i=1 gives from=10240 and min(10240, 0) = 0, so the last fragment is
    // empty.
    auto part = body.subspan(from, std::min(kFragmentSize, body.size() - from));
    f.m_Body.assign(part.begin(), part.end());
  }
  return out;
}

}  // namespace ql
