/*
 * Tests for ClassAlbumTask that drive each album operation against the fixture's in-process peer
 * and check what goes out on the wire and what comes back. A fresh task is made for every call,
 * and its completion is captured into an Outcome. The test waits on settle before reading the flag
 * and the reply. The first test checks each query's pairs, order, escaping, signature and the
 * upload's multipart body. Later tests check completion under every answer, fault, offline case
 * and missing input, and the peer's album data by day, count and filter.
 */
#include "album/ClassAlbumTask.h"

#include <gtest/gtest.h>

#include "album/AlbumFixture.h"
#include "foundation/KeyUtils.h"
#include "foundation/NetworkState.h"
#include "foundation/ServerReply.h"
#include "foundation/ToastHook.h"
#include "platform/ui/Image.h"

namespace ql {
namespace {

using peer::Params;
using peer::SignatureOutcome;
using test::kDemoClass;
using test::kTeacherAccount;
using test::kTeacherId;
using test::Outcome;
using Call = std::function<void(ClassAlbumTask&, ClassAlbumTask::Callback)>;

// The explicit length keeps the leading NUL; built from the literal alone, the string would end at
// that NUL and be empty.
const std::string kMovie("\0mp4 bytes", 10);

// Builds a w x h RGBA picture whose bytes depend only on their index, so a second call gives equal
// pixels and the expected JPEG part below can be rebuilt. Every fourth byte is 255; the rest are i
// * 7 cut to 8 bits, e.g. byte 37 gives 259, stored as 3.
ui::ImagePtr picture(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : i * 7);
  return ui::Image::fromPixels(w, h, std::move(px));
}

// The upload of two files: a picture and MP4-like bytes.
void uploadTwo(ClassAlbumTask& t, ClassAlbumTask::Callback cb,
               std::optional<std::string> classId = kDemoClass,
               std::optional<std::string> uuid = "u0000000000000000000000000000001",
               std::optional<std::string> picTip = std::nullopt) {
  // The names pair with the files by position, and the type 2 goes out as "type". The class and
  // uuid default to fixture values and the tip to none.
  t.uploadClassAlbum({UploadFile::image(picture(24, 16)), UploadFile::bytes(kMovie)},
                     {"c_small.jpg", "c.mp4"}, classId, 2, uuid, picTip, std::move(cb));
}

class ClassAlbumTaskTest : public test::AlbumFixture {
 protected:
  void SetUp() override {
    AlbumFixture::SetUp();
    // Installs a handler that ignores every message, so toasts raised during a test show nothing.
    ToastHook::install([](const std::string&, int) {});
  }
  // The shared pointer made here is released when the call statement ends, before settle waits;
  // the completion must still fill o after that.
  Outcome run(const Call& call) {
    Outcome o;
    call(*std::make_shared<ClassAlbumTask>(), into(o));
    settle(o);
    return o;
  }
  // The query as the peer decoded it, "securyKey" set apart.
  static Params withoutKey(const Params& query) {
    // Keeps the other pairs in wire order, so comparing with a case's expected query also checks
    // order. Every "securyKey" pair is dropped, not only the last.
    Params out;
    for (const auto& p : query) {
      if (p.first != "securyKey") out.push_back(p);
    }
    return out;
  }
  // An absent key reads as an empty text rather than failing the lookup.
  static std::string keyOf(const peer::Request& r) { return r.param("securyKey").value_or(""); }
};

TEST_F(ClassAlbumTaskTest, EachOperationSendsItsQueryInOrderSignedAsTheServerChecks) {
  // The value the upload query is expected to carry as "deviceNumber".
  const std::string device = KeyUtils::setKeyChainValue();
  struct Case {
    const char* name;
    const char* path;
    Call call;
    Params query;                         // decoded, in wire order, before "securyKey"
    std::vector<std::string> signedKeys;  // empty: every pair
  };
  // Each case runs one operation on a fresh task and lists the exact pairs the peer should decode.
  // In the first list case and the separator case, the counts 0 and -1 both go out as "num" 10.
  const Case cases[] = {
      {"list",
       ClassAlbumTask::kListPath,
       [](auto& t, auto cb) { t.classAlbumList(kDemoClass, "2026-09-01 08:00:00", "true", 0, cb); },
       {{"accountId", kTeacherAccount},
        {"classId", kDemoClass},
        {"firstLoad", "true"},
        {"beginLoadTime", "2026-09-01 08:00:00"},
        {"num", "10"}},
       {}},
      {"refresh",
       ClassAlbumTask::kRefreshPath,
       [](auto& t, auto cb) {
         // The count -3 is not sent: the query shows "num" 10, while ownerType -1 passes through
         // unchanged.
         t.getClassAlbum("2026-08-31 23:59:59.999", kDemoClass, -3, -1, "false", cb);
       },
       {{"accountId", kTeacherAccount},
        {"classId", kDemoClass},
        {"ownerType", "-1"},
        {"lastRefreshTime", "2026-08-31 23:59:59.999"},
        {"loadNextDay", "false"},
        {"num", "10"}},
       {}},
      {"refresh count kept",
       ClassAlbumTask::kRefreshPath,
       [](auto& t, auto cb) {
         // A positive count such as 3 is kept as "num" 3.
         t.getClassAlbum("2026-09-01 00:00:00.000", kDemoClass, 3, 2, "true", cb);
       },
       {{"accountId", kTeacherAccount},
        {"classId", kDemoClass},
        {"ownerType", "2"},
        {"lastRefreshTime", "2026-09-01 00:00:00.000"},
        {"loadNextDay", "true"},
        {"num", "3"}},
       {}},
      {"praise",
       ClassAlbumTask::kPraisePath,
       [](auto& t, auto cb) {
         // "replyUserId" comes from the logged-in teacher, not from the arguments; the second
         // argument becomes "topUserId".
         t.praise("d0a1b2c3d4e5f60718293a4b5c6d7e02", "30003", kDemoClass, cb);
       },
       {{"accountId", kTeacherAccount},
        {"replyUserId", kTeacherId},
        {"topUserId", "30003"},
        {"classId", kDemoClass},
        {"topId", "d0a1b2c3d4e5f60718293a4b5c6d7e02"}},
       {}},
      {"comment with separators and Chinese",
       ClassAlbumTask::kCommentPath,
       [](auto& t, auto cb) {
         // Words holding &, =, #, + and spaces must reach the peer whole; their escaped wire form
         // is checked after the loop.
         t.comment("d0a1b2c3d4e5f60718293a4b5c6d7e02", "30003", kDemoClass, "a&b=c#d+e f 好", cb);
       },
       {{"accountId", kTeacherAccount},
        {"replyUserId", kTeacherId},
        {"topUserId", "30003"},
        {"classId", kDemoClass},
        {"topId", "d0a1b2c3d4e5f60718293a4b5c6d7e02"},
        {"words", "a&b=c#d+e f 好"}},
       {}},
      {"delete",
       ClassAlbumTask::kDeletePath,
       [](auto& t, auto cb) { t.deleteClassPhoto("d0a1b2c3d4e5f60718293a4b5c6d7e04", cb); },
       {{"accountId", kTeacherAccount}, {"id", "d0a1b2c3d4e5f60718293a4b5c6d7e04"}},
       {}},
      {"class id with a separator arrives whole",
       ClassAlbumTask::kListPath,
       [](auto& t, auto cb) { t.classAlbumList("30101&num=99", "2026-09-01", "false", -1, cb); },
       {{"accountId", kTeacherAccount},
        {"classId", "30101&num=99"},
        {"firstLoad", "false"},
        {"beginLoadTime", "2026-09-01"},
        {"num", "10"}},
       {}},
      {"upload without a size tip",
       ClassAlbumTask::kUploadPath,
       [](auto& t, auto cb) { uploadTwo(t, cb); },
       {{"accountId", kTeacherAccount},
        {"classId", kDemoClass},
        {"uuid", "u0000000000000000000000000000001"},
        {"picTip", "(null)"},
        {"type", "2"},
        {"platformType", "5"},
        {"deviceNumber", device},
        {"appVersion", "3.1.2"}},
       {"accountId"}},
      {"upload with a size tip",
       ClassAlbumTask::kUploadPath,
       [](auto& t, auto cb) {
         // Both upload cases sign over "accountId" alone. Without a tip, "picTip" goes out as the
         // text "(null)"; with one, it goes out as given, here "480,640".
         uploadTwo(t, cb, kDemoClass, "u0000000000000000000000000000002", "480,640");
       },
       {{"accountId", kTeacherAccount},
        {"classId", kDemoClass},
        {"uuid", "u0000000000000000000000000000002"},
        {"picTip", "480,640"},
        {"type", "2"},
        {"platformType", "5"},
        {"deviceNumber", device},
        {"appVersion", "3.1.2"}},
       {"accountId"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Counting before and after shows each operation sends exactly one request, with no retry or
    // extra call.
    const size_t before = http().requestCount();
    auto o = run(c.call);
    EXPECT_TRUE(o.ok);
    EXPECT_TRUE(ServerReply::accepted(o.ok, o.reply)) << (o.reply ? o.reply->dump() : "");
    ASSERT_EQ(http().requestCount(), before + 1);
    auto r = http().lastRequest(c.path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->method, "POST");
    // Compares pairs and order with the key removed; the next check then requires the key to be
    // the final pair.
    EXPECT_EQ(withoutKey(r->query), c.query);
    EXPECT_EQ(r->query.back().first, "securyKey");
    Params signedOver;
    // With no signedKeys the signature covers every pair. Otherwise it covers only the pair named
    // by the first entry, e.g. just accountId for uploads. Only signedKeys[0] is consulted.
    for (const auto& p : c.query) {
      if (c.signedKeys.empty() || p.first == c.signedKeys[0]) signedOver.push_back(p);
    }
    EXPECT_EQ(keyOf(*r), peer::signatureOf(signedOver));
    // Beyond matching the value computed here, the peer's own signature check must pass too.
    EXPECT_EQ(r->signature, SignatureOutcome::Accepted);
    // Only the upload has a body; every other operation carries its data in the query alone.
    if (std::string(c.path) != ClassAlbumTask::kUploadPath) {
      EXPECT_EQ(r->rawBody, "");
      EXPECT_TRUE(r->parts.empty());
      continue;
    }
    // The upload body is four parts in this order: the account id, "uploadName" naming the file
    // field, then each file in the order given to uploadClassAlbum.
    ASSERT_EQ(r->parts.size(), 4u);
    EXPECT_EQ(r->parts[0].name, "accountId");
    EXPECT_EQ(r->parts[0].content, kTeacherAccount);
    EXPECT_EQ(r->parts[1].name, "uploadName");
    EXPECT_EQ(r->parts[1].content, "fileItems");
    EXPECT_EQ(r->parts[2].filename, "c_small.jpg");
    // The picture goes out as its JPEG at quality 0.5, which is why the helper must give the same
    // pixels on each call.
    EXPECT_EQ(r->parts[2].content, *picture(24, 16)->jpegData(0.5));
    EXPECT_EQ(r->parts[3].filename, "c.mp4");
    EXPECT_EQ(r->parts[3].content, kMovie);
    // Both file parts share the field name "fileItems" and are labelled image/jpeg, the MP4 bytes
    // included.
    for (size_t i = 2; i < 4; ++i) {
      EXPECT_EQ(r->parts[i].name, "fileItems");
      EXPECT_EQ(r->parts[i].contentType, "image/jpeg");
    }
  }

  // Separators and a space are escaped inside their value; the signature covers the raw words.
  auto comment = http().requestsTo(ClassAlbumTask::kCommentPath).at(0);
  // Each separator in the words is percent-encoded (& as %26, = as %3D, # as %23, + as %2B, space
  // as %20, and 好 as its three UTF-8 bytes). "words" is the last pair before "securyKey".
  EXPECT_NE(comment.rawQuery.find("&words=a%26b%3Dc%23d%2Be%20f%20%E5%A5%BD&securyKey="),
            std::string::npos)
      << comment.rawQuery;
  auto list = http().requestsTo(ClassAlbumTask::kListPath);
  // The last list request is the separator case; its "&" and "=" are escaped, so the id cannot add
  // a second "num" pair.
  EXPECT_NE(list.back().rawQuery.find("classId=30101%26num%3D99&"), std::string::npos);

  // The upload's signature covers the account id alone: class, uuid and tip change nothing.
  auto uploads = http().requestsTo(ClassAlbumTask::kUploadPath);
  http().clearLog();
  // Class, uuid and tip all differ from both earlier uploads; only the account stays the same.
  run([](auto& t, auto cb) { uploadTwo(t, cb, "30102", "u9", "1,1"); });
  // Equal keys despite different uuids and tips show these fields are outside the signature.
  EXPECT_EQ(keyOf(uploads[0]), keyOf(uploads[1]));
  EXPECT_EQ(keyOf(*http().lastRequest()), keyOf(uploads[0]));
}

// The same praise sent twice by one task is not merged: two requests with identical raw queries go
// out.
TEST_F(ClassAlbumTaskTest, TwoPraisesOfOneEntrySendTwoIdenticalRequests) {
  Outcome first, second;
  auto t = std::make_shared<ClassAlbumTask>();
  t->praise("d0a1b2c3d4e5f60718293a4b5c6d7e02", "30003", kDemoClass, into(first));
  t->praise("d0a1b2c3d4e5f60718293a4b5c6d7e02", "30003", kDemoClass, into(second));
  settle(first);
  settle(second);
  auto sent = http().requestsTo(ClassAlbumTask::kPraisePath);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].rawQuery, sent[1].rawQuery);
  // Praise and comment without a completion still send.
  t->praise("d0a1b2c3d4e5f60718293a4b5c6d7e02", "30003", kDemoClass);
  t->comment("d0a1b2c3d4e5f60718293a4b5c6d7e02", "30003", kDemoClass, "好");
  EXPECT_TRUE(runUntil([&] { return http().requestCount() == 4; }));
}

TEST_F(ClassAlbumTaskTest, EveryOperationCompletesExactlyOnceWhateverTheAnswer) {
  struct Op {
    const char* path;
    Call call;
  };
  const Op ops[] = {
      {ClassAlbumTask::kListPath,
       [](auto& t, auto cb) {
         t.classAlbumList(kDemoClass, "2026-09-01 08:00:00", "true", 10, cb);
       }},
      {ClassAlbumTask::kRefreshPath,
       [](auto& t, auto cb) {
         t.getClassAlbum("2026-09-01 00:00:00.000", kDemoClass, 10, 0, "true", cb);
       }},
      {ClassAlbumTask::kPraisePath,
       [](auto& t, auto cb) {
         t.praise("d0a1b2c3d4e5f60718293a4b5c6d7e02", "30003", kDemoClass, cb);
       }},
      {ClassAlbumTask::kCommentPath,
       [](auto& t, auto cb) {
         t.comment("d0a1b2c3d4e5f60718293a4b5c6d7e02", "30003", kDemoClass, "好", cb);
       }},
      {ClassAlbumTask::kDeletePath,
       [](auto& t, auto cb) { t.deleteClassPhoto("no-such-entry", cb); }},
      {ClassAlbumTask::kUploadPath, [](auto& t, auto cb) { uploadTwo(t, cb); }},
  };
  enum Answer { Reply, Fault, Offline };
  struct Kind {
    const char* name;
    Answer answer;
    Json reply;               // Reply: the scripted JSON
    peer::Fault::Kind fault;  // Fault: the injected failure
    bool plainOk, uploadOk;   // the flag given
    bool withReply;           // a reply is handed on (the upload's offline case aside)
  };
  using FK = peer::Fault::Kind;
  // Plain operations report true for any JSON reply, while the upload reports true here only for
  // "success" "1", 1 or "2". Faults give false and no reply to all operations.
  const Kind kinds[] = {
      {"success text 1", Reply, {{"success", "1"}}, FK::None, true, true, true},
      {"success text 0",
       Reply,
       {{"success", "0"}, {"message", "失败"}},
       FK::None,
       true,
       false,
       true},
      {"success number 1", Reply, {{"success", 1}}, FK::None, true, true, true},
      {"success text 2", Reply, {{"success", "2"}}, FK::None, true, true, true},
      {"success absent", Reply, {{"message", "?"}}, FK::None, true, false, true},
      {"HTTP 500", Fault, {}, FK::Status500, false, false, false},
      {"not JSON", Fault, {}, FK::NotJson, false, false, false},
      {"closed connection", Fault, {}, FK::CloseConnection, false, false, false},
  };
  for (const auto& k : kinds) {
    for (const auto& op : ops) {
      SCOPED_TRACE(std::string(k.name) + " " + op.path);
      if (k.answer == Reply) {
        // Scripts a single answer or a single failure for the next request on that path.
        http().replyOnce("POST", op.path, peer::Reply::json(k.reply));
      } else {
        peer::Fault f;
        f.kind = k.fault;
        http().setFault("POST", op.path, f, 1);
      }
      auto o = run(op.call);
      const bool upload = std::string(op.path) == ClassAlbumTask::kUploadPath;
      // For "success" "2", both the upload and the plain operations give true.
      EXPECT_EQ(o.ok, upload ? k.uploadOk : k.plainOk);
      // ASSERT stops this pass before a missing reply is dereferenced.
      ASSERT_EQ(o.reply.has_value(), k.withReply);
      if (k.withReply) {
        EXPECT_EQ(*o.reply, k.reply);
      }
      // Only "success" "1" and the number 1 are accepted by the callers' test.
      const Json success = k.reply.is_object() ? k.reply.value("success", Json()) : Json();
      // "2" shows the gap between flag and acceptance: the flag is true, yet accepted is false.
      EXPECT_EQ(ServerReply::accepted(o.ok, o.reply), success == "1" || success == 1);
    }
  }

  // Without network the plain operations answer the client's error before returning; the
  // upload has no such check and goes out.
  NetworkState::setNetworkEnabled(false);
  http().clearLog();
  for (const auto& op : ops) {
    SCOPED_TRACE(std::string("offline ") + op.path);
    Outcome o;
    op.call(*std::make_shared<ClassAlbumTask>(), into(o));
    const bool upload = std::string(op.path) == ClassAlbumTask::kUploadPath;
    if (!upload) {
      EXPECT_EQ(o.calls, 1);
      EXPECT_FALSE(o.ok);
      // The client's own error reply is handed on in place of a server answer.
      EXPECT_EQ(o.reply, (Json{{"error", "没有网络连接，请连接网络"}}));
    }
    settle(o);
  }
  // Only the upload reached the peer while offline.
  EXPECT_EQ(http().requestCount(), 1u);
  // Network is re-enabled so that in the checks below only the inputs and the login decide.
  NetworkState::setNetworkEnabled(true);

  // Missing inputs complete (false, nothing) at once and send nothing; a blank class id or
  // cursor is missing too.
  const Call missing[] = {
      [](auto& t, auto cb) { t.classAlbumList(std::nullopt, "t", "true", 10, cb); },
      [](auto& t, auto cb) { t.classAlbumList("", "t", "true", 10, cb); },
      [](auto& t, auto cb) { t.classAlbumList(" ", "t", "true", 10, cb); },
      [](auto& t, auto cb) { t.getClassAlbum("", kDemoClass, 10, 0, "true", cb); },
      [](auto& t, auto cb) { t.getClassAlbum(" \t", kDemoClass, 10, 0, "false", cb); },
      [](auto& t, auto cb) { t.getClassAlbum("t", "", 10, 0, "true", cb); },
      [](auto& t, auto cb) { uploadTwo(t, cb, ""); },
      [](auto& t, auto cb) { t.classAlbumList(kDemoClass, std::nullopt, "true", 10, cb); },
      [](auto& t, auto cb) { t.getClassAlbum(std::nullopt, kDemoClass, 10, 0, "true", cb); },
      [](auto& t, auto cb) { t.getClassAlbum("t", std::nullopt, 10, 0, "true", cb); },
      [](auto& t, auto cb) { t.praise("id", std::nullopt, kDemoClass, cb); },
      [](auto& t, auto cb) { t.comment("id", "u", kDemoClass, std::nullopt, cb); },
      [](auto& t, auto cb) { t.deleteClassPhoto(std::nullopt, cb); },
      [](auto& t, auto cb) { uploadTwo(t, cb, std::nullopt); },
      [](auto& t, auto cb) { uploadTwo(t, cb, kDemoClass, std::nullopt); },
      [](auto& t, auto cb) { t.uploadClassAlbum({}, {}, kDemoClass, 1, "u", "1,1", cb); },
      [](auto& t, auto cb) {
        // Two files with one name are refused like an empty file list: files and names must pair
        // up.
        t.uploadClassAlbum({UploadFile::bytes("x"), UploadFile::bytes("y")}, {"x"}, kDemoClass, 1,
                           "u", "1,1", cb);
      },
  };
  http().clearLog();
  for (const auto& call : missing) {
    // The pointer difference gives the case's index for the failure trace.
    SCOPED_TRACE(&call - missing);
    Outcome o;
    call(*std::make_shared<ClassAlbumTask>(), into(o));
    // Checked right after the call: a refusal completes synchronously, once, with no reply.
    EXPECT_EQ(o.calls, 1);
    EXPECT_FALSE(o.ok);
    EXPECT_FALSE(o.reply);
  }
  // Nobody logged in: every operation refuses the same way.
  LoginedUser::forgetCurrent();
  // Every operation, the upload included, refuses when no user is logged in.
  for (const auto& op : ops) {
    Outcome o;
    op.call(*std::make_shared<ClassAlbumTask>(), into(o));
    EXPECT_EQ(o.calls, 1);
    EXPECT_FALSE(o.ok);
  }
  // settle() returning true shows nothing was left pending.
  EXPECT_TRUE(settle());
  // The log was cleared before the missing-input loop, so zero covers both that loop and the
  // logged-out one.
  EXPECT_EQ(http().requestCount(), 0u);
}

}  // namespace
}  // namespace ql

namespace ql {
namespace {

// The peer's album answers as the callers rely on; these are the answers every album screen's
// test stands on.
TEST_F(ClassAlbumTaskTest, ThePeersAlbumRefreshesByDayFiltersAndKeepsPraisesAndComments) {
  // Collects the "newPhotos" ids in reply order, so the expected lists also check order.
  auto ids = [](const Outcome& o) {
    std::vector<std::string> out;
    for (const auto& e : (*o.reply)["newPhotos"]) out.push_back(e["id"]);
    return out;
  };
  const std::string e01 = "d0a1b2c3d4e5f60718293a4b5c6d7e01",
                    e02 = "d0a1b2c3d4e5f60718293a4b5c6d7e02",
                    e03 = "d0a1b2c3d4e5f60718293a4b5c6d7e03",
                    e04 = "d0a1b2c3d4e5f60718293a4b5c6d7e04";
  struct Case {
    const char* cursor;
    int num, ownerType;
    const char* nextDay;
    std::vector<std::string> ids;
    const char* day64;
  };
  // With "true", the cursor's previous day with matching entries is returned, and day64 names it.
  // With "false", only entries of the cursor's day at or before the cursor come back. E.g. cursor
  // 16:20:05.120 keeps e02 but drops e01, and num 1 keeps only e01. From 2026-08-29 with "true" no
  // earlier day exists, giving an empty list and an empty day64.
  const Case cases[] = {
      {"2026-09-01 00:00:00.000", 10, 0, "true", {e01, e02}, "20260831"},
      {"2026-08-31 00:00:00.000", 10, 0, "true", {e03}, "20260830"},
      {"2026-08-31 00:00:00.000", 10, 2, "true", {e04}, "20260829"},  // no teacher on the 30th
      {"2026-08-31 23:59:59.999", 10, 0, "false", {e01, e02}, "20260831"},
      {"2026-08-31 23:59:59.999", 1, 0, "false", {e01}, "20260831"},
      {"2026-08-31 16:20:05.120", 10, 0, "false", {e02}, "20260831"},
      {"2026-08-31 23:59:59.999", 10, 3, "false", {e02}, "20260831"},
      {"2026-08-31 23:59:59.999", 10, -1, "false", {e01}, "20260831"},
      {"2026-08-29 00:00:00.000", 10, 0, "true", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cursor) + " " + c.nextDay + " " + std::to_string(c.ownerType));
    auto o = run([&](auto& t, auto cb) {
      t.getClassAlbum(c.cursor, kDemoClass, c.num, c.ownerType, c.nextDay, cb);
    });
    // ASSERT, since the checks that follow dereference the reply.
    ASSERT_TRUE(ServerReply::accepted(o.ok, o.reply));
    EXPECT_EQ(ids(o), c.ids);
    EXPECT_EQ((*o.reply)["day64"], c.day64);
  }
  auto day = run([](auto& t, auto cb) {
    t.getClassAlbum("2026-08-31 23:59:59.999", kDemoClass, 10, 0, "false", cb);
  });
  // The day's counts come back as texts: two entries on 08-31, one each for teacher, parent and
  // self.
  EXPECT_EQ((*day.reply)["all"], "2");
  EXPECT_EQ((*day.reply)["teacher"], "1");
  EXPECT_EQ((*day.reply)["parent"], "1");
  EXPECT_EQ((*day.reply)["self"], "1");

  // Praise toggles the caller's praise, comment appends, delete removes.
  auto entryOf = [&](const std::string& id) {
    auto o = run([](auto& t, auto cb) {
      t.getClassAlbum("2026-09-01 00:00:00.000", kDemoClass, 10, 0, "true", cb);
    });
    for (const auto& e : (*o.reply)["newPhotos"]) {
      if (e["id"] == id) return e;
    }
    return Json();
  };
  // e02 starts out praised by the caller. The first praise clears the list, and the second adds
  // the teacher back with the peer's fixed time.
  run([&](auto& t, auto cb) { t.praise(e02, "30003", kDemoClass, cb); });
  EXPECT_TRUE(entryOf(e02)["praiseList"].empty());
  run([&](auto& t, auto cb) { t.praise(e02, "30003", kDemoClass, cb); });
  EXPECT_EQ(entryOf(e02)["praiseList"][0]["userId"], kTeacherId);
  EXPECT_EQ(entryOf(e02)["praiseList"][0]["creationTime"], "2026-09-01 08:00:00.000");
  // Quotes, & and a space come back unchanged at the end of the comment list.
  run([&](auto& t, auto cb) { t.comment(e02, "30003", kDemoClass, "a&b \"好\"", cb); });
  EXPECT_EQ(entryOf(e02)["commentList"].back()["words"], "a&b \"好\"");
  auto gone = run([&](auto& t, auto cb) { t.deleteClassPhoto(e02, cb); });
  EXPECT_TRUE(ServerReply::accepted(gone.ok, gone.reply));
  // After the delete, the entry is no longer found.
  EXPECT_TRUE(entryOf(e02).is_null());
  // A parent may not delete a teacher's entry.
  test::AlbumFixture::logIn(test::kParentAccount, test::kParentId, "张伟", "3");
  auto refused = run([&](auto& t, auto cb) { t.deleteClassPhoto(e01, cb); });
  EXPECT_FALSE(ServerReply::accepted(refused.ok, refused.reply));
}

}  // namespace
}  // namespace ql
