/*
 * Drives EntryEditTask against the test peer and checks what reaches the wire. The record tests
 * check the raw and decoded query, the signature and the empty body for several kinds of content.
 * The upload tests check part names, types and contents, plus progress, how the success field maps
 * to the outcome, a dropped connection, and the calls that must send nothing. Each case clears the
 * peer's log first, so lastRequest and requestCount only see that case.
 */
#include "web/EntryEditTask.h"

#include <gtest/gtest.h>

#include "platform/sandbox/Sandbox.h"
#include "platform/ui/Image.h"
#include "testing/Completion.h"
#include "testing/PeerFixture.h"
#include "testpeer/Signature.h"

namespace ql {
namespace {

using peer::SignatureOutcome;
using test::Outcome;

// http(), settle() and sandboxRoot() come from the peer fixture. The tests use them to read what
// the peer received and to let pending work finish.
class EntryEditTaskTest : public test::PeerFixture {
 protected:
  // The account id digested twice: once as the value and once appended.
  static std::string keyOf(const std::string& id) { return peer::md5Hex("accountId=" + id + id); }
};

TEST_F(EntryEditTaskTest, RecordRequestsSendEachValueEncodedAndSigned) {
  struct Case {
    const char* name;
    bool modify;
    std::string content, sent;  // as typed, as the server decodes it
    std::string rawContent;     // in the raw query
  };
  // Each case gives the typed content, what the server decodes, and the raw query text. The
  // "separators" case hides "&accountId=x" in the text, yet the decoded map still has one
  // accountId because every character is percent-encoded, such as "&" to "%26". An empty content
  // still sends "content=".
  const std::vector<Case> cases = {
      {"two lines", false, "a\nb", "a<br>b", "a%3Cbr%3Eb"},
      {"separators", true, "1+1=2 & 50% #x&accountId=x", "1+1=2 & 50% #x&accountId=x",
       "1%2B1%3D2%20%26%2050%25%20%23x%26accountId%3Dx"},
      {"cjk", false, "春天\r\n的花", "春天\r<br>的花",
       "%E6%98%A5%E5%A4%A9%0D%3Cbr%3E%E7%9A%84%E8%8A%B1"},
      {"empty", true, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    http().clearLog();
    Outcome o;
    EntryEditTask task;
    if (c.modify) {
      task.modifyEpEntry(peer::kWangId, "u-1", 2, 3, 3, 0, c.content, o.into());
    } else {
      task.addEpEntry(peer::kWangId, "u-1", 2, 3, 3, 0, c.content, o.into());
    }
    // calledOnce checks that the callback ran exactly one time.
    ASSERT_TRUE(test::calledOnce(o));
    EXPECT_TRUE(o.ok);
    const char* path = c.modify ? EntryEditTask::kModifyPath : EntryEditTask::kAddPath;
    auto r = http().lastRequest(path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->method, "POST");
    // An empty body shows that every field went in the query.
    EXPECT_EQ(r->rawBody, "");
    EXPECT_EQ(r->signature, SignatureOutcome::Accepted);
    // The raw query follows the order of the list in sendRecord, with securyKey last.
    EXPECT_EQ(r->rawQuery, std::string("accountId=") + peer::kWangId +
                               "&uuid=u-1&type=2&groupType=3&imgNum=3&videoNum=0&content=" +
                               c.rawContent + "&securyKey=" + keyOf(peer::kWangId));
    // The decoded map shows the server getting "<br>" where the user typed a line break.
    EXPECT_EQ(r->query, (peer::Params{{"accountId", peer::kWangId},
                                      {"uuid", "u-1"},
                                      {"type", "2"},
                                      {"groupType", "3"},
                                      {"imgNum", "3"},
                                      {"videoNum", "0"},
                                      {"content", c.sent},
                                      {"securyKey", keyOf(peer::kWangId)}}));
    // The peer's reply reaches the callback unchanged, including the uuid it echoes.
    EXPECT_EQ((*o.reply)["uuid"], "u-1");
  }

  // A blank account id sends nothing and never calls back.
  http().clearLog();
  Outcome blank;
  // A whitespace-only id counts as blank, just like an empty one.
  EntryEditTask().addEpEntry(" \n", "u-1", 1, 1, 1, 0, "x", blank.into());
  EntryEditTask().modifyEpEntry("", "u-1", 1, 1, 1, 0, "x", blank.into());
  // settle() lets any late callback run before the count is checked.
  ASSERT_TRUE(settle());
  EXPECT_EQ(blank.calls, 0);
  EXPECT_EQ(http().requestCount(), 0u);
}

TEST_F(EntryEditTaskTest, UploadSendsEveryFileAsJpegPartsWithProgress) {
  const auto picture = ui::Image::withColor(ui::Color::hex("#3366cc"), {64, 48});
  // The explicit length of 23 keeps the leading zero bytes, which the C-string constructor would
  // stop at.
  const std::string video = std::string(
      "\0\0\0\x18"
      "ftypmp42 not a jpeg",
      23);
  const auto videoFile = sandboxRoot() / "Documents" / "1.mp4";
  ASSERT_TRUE(platform::writeFileAtomically(videoFile, video));

  struct Case {
    const char* name;
    std::vector<UploadFile> files;
    std::vector<std::string> names;
  };
  // In the second case, "x.bin" and "video/mp4" are overridden: the parts carry the listed names
  // and the JPEG type.
  const std::vector<Case> cases = {
      {"one picture as three files",
       {UploadFile::image(picture), UploadFile::image(picture), UploadFile::image(picture)},
       {"1_120.jpg", "1_292.jpg", "1.jpg"}},
      {"a video as bytes and as a file address",
       {UploadFile::bytes(video, "x.bin", "video/mp4"),
        UploadFile::file("file://" + videoFile.string())},
       {"1.mp4", "1_mp4.jpg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    http().clearLog();
    Outcome o;
    std::vector<std::pair<int64_t, int64_t>> progress;
    EntryEditTask().uploadFiles(
        c.files, c.names, 4, peer::kWangId, "u-9",
        [&](int64_t done, int64_t expected) { progress.emplace_back(done, expected); }, o.into());
    ASSERT_TRUE(test::calledOnce(o));
    EXPECT_TRUE(o.ok);
    auto r = http().lastRequest(EntryEditTask::kUploadPath);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->signature, SignatureOutcome::Accepted);
    EXPECT_EQ(r->rawQuery, std::string("accountId=") + peer::kWangId + "&type=4&userId=" +
                               peer::kWangId + "&uuid=u-9&securyKey=" + keyOf(peer::kWangId));
    std::vector<std::string> fields, names;
    for (const auto& p : r->parts) {
      if (p.filename.empty()) {
        fields.push_back(p.name + "=" + p.content);
        continue;
      }
      EXPECT_EQ(p.name, "fileItems");
      EXPECT_EQ(p.contentType, "image/jpeg");
      names.push_back(p.filename);
      // Picture files are checked by decoding them back to 64 by 48. Byte and file-address sources
      // must arrive byte for byte.
      if (c.files[0].encodeJpeg) {
        auto decoded = ui::Image::decode(p.content).image;
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->size().width, 64);
        EXPECT_EQ(decoded->size().height, 48);
      } else {
        EXPECT_EQ(p.content, video);
      }
    }
    // Besides the files, only the two form fields from uploadFiles are sent.
    EXPECT_EQ(fields, (std::vector<std::string>{std::string("accountId=") + peer::kWangId,
                                                "uploadName=fileItems"}));
    EXPECT_EQ(names, c.names);
    ASSERT_FALSE(progress.empty());
    // The last progress report must show everything sent, with a non-zero total.
    EXPECT_EQ(progress.back().first, progress.back().second);
    EXPECT_GT(progress.back().second, 0);
  }
}

TEST_F(EntryEditTaskTest, UploadOutcomeFollowsSuccessAndNothingGoesWithoutItsIds) {
  struct Case {
    const char* name;
    Json success;
    bool ok;
  };
  // The outcome is ok when success is 1, either as a number or as text, and not ok when it is 0.
  // The message reaches the callback either way.
  for (const auto& c : std::vector<Case>{{"number 1", 1, true},
                                         {"text 1", "1", true},
                                         {"number 0", 0, false},
                                         {"text 0", "0", false}}) {
    SCOPED_TRACE(c.name);
    http().replyOnce("POST", EntryEditTask::kUploadPath,
                     peer::Reply::json({{"success", c.success}, {"message", "m"}}));
    Outcome o;
    EntryEditTask().uploadFiles({UploadFile::bytes("abc")}, {"1.jpg"}, 1, peer::kWangId, "u",
                                nullptr, o.into());
    ASSERT_TRUE(test::calledOnce(o));
    EXPECT_EQ(o.ok, c.ok);
    ASSERT_TRUE(o.reply);
    EXPECT_EQ((*o.reply)["message"], "m");
  }

  // The fault applies once, so only this call sees the closed connection.
  http().setFault("POST", EntryEditTask::kUploadPath, {peer::Fault::Kind::CloseConnection}, 1);
  Outcome broken;
  EntryEditTask().uploadFiles({UploadFile::bytes("abc")}, {"1.jpg"}, 1, peer::kWangId, "u", nullptr,
                              broken.into());
  ASSERT_TRUE(test::calledOnce(broken));
  EXPECT_FALSE(broken.ok);

  http().clearLog();
  Outcome none;
  // These calls cover, in turn, an empty file list, a whitespace-only uuid and an empty user id.
  // None of them may send or call back.
  EntryEditTask().uploadFiles({}, {}, 1, peer::kWangId, "u", nullptr, none.into());
  EntryEditTask().uploadFiles({UploadFile::bytes("a")}, {"1.jpg"}, 1, peer::kWangId, " ", nullptr,
                              none.into());
  EntryEditTask().uploadFiles({UploadFile::bytes("a")}, {"1.jpg"}, 1, "", "u", nullptr,
                              none.into());
  ASSERT_TRUE(settle());
  EXPECT_EQ(none.calls, 0);
  EXPECT_EQ(http().requestCount(), 0u);
}

}  // namespace
}  // namespace ql
