// `qingluo demo` run end to end as a separate process, in a sandbox and home of the test's own:
// every step against its in-process peer, its exit status, and that it leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "foundation/StringUtils.h"
#include "platform/Json.h"
#include "platform/sandbox/Sandbox.h"
#include "testing/Fixture.h"
#include "testpeer/DemoSchool.h"

namespace ql {
namespace {

namespace fs = std::filesystem;

// The result of one child run: `exitCode` stays -1 when the wait failed or the child did not exit
// normally. `has` looks for the text followed by a newline, so it matches the end of any output
// line, not only a whole line.
struct DemoRun {
  int exitCode = -1;
  std::string out, err;
  bool has(const std::string& line) const { return out.find(line + "\n") != std::string::npos; }
};

// Every phone number and person's name of the demo school, read from the peer's own data: the
// accounts, students, colleagues and parents, the teachers of the timetable and the phone numbers
// the business hall knows.
std::vector<std::string> demoSchoolPeople() {
  // Values may repeat across sources; each one is simply checked again.
  std::vector<std::string> out;
  // Keys that are missing or empty are skipped, because `value(key, "")` yields an empty string
  // for them.
  auto add = [&out](const Json& person, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
      const std::string value = person.value(key, "");
      if (!value.empty()) out.push_back(value);
    }
  };
  // The same data the in-process peer serves, so the list follows any change to the school.
  const Json school = peer::DemoSchool().data();
  for (const auto& account : school.at("accounts")) {
    // For accounts, the person's fields sit under "user", not at the top level.
    add(account.at("user"), {"name", "username", "phone"});
  }
  for (const auto& student : school.at("students")) add(student, {"name"});
  for (const auto& group : school.at("colleagueGroups")) {
    for (const auto& colleague : group.at("objectColleagueList")) add(colleague, {"name", "phone"});
  }
  // `classParents` is an object keyed by class id, and each value is a list of parents.
  for (const auto& [classId, parents] : school.at("classParents").items()) {
    for (const auto& parent : parents) add(parent, {"name", "phone"});
  }
  const Json timetable = Json::parse(peer::DemoSchool::dataFile("timetable.json"));
  // `teachers` maps each subject to a teacher's name, and only the names are kept.
  for (const auto& [subject, teacher] : timetable.at("teachers").items()) {
    out.push_back(teacher.get<std::string>());
  }
  const Json orders = Json::parse(peer::DemoSchool::dataFile("orders.json"));
  // The keys of `hallOrders` are the phone numbers, and their order lists are not used.
  for (const auto& [phone, list] : orders.at("hallOrders").items()) out.push_back(phone);
  return out;
}

// Whether `text` holds `value` as it is or percent-encoded (as addresses and forms carry it); a
// Latin name only as a whole word ("dan" is no hit in "redundant").
bool logHolds(const std::string& text, const std::string& value) {
  // The value is tried as written and in its URL-encoded form, since addresses and form bodies
  // carry the encoded form.
  for (const std::string& form : {value, StringUtils::urlEncode(value)}) {
    // Every occurrence is tried, each search starting one byte past the last hit, so a rejected
    // hit does not hide a later whole-word one.
    for (size_t at = text.find(form); at != std::string::npos; at = text.find(form, at + 1)) {
      // Tests only ASCII letters and digits: UTF-8 bytes of Chinese text are above 127 and never
      // count as letters.
      auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
      const size_t end = at + form.size();
      // Only values that begin and end with a letter or digit need word edges. A Chinese name, or
      // an encoded form starting with '%', counts as found at any position.
      const bool latin = letter(form.front()) && letter(form.back());
      // Example: "dan" in "redundant" is found at index 5 after 'n', so it is rejected. No later
      // hit exists, so the result is false.
      if (!latin ||
          ((at == 0 || !letter(text[at - 1])) && (end == text.size() || !letter(text[end]))))
        return true;
    }
  }
  // Reached when no form occurs, or every hit of a Latin value touched a letter.
  return false;
}

// Each test gets its own temporary folder with empty "home" and "sandbox" folders inside.
class DemoTest : public ::testing::Test {
 protected:
  // Both folders are created empty, so the tests can assert they are still empty after the run.
  void SetUp() override {
    fs::create_directories(home());
    fs::create_directories(sandbox());
  }
  fs::path home() const { return temp_.path() / "home"; }
  fs::path sandbox() const { return temp_.path() / "sandbox"; }

  // Runs the demo with HOME and the sandbox inside the test's folder (given as QL_SANDBOX_DIR, or
  // as the system's temp folder when `viaTmpDir`); `extraEnv` is added.
  DemoRun run(std::vector<std::string> extraEnv = {}, bool viaTmpDir = false) {
    // The child's stdout and stderr go to these files, and the parent reads them once the child
    // has exited.
    const fs::path outFile = temp_.path() / "out.txt", errFile = temp_.path() / "err.txt";
    // The child gets only these variables plus `extraEnv`: nothing is inherited from the test's
    // own environment.
    std::vector<std::string> env{"HOME=" + home().string(), "PATH=/usr/bin:/bin"};
    // Both modes point at the same sandbox folder, so the emptiness checks apply to either one.
    env.push_back((viaTmpDir ? "TMPDIR=" : "QL_SANDBOX_DIR=") + sandbox().string());
    for (auto& e : extraEnv) env.push_back(std::move(e));
    // The child redirects its streams and replaces itself with the demo. The parent waits and
    // collects the result.
    const pid_t pid = ::fork();
    // `_exit` is used in the child so it runs no atexit handlers and does not flush stdio buffers
    // copied from the test process.
    if (pid == 0) {
      // Status 126 means the output files could not be opened. Status 127, below, means `execve`
      // returned, that is, it failed.
      if (!std::freopen(outFile.c_str(), "w", stdout) ||
          !std::freopen(errFile.c_str(), "w", stderr))
        ::_exit(126);
      std::vector<char*> envp;
      // The pointers point into `env`'s strings, which stay alive until `execve` replaces the
      // process.
      for (auto& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      // argv is the executable path followed by the single argument "demo".
      char* argv[] = {const_cast<char*>(QL_QINGLUO_EXE), const_cast<char*>("demo"), nullptr};
      ::execve(QL_QINGLUO_EXE, argv, envp.data());
      ::_exit(127);
    }
    DemoRun r;
    int status = 0;
    // Also covers a failed fork (pid -1) and death by a signal: in both cases `exitCode` stays -1.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
      r.exitCode = WEXITSTATUS(status);
    // A missing output file reads as empty output.
    r.out = platform::readFile(outFile).value_or("");
    r.err = platform::readFile(errFile).value_or("");
    return r;
  }

  // Owns the folder the two paths above are built on.
  test::TempDir temp_;
};

// One full run is checked against its expected stdout lines, then against the extra ordering and
// masking checks, and last against the state of both folders.
TEST_F(DemoTest, EveryStepWorksAndNothingIsLeftBehind) {
  const DemoRun r = run();
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // Each entry must end some line of stdout. The order between entries is not checked.
  const std::string lines[] = {
      "statistics collector received 1 event(s)",
      "== main frame (王芳) ==",
      "login report: logId L1",
      "== 我 (personal page) ==",
      "login notice: return=0 message=login success",
      "pushed to 三年级(1)班: stored \"明天上午九点开家长会\" from " + peer::kLiId,
      "server got the acknowledgement: yes",
      "group refreshed: 三年级(1)班",
      "sent \"收到，准时参加\": sentStatus 2",
      "acknowledgement notice: success=1 matches=yes",
      "record sentStatus now 1",
      "server received \"收到，准时参加\" for g3010100000000000000000000000001",
      "pushed 40, acknowledged 40, stored 40, lost 0",
      "noise: yes",
      "split writes: yes",
      "coalesced writes: yes",
      "personal timetable 课程表: 星期一 第1节 语文 (三年级(1)班)",
      "class timetable 三年级(1)班课程表: 星期一 第1节 语文 (王芳), 8 subjects",
      "editor 星期一_第1节: current 语文, chooses 数学",
      "reloaded 三年级(1)班课程表: 星期一 第1节 数学 (李强)",
      "child's timetable 课程表: 星期一 第1节 数学 (李强)",
      "平安签到: 4 days",
      "== 发班级通知 (class-notice composer) ==",
      "(ticks 三年级(1)班 and 三年级(2)班, confirms)",
      "== 发班级通知 (written) ==",
      "== 发班级通知 (sent) ==",
      "== the peer received POST /message/sendClassNotice.htm ==",
      "classIdsStr: 30101;30102",
      "content: 本周五下午三点召开家长会，请准时参加。",
      "signature: accepted",
      "(chooses the tab 数学组, ticks Anna and dan)",
      "== 选择收件人 (recipient chooser) ==",
      "recipients row: Anna等",
      "template chosen: 今天上课认真听讲，积极举手发言。",
      "the peer received receiverIdsStr: c2;c3, content: 今天上课认真听讲，积极举手发言。",
      "(picks 语文 and 三年级(1)班, takes a 1200x900 picture)",
      "== 发家庭作业 (homework composer) ==",
      "== the peer received POST /message/sendMultiHomework.htm ==",
      "content: 抄写第三课生字，每个写三遍；背诵课文 & 完成练习册 P12。",
      "picTip: 240,180",
      "message id is the composer's: yes",
      "part fileItems: large JPEG, not empty",
      "in the box of 张伟: yes",
      "in the box of 陈静: yes",
      "== 老师说 (teacher's hub) ==",
      "班级通知 row: 三年级(1)班、三年级(2)班：本周五下午三点召开家长会，请准时参加。",
      "== 发件箱－班级通知 (class-notice outbox) ==",
      "first row: 三年级(1)班、三年级(2)班 | 本周五下午三点召开家长会，请准时参加。 | badge "
      "0/3人已签收",
      "== 设置 (settings) ==",
      "stack: [WelcomeViewController, MainControllerV2, LoginViewController]",
      "logged in: no",
      "\"AutoLogin\": \"false\",",
      "(logs in again) stack: [WelcomeViewController, MainControllerV2]",
      "== class album: 三年级(1)班 ==",
      "days: 2026-08-31, 2026-08-30, 2026-08-29",
      "  2026-08-31 王芳 (老师) photos, 2 praise(s), 2 comment(s)",
      "    张伟: 运动会真热闹 [偷笑]",
      "    王芳: 谢谢家长们的'支持'！",
      "new photo entry written: picsTip 480,360",
      "uploaded: status 0",
      "today's page from the server holds the new entry: yes",
      "== 选择班级 (class chooser) ==",
      "rows: 三年级(1)班",
      "subtitle: 三年级(1)班 · 王芳老师",
      "(picks two pictures from the library)",
      "top entry: 王芳, 2 pictures, stored status 2",
      "after the peer answered: status 0, upload parts 4, uploads 1",
      "camera photo: status 4",
      "camera photo: status 0, new photo: status 0",
      "(a parent, 张伟, opens today's card full screen: yes)",
      "praise line: 张伟 1人赞",
      "comment lines: 张伟：拍得真好",
      "the peer received a praise from 30002 and a comment: 拍得真好",
      "hall orders of 13700000002: 2",
      "activation alert: 开通成功",
      "peer activated serviceId=201 classId=50101 studentName=赵小天",
      "subscription flow closed",
      "== class album → short-video camera ==",
      "album told: YES",
      "converted to MP4: status 3",
      "the bubble played the film full screen and came back",
      "== welcome screen with the intro ==",
      "(swipes to page 4 of 4 and taps the button)",
      "== main frame (visitor, after the intro) ==",
      "== login screen (from 登录) ==",
      "patch script downloaded: 1, confirmed by the server: 1, evaluated in the sandbox: success",
      "alert: 您的账号已在其他设备上登录，您已被迫下线！ [确定]",
      "stack: [WelcomeViewController, MainControllerV2, LoginViewController]",
      "column list for " + peer::kWangId + ": stale types 1412,1413,1414,1416,1422,1425",
      "== background jobs: the start-up's 4 and 7 ==",
      "daily login records sent: 1",
      "columns 1414: [9201 开学第一课 order 0 status 0] [9202 秋季运动会报名 order 1 status 0] "
      "[9203 家长会通知 order 2 status 0]",
      "== to the background and back: jobs 3, 7, 4, 2, 6 ==",
      "banner 1409: 9001 开学季亲子阅读活动 /res/columns/banner1.png",
      "== to the background and back again ==",
      "stale column types: none",
      "daily login records sent: 0",
      "banners changed: no",
      "banner 1411: 9021 启动图 /res/columns/start750.png",
      "== 获取验证码 (phone verification) ==",
      "code button: 60秒后重新发送",
      "order alert: 开通请求提交成功 您的开通请求已受理，请留意短信通知",
      "== the peer received GET /lb/addAppointment.htm ==",
      "studentName: 刘小雨",
      "bossProduct: SC001",
      "hall orders of 13700000002 on 选择套餐: 2",
      "the activation's 确定 closed the subscription flow",
      "== login screen (after the subscription road) ==",
      "(the parent opens a push with pushType NOTICE)",
      "== 老师说 (parent's hub) ==",
      "detail: 发件人：王芳 | 类型：通知 | 本周五下午三点召开家长会，请准时参加。",
      "signed for at the peer: yes",
      "notice row: 已签收",
      "second row: 已签收",
      "exam-score query: 2 exam(s) on the first page",
      "== home page (visitor) ==",
      "right button: 登录",
      "banners for this user: 1 (page dots: 1)",
      "tiles (10): 班级群聊 班级相册 老师说 日常表现 成绩查询 平安签到 同事留言 课程表 通讯录 "
      "人人分享",
      "badges: 0",
      "== home page (王芳, class-charge teacher) ==",
      "right button: none",
      "通讯录 badge (pending applications): 3",
      "班级群聊 badge rose by one: yes",
      "== home page (张伟, parent) ==",
      "banners for this user: 2 (page dots: 2)",
      "tiles (10): 老师说 班级群聊 通讯录 班级相册 平安签到 成绩查询 订购查询 课程表 人人分享 "
      "拍照搜题",
      "demo finished: every step worked",
      "== home page banners (parent) ==",
      "banner: 智慧课堂",
      "page request reached the peer with a ticket: yes",
      "== older in-app browser (智慧课堂) ==",
      "== bottom advert ==",
      "strip: 0,501.5 375x52.5 link /qmr/app/plain.htm",
      "bottom advert after its close button: closed",
      "== home blocks ==",
      "hot topics listed: 20 (pages asked: 2)",
      "== 今日关注 ==",
      "== 独家策划 ==",
      "exclusive features shown: 1",
      "== class chat ==",
      "class groups fetched: 1 request(s)",
      "row \"好的，谢谢老师<img src='07'>\": sending",
      "row \"好的，谢谢老师<img src='07'>\": sent",
      "pushed reply shows: \"老师辛苦了\" read=yes",
      "list: 陈静 unread 1, icon badge 1",
      "row \"明天见\": sending",
      "after 61 s: row \"明天见\": unacknowledged, resend button",
      "alert \"重发该消息\": pressing 确定",
      "row \"明天见\": sent",
      "== chat rows ==",
      "voice row: unheard mark shown",
      "tapped: playing, heard in the store yes, unheard mark hidden",
      "the clip ended; animation stopped",
      "copied: 收到[酷]",
      "voice row deleted: one row fewer, record gone, clip removed",
      "== contacts ==",
      "tabs: 三年级(1)班 三年级(2)班 同事 班级群组",
      "search \"i\" on 同事: 2 row(s)",
      "picked: 李强 赵敏",
      "group created over the long connection: 3 members, name \"李强,赵敏\"",
      "== 李强,赵敏 (group chat) ==",
      "== 群组成员 ==",
      "members shown: 3",
      "== address list ==",
      "== 通讯录 ==",
      "tabs: 三年级(1)班 三年级(2)班 同事",
      "# 9号家长 13900000012",
      "A Anna 13900000011",
      "Z 张伟 13900000004",
      "== modern in-app browser ==",
      "right item: 分享, action share()",
      "tap evaluates: share()",
      "page title: 合作伙伴",
      "usage records: 1 added, 1 closed, record u1",
      "stack after eduapp: WelcomeViewController MainControllerV2 LoginViewController",
      "list request signature: accepted",
      "== 精彩活动 (time line) ==",
      "time line row 1: 暑期安全小课堂",
      "time line row 3: 冬季亲子运动会报名开始啦",
      "opened at row 3",
      "== column detail (冬季亲子运动会报名开始啦) ==",
      "detail page request: id=6501003",
      "page title from the peer: 冬季亲子运动会报名开始啦",
      "viewport script run after the load: yes",
      "share kit received: text \"冬季亲子运动会报名开始啦\", title \"冬季亲子运动会报名开始啦\", "
      "link /column/getColumnDetailById.htm?id=6501003, picture none",
      "== exam season (中考季) ==",
      "tile 5 opens 中考成绩查询: "
      "/zhongkao/exam_3G/index.jsp?areacode=430300&portaltype=1&resourceid=SV000000000001",
      "== sharing the client ==",
      "share kit targets: WechatSession WechatTimeline Sms QQ QZone SinaWeibo",
      "Moments title: 青萝学全面升级啦，全新界面，全新体验，快来下载!, picture logo100",
      "anchored at the tapped row: yes",
      "invitation template asked at the peer: type 2",
      "after a successful share: 分享成功",
      "== home page tiles (王芳, class-charge teacher) ==",
      "tap 发作业 (101002) -> SendHomeworkController \"发家庭作业\"",
      "tap 班级相册 (105008) -> ClassChooseViewController \"选择班级\" (classes: "
      "三年级(1)班、三年级(2)班)",
      "tap 发通知 (101001) -> MessageEditViewController \"发班级通知\" (type 2, message type 0)",
      "tap 课程表 (101010) -> CourseTableViewController \"课程表\" (teacher; classes: "
      "三年级(1)班、三年级(2)班)",
      "tap 人人分享 (105007) -> ContactViewController \"邀请\" (show type 4)",
      "== home page tiles (张伟, parent) ==",
      "tap 老师说 (104006) -> TeacherSay4Parent \"老师说\"",
      "tap 班级相册 (105008) -> ClassAlbumRootController (三年级(1)班)",
      "tap 课程表 (101010) -> CourseTableViewController \"课程表\" (family)",
      "tap 拍照搜题 (106011) -> tutoring kit: photo question search over the home page",
      "== 收件箱－同事留言 (colleague inbox) ==",
      "inbox rows: 10, first: 李强 | 下午三点教研组开会。",
      "== 详细信息 (colleague message) ==",
      "发件人：李强 | 类型：留言 | read flag at the peer: yes",
      "inbox rows after the second page: 13",
      "== 发件箱－同事留言 (colleague outbox) ==",
      "outbox first row: 李强 | 年级组 聚餐 改 周日。",
      "== study page ==",
      "partner 3: 同步学堂 (page)",
      "partner 4: 有声书苑 (app)",
      "product grid: 220 high",
      "opened 同步学堂: 同步学堂, 1 ticket request, ticket appended",
      "== works upload (作品上传) ==",
      "category 紫阳花, attribute 个人, pictures 2",
      "upload requests at the peer: [ 1_120.jpg 1_292.jpg 1.jpg ] [ 2_120.jpg 2_292.jpg 2.jpg ]",
      "work received: type 3, groupType 1, imgNum 2, videoNum 0",
      "opened 我的作品: /qmr/app/myEntryList.htm?navigation=3&action=userSetup()&docTitle=1",
      "== 活动 ==",
      "activity 7001: 全省亲子阅读节 (2026-01-01 – 2099-12-31)",
      "== 活动 (省会城市) ==",
      "activity 7006: 省会城市科技节 (2026-01-01 – 2099-12-31)",
      "toast: 此活动暂未开始，请时刻关注最新动态，更多活动敬请期待！",
      "== browser (全省亲子阅读节) ==",
      "browser address: /qmr/rmhd/7001.html?token=***",
      "== 学习 (study tab) ==",
      "section 同步学习: 同步学堂 [同步讲练] 口语评测 [英语口语]",
      "section 应用推荐: 有声书苑 [听书] 悦读伙伴 [悦读] 拍照搜题 [拍照答疑]",
      "title: 同步学堂, partner cp11, page study",
      "usage record: partner cp11",
      "url opener: qlreading://***",
  };
  // A missing line is reported together with the whole output, and the check goes on to the next
  // line.
  for (const auto& line : lines) EXPECT_TRUE(r.has(line)) << line << "\n--- output:\n" << r.out;
  // The verification screen shows the typed phone while its code button counts down.
  const size_t verification = r.out.find("== 获取验证码 (phone verification) ==\n");
  // Stops the test here, so the searches below never start from npos.
  ASSERT_NE(verification, std::string::npos);
  // The phone field must appear after the verification heading and before the countdown line.
  const size_t phoneField = r.out.find("text=\"13700000009\"", verification);
  EXPECT_LT(phoneField, r.out.find("code button: 60秒后重新发送", verification));
  // The points mall opens on the peer's portal (its port changes), its ticket masked.
  EXPECT_NE(
      r.out.find("tap 积分商城 (106012) -> BrowserControllerV2 \"加载中...\" http://127.0.0.1:"),
      std::string::npos);
  // Tickets must appear masked as "***" in the printed addresses.
  EXPECT_NE(r.out.find("/qmr/jfmall/index.htm?token=***\n"), std::string::npos);
  EXPECT_NE(r.out.find("/qmr/partner/learn.html?token=***\n"), std::string::npos);
  // Any step's failure message contains "failed", such as "video step failed:", so this catches a
  // failure whose expected lines are absent.
  EXPECT_EQ(r.out.find("failed"), std::string::npos) << r.out;
  // The activity tab's ticket never shows in the demo's output.
  EXPECT_EQ(r.out.find("7001.html?token=T"), std::string::npos) << r.out;
  // The run folder is removed, and the user's home is never touched.
  EXPECT_TRUE(fs::is_empty(sandbox()));
  // The demo must leave nothing behind: both the sandbox and the home folder are still empty after
  // a successful run.
  EXPECT_TRUE(fs::is_empty(home()));
}

// The log checked here is stderr, while stdout still shows what was typed.
TEST_F(DemoTest, TheLogCarriesNoPhoneNumberNameOrTypedTextOfTheDemoSchool) {
  const DemoRun r = run();
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<std::string> people = demoSchoolPeople();
  // Keeps the loop below from passing trivially if the school's data came back nearly empty.
  ASSERT_GT(people.size(), 20u);
  for (const auto& value : people) EXPECT_FALSE(logHolds(r.err, value)) << value;
  // What the demo's users type: a comment, a notice, a child's name in two forms.
  for (const std::string typed :
       {"拍得真好", "本周五下午三点召开家长会，请准时参加。", "赵小天", "刘小雨"}) {
    // First confirms that the demo really used the text, so its absence from the log shows masking
    // rather than a step that never ran.
    EXPECT_NE(r.out.find(typed), std::string::npos) << typed;  // the demo did type it
    EXPECT_FALSE(logHolds(r.err, typed)) << typed;
  }
  // Still a useful log: the requests with their names and the values that name no one.
  EXPECT_NE(r.err.find("/api/loginV5.htm?fromAndroid=false&appPlatform=ios&appVersion="),
            std::string::npos);
  // Parameter names stay in the log while their values are masked as "***".
  EXPECT_NE(r.err.find("&auth=***&username=***"), std::string::npos);
  // Values that name no one, such as a module id, stay readable.
  EXPECT_NE(r.err.find("\"moduleId\":\"101001\""), std::string::npos);
  EXPECT_NE(r.err.find("&words=***&securyKey=***"), std::string::npos);
}

// With TMPDIR set instead of QL_SANDBOX_DIR, the run must still succeed and leave both folders
// empty.
TEST_F(DemoTest, WithoutASandboxFolderTheDemoRunsInTheTempFolder) {
  const DemoRun r = run({}, true);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(fs::is_empty(sandbox()));
  EXPECT_TRUE(fs::is_empty(home()));
}

// The demo itself must end in failure here: exit status 1, no "demo finished" line, and the error
// message on stderr.
TEST_F(DemoTest, AStepThatFailsEndsTheDemoWithAnErrorStatus) {
  // Requests expire at once: the acknowledgements find no request to match and nothing is marked.
  const DemoRun r = run({"QL_MSG_REQUEST_EXPIRY_SECONDS=0"});
  // A failed step gives status 1, unlike the -1 of a child that did not exit normally.
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("message step failed: "), std::string::npos) << r.out;
  EXPECT_FALSE(r.has("demo finished: every step worked"));
  // The failure is also reported on stderr.
  EXPECT_NE(r.err.find("qingluo demo: a step failed"), std::string::npos) << r.err;
  // Cleanup happens on the failure path too.
  EXPECT_TRUE(fs::is_empty(sandbox()));
  EXPECT_TRUE(fs::is_empty(home()));
}

}  // namespace
}  // namespace ql
