// The peer's own chat, group and fragment layouts against bytes laid out by hand.
#include "testpeer/ChatWire.h"

#include <gtest/gtest.h>

#include "testpeer/Fragments.h"
#include "testpeer/Signature.h"

namespace ql::peer {
namespace {

// A fixed 16-byte sequence, so built PDUs compare byte for byte and the parsers can be checked to
// echo it.
const Sequence kChatSeq = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// Ids of the full 32-byte width, told apart by their filler letter.
const std::string kA(32, 'a'), kB(32, 'b'), kG(32, 'g'), kM(32, 'm');

std::string be32(uint32_t v) {
  return {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
}
// A whole PDU from a hand-laid body.
std::string pdu(uint32_t command, const std::string& body) {
  // The length field counts the whole PDU: 4 length bytes, 2 more bytes, 4 command bytes and the
  // 16-byte sequence make 26 before the body.
  return be32(26 + body.size()) + std::string("\0\1", 2) + be32(command) +
         std::string(kChatSeq.begin(), kChatSeq.end()) + body;
}

TEST(ChatWire, ReadsTheClientsChatMessages) {
  struct Case {
    const char* name;
    std::string whole;
    int32_t msgType;
    std::optional<std::string> format, from, msgId;
    std::string content;
    bool complete;
  };
  // The body shared by the text cases: toType 2, the receiver, msgType 1 (text, so no format),
  // then content length 5 and "hello".
  const std::string text = be32(2) + kG + be32(1) + be32(5) + "hello";
  // The image case carries a format because its kind is not text. The 0x1101 cases show that a
  // lone trailing id is the message id, not the sender. The last case cuts a 107-byte PDU (26 + 49
  // + 32) to 60 bytes, while its header still announces 107.
  const Case cases[] = {
      {"text with sender", pdu(0x1100, text + kA), 1, {}, kA, {}, "hello", true},
      {"image, no sender",
       pdu(0x1100, be32(1) + kB + be32(2) + be32(3) + "jpg" + std::string("\0\3jpg", 5)),
       2,
       "jpg",
       {},
       {},
       "jpg",
       true},
      {"greeting with sender and id",
       pdu(0x1101, be32(2) + kG + be32(8) + be32(2) + "hi" + std::string("\0\0", 2) + kA + kM), 8,
       "", kA, kM, "hi", true},
      {"greeting with the id alone",
       pdu(0x1101, be32(2) + kG + be32(8) + be32(2) + "hi" + std::string("\0\0", 2) + kM),
       8,
       "",
       {},
       kM,
       "hi",
       true},
      {"negative content length",
       pdu(0x1100, be32(2) + kG + be32(1) + be32(-3) + kA),
       1,
       {},
       {},
       {},
       "",
       false},
      {"length field lies", pdu(0x1100, text + kA).substr(0, 60), 1, {}, {}, {}, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = parseChatMessage(c.whole);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->complete, c.complete);
    // Fields of an incomplete read are not compared; only the flag is.
    if (!c.complete) continue;
    EXPECT_EQ(m->msgType, c.msgType);
    EXPECT_EQ(m->content, c.content);
    EXPECT_EQ(m->fileFormat, c.format);
    EXPECT_EQ(m->fromAccountId, c.from);
    EXPECT_EQ(m->msgId, c.msgId);
    EXPECT_EQ(m->sequence, kChatSeq);
  }
  // A non-chat command yields no message at all.
  EXPECT_FALSE(parseChatMessage(pdu(0x1500, "")));
}

TEST(ChatWire, WritesPushesAndGroupAnswersByTheLayout) {
  // A group push: its member hash is written, but its "ignored" format is not, because msgType 1
  // is text.
  PushedMessage group{kA, 2, kG, kM, 1, "hey", "ignored", 1999, kB, kA};
  // sendTimeMs 1999 is 0x07CF, so the 8-byte time is six zero bytes followed by those two.
  EXPECT_EQ(buildPush(group, kChatSeq),
            pdu(0x1200, kA + be32(2) + kG + kM + be32(1) + be32(3) + "hey" + std::string(6, '\0') +
                            "\x07\xCF" + kB + kA));
  // A single push of a non-text kind: no member hash, a 16-bit format length of 3 before "jpg",
  // and a zero time of eight zero bytes.
  PushedMessage single{kA, 1, kG, kM, 2, "", "jpg", 0, kB, kA};
  EXPECT_EQ(buildPush(single, kChatSeq),
            pdu(0x1200, kA + be32(1) + kG + be32(2) + be32(0) + std::string("\0\3jpg", 5) +
                            std::string(8, '\0') + kB + kA));
  // Success 0 ends the create answer after its first byte, even though ids are given.
  EXPECT_EQ(buildGroupCreateResp(kChatSeq, {0, kG, kM}), pdu(0x80001500u, std::string(1, '\0')));
  EXPECT_EQ(buildGroupExitResp(kChatSeq, {0, kG, kA}),
            pdu(0x80001501u, std::string(1, '\0') + kG + kA));
  // "班" is three UTF-8 bytes, hence the name length of 3.
  EXPECT_EQ(
      buildGroupDetailResp(kChatSeq, {kG, "班", kM, {kA, kB}}),
      pdu(0x80001600u, kG + std::string("\0\3", 2) + "班" + kM + std::string("\0\2", 2) + kA + kB));
  // An empty message still writes a zero length after the success value.
  EXPECT_EQ(buildSendAck(kChatSeq, 1), pdu(0x80001100u, be32(1) + be32(0)));
  // Unsorted input hashes the same as the sorted, comma-joined ids.
  EXPECT_EQ(memberHash({kB, kA}), md5Hex(kA + "," + kB));
}

TEST(ChatWire, ReadsGroupRequests) {
  // isNew 0, so the group id comes before the member count of 2, and a 16-bit name length of 3
  // follows the members.
  auto create = parseGroupCreate(pdu(0x1500, std::string("\0", 1) + kG + std::string("\0\2", 2) +
                                                 kA + kB + std::string("\0\3", 2) + "班"));
  EXPECT_TRUE(create.complete);
  EXPECT_EQ(create.groupId, kG);
  EXPECT_EQ(create.members, (std::vector<std::string>{kA, kB}));
  EXPECT_EQ(create.name, "班");
  // A count that runs past the end is read no further.
  EXPECT_FALSE(parseGroupCreate(pdu(0x1500, std::string("\1\x7F\xFF", 3) + kA)).complete);
  auto exit = parseGroupExit(pdu(0x1501, kG + kA));
  EXPECT_TRUE(exit.complete);
  EXPECT_EQ(exit.accountId, kA);
  // The image request's toType is one byte, here 2.
  auto image = parseImageRequest(pdu(0x1700, std::string(1, '\2') + kM));
  EXPECT_TRUE(image.complete);
  EXPECT_EQ(image.toType, 2);
  EXPECT_EQ(image.msgId, kM);
}

TEST(Fragments, CutsAtTheFragmentSizeWithTheDigestOnTheFirst) {
  // Expected fragment body sizes for each PDU body size. 10239 is not cut at all, 10240 gives a
  // full fragment and an empty one, and 25000 gives 10240 + 10240 + 4520.
  for (auto [body, sizes] : std::vector<std::pair<size_t, std::vector<size_t>>>{
           {10239, {}}, {10240, {10240, 0}}, {25000, {10240, 10240, 4520}}}) {
    SCOPED_TRACE(body);
    const std::string whole = PduWriter(0x1200, kChatSeq).bytes(std::string(body, 'x')).finish();
    auto frags = cutIntoFragments(whole);
    ASSERT_EQ(frags.size(), sizes.size());
    for (size_t i = 0; i < frags.size(); ++i) {
      EXPECT_EQ(frags[i].body.size(), sizes[i]);
      EXPECT_EQ(frags[i].sequence, kChatSeq);
      auto back = parseFragment(buildFragment(frags[i]));
      ASSERT_TRUE(back);
      // Only the first fragment carries the MD5 of the PDU body; later ones carry an empty digest.
      EXPECT_EQ(back->md5, i == 0 ? md5Hex(std::string(body, 'x')) : "");
    }
    // A PDU that is not cut is sent unchanged, as a single piece.
    if (sizes.empty()) {
      EXPECT_EQ(splitForSend(whole), std::vector<std::string>{whole});
    }
  }
}

TEST(Fragments, RebuildsWithItsOwnChecks) {
  std::string body(25000, '\0');
  // A varied body, so fragments rebuilt in the wrong order would change the bytes.
  for (size_t i = 0; i < body.size(); ++i) body[i] = char(i * 7);
  const std::string whole = PduWriter(0x1100, kChatSeq).bytes(body).finish();
  using S = FragmentAssembler::Status;
  struct Case {
    const char* name;
    SplitPlan plan;
    S last;
  };
  // The right digest in upper case, which the assembler must reject; its digest check is
  // case-sensitive.
  const std::string upper = [&] {
    std::string d = md5Hex(body);
    for (auto& c : d) c = char(toupper(c));
    return d;
  }();
  // Going by the case names, a plan sets a fragment order (repeats allowed), a replacement digest,
  // or an offset to the announced length. The empty plan sends the fragments in order.
  const Case cases[] = {
      {"in order", {}, S::Complete},
      {"shuffled", {{2, 0, 1}, {}, 0}, S::Complete},
      {"duplicates", {{1, 1, 0, 2}, {}, 0}, S::Complete},
      {"digest in upper case", {{}, upper, 0}, S::BadDigest},
      {"announced length off by one", {{}, {}, 1}, S::BadLength},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FragmentAssembler a;
    auto frags = splitForSend(whole, c.plan);
    FragmentAssembler::Result r;
    for (size_t i = 0; i < frags.size(); ++i) {
      r = a.add(*parseFragment(frags[i]));
      // Every fragment but the last must leave the entry pending.
      if (i + 1 < frags.size()) {
        EXPECT_EQ(r.status, S::Pending);
      }
    }
    EXPECT_EQ(r.status, c.last);
    if (c.last == S::Complete) {
      EXPECT_EQ(r.whole, whole);  // the fragments' sequence is kept
    }
    // No entry stays open, whether the PDU was rebuilt or refused.
    EXPECT_EQ(a.openEntries(), 0u);
  }

  FragmentAssembler a;
  auto frags = cutIntoFragments(whole);
  // Each variant changes one thing in a valid second fragment: an index past the three fragments,
  // a different original command, or one body byte too many.
  Fragment outOfRange = frags[1];
  outOfRange.index = 3;
  Fragment disagrees = frags[1];
  disagrees.originalCommand = 0x1101;
  Fragment oversized = frags[1];
  oversized.body += "x";
  // The first fragment opens an entry, so each variant is judged against it.
  EXPECT_EQ(a.add(frags[0]).status, S::Pending);
  for (const auto& f : {outOfRange, disagrees, oversized}) EXPECT_EQ(a.add(f).status, S::Refused);
}

}  // namespace
}  // namespace ql::peer
