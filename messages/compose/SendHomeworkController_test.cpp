// The homework composer on the app's stack against the local peer: the subjects request and the
// pickers, a picture picked through the image picker's hook into two JPEG files, a clip recorded
// from a tone, the multipart send with the group copy through the peer's message server, the
// refusals and guards, the keyboard, and the cached prefill of the next composer.
#include "messages/compose/SendHomeworkController.h"

#include <gtest/gtest.h>

#include "foundation/FileUtil.h"
#include "foundation/SecurityUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "media/ImageUtil.h"
#include "messages/boxes/HomeworkViewController.h"
#include "messages/boxes/MessageDetailLayout.h"
#include "messages/compose/ComposerTestFixture.h"
#include "messages/compose/HomeWorkPicView.h"
#include "messages/compose/TavuMsgCell.h"
#include "messages/compose/VoiceButton.h"
#include "msgclient/MsgClientMng.h"
#include "platform/http/HttpTransport.h"
#include "platform/media/Pcm.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/ImageDownloader.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TestDriver.h"
#include "store/CacheKeys.h"
#include "store/CacheUtils.h"
#include "store/MsgDetailDao.h"
#include "testpeer/MessageBoxRoutes.h"
#include "testpeer/PeerTestClients.h"

namespace ql {
namespace {

namespace fs = std::filesystem;
using peer::kWangId;
using HomeworkScreen = SendHomeworkController;
// The multipart homework upload whose query, parts and count the cases check.
constexpr const char* kHomeworkUpload = "/message/sendMultiHomework.htm";
// The subjects-and-classes request each composer makes on opening.
constexpr const char* kSubjectsPath = "/message/getSubjectClassList2.htm";

// Group ids travel in fixed 32-byte fields: the classes here have such ids.
const std::string kClassA = "c3010100000000000000000000000001";
const std::string kClassB = "c3010200000000000000000000000002";

// Three subjects: two with classes, one without.
peer::Reply scriptedSubjects() {
  // One class entry as the subjects reply nests it under a subject's objectClassList.
  auto klass = [](const std::string& id, const char* name) {
    return Json{{"classId", id}, {"className", name}};
  };
  // The third subject carries no objectClassList key at all, which the "subject without classes"
  // case relies on.
  return peer::Reply::success(
      {{"objectList", Json::array({{{"subjectId", "s1"},
                                    {"subjectName", "语文"},
                                    {"objectClassList",
                                     {klass(kClassA, "三年级一班"), klass(kClassB, "三年级二班")}}},
                                   {{"subjectId", "s2"},
                                    {"subjectName", "数学"},
                                    {"objectClassList", {klass(kClassB, "三年级二班")}}},
                                   {{"subjectId", "s3"}, {"subjectName", "美术"}}})}});
}

ui::ImagePtr homeworkPicture(int w, int h) {
  // Four RGBA bytes per pixel; the size_t cast keeps w * h * 4 out of int arithmetic.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  // Each byte comes from its index alone, so every call with the same size yields the same
  // picture.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
  return ui::Image::fromPixels(w, h, std::move(rgba));
}

// Returns the first value for `key` in the query pairs, or nullopt when absent. The nullopt lets a
// missing field fail against an expected string.
std::optional<std::string> queryValue(const peer::Request& r, const std::string& key) {
  for (const auto& [k, v] : r.query)
    if (k == key) return v;
  return std::nullopt;
}

class SendHomeworkControllerTest : public test::ComposerFixture {
 protected:
  void SetUp() override {
    // The shared fixture comes up first; a teacher is logged in and the main controller pushed, so
    // each composer is pushed on top of it.
    ComposerFixture::SetUp();
    logIn();
    nav->push(MainControllerV2::sharedMainController(), false);
  }
  void TearDown() override {
    // The message client is a shared instance, so its connection would otherwise outlive the case.
    MsgClientMng::sharedMsgClientMng().disConnect();
    ComposerFixture::TearDown();
  }
  void logIn(const std::string& userId = "u30001") {
    logInTeacher([&](LoginedUser& user) { user.userId = userId; });
  }
  // The long connection as the teacher, for the group copy.
  void connect() {
    // The peer's login answer is scripted before logging in. Second argument: the md5 hex digest
    // of the same id. The wait holds until the client reports the login accepted.
    msgServer().setLoginResult(0);
    auto& mng = MsgClientMng::sharedMsgClientMng();
    ASSERT_TRUE(mng.initByUserName(kWangId, SecurityUtils::md5HexDigest(kWangId)));
    ASSERT_TRUE(runUntil([&] { return mng.rncfclient().isLoginAccepted(); }));
  }
  // A new composer; `fresh` forgets the last homework it would start from.
  std::shared_ptr<HomeworkScreen> open(bool scripted = true, bool fresh = true) {
    // Without the cached last homework, the composer starts with an empty form.
    if (fresh) CacheUtils::sharedInstance().evictAll();
    // Scripted for one request only; callers passing false either script their own reply or take
    // the peer's default subjects.
    if (scripted) http().replyOnce("POST", kSubjectsPath, scriptedSubjects());
    auto screen = std::make_shared<HomeworkScreen>();
    nav->push(screen, false);
    // Lets the subjects request and its reply finish before the screen is handed back.
    EXPECT_TRUE(settle());
    return screen;
  }
  // The subject at `subject`, then the class at `klass`, through the rows and the bar.
  static void choose(const std::shared_ptr<HomeworkScreen>& s, int subject = 0, int klass = 0) {
    // Tapping the subject row opens the course picker; userTurn moves it as a finger would, and
    // the bar's OK confirms.
    ASSERT_TRUE(ui::driver::selectRow(s->layout()->msgTable, {0, HomeworkScreen::kSubjectRow}));
    s->layout()->coursePickerView->userTurn(subject, 0);
    s->layout()->pickerViewBarOKBtn->sendActions(ui::ControlEvent::TouchUpInside);
    // The class step must follow the subject, since a class row tapped first only toasts.
    ASSERT_TRUE(ui::driver::selectRow(s->layout()->msgTable, {0, HomeworkScreen::kClassRow}));
    s->layout()->classPickerView->userTurn(klass, 0);
    s->layout()->pickerViewBarOKBtn->sendActions(ui::ControlEvent::TouchUpInside);
  }
  static void type(const std::shared_ptr<HomeworkScreen>& s, const std::string& sign,
                   const std::string& content) {
    s->row(HomeworkScreen::kSignRow)->textField->setText(sign);
    s->row(HomeworkScreen::kContentRow)->textView->setText(content);
  }
  // The add button's menu, the source at `index`, and the picker's answer.
  void pick(const std::shared_ptr<HomeworkScreen>& s, const ui::ImagePtr& image, int index = 1) {
    // The add button opens the source menu: index 0 is the camera and 1 the photo library,
    // matching the source passed to deliver.
    s->layout()->picView->addImgButton->sendActions(ui::ControlEvent::TouchUpInside);
    ASSERT_TRUE(ui::ActionSheet::top());
    ASSERT_TRUE(ui::driver::pressSheet(index));
    // One tick lets the menu's choice present the picker.
    advance(1);
    std::shared_ptr<ui::ImagePickerController> picker;
    // The picker may hang off the screen, the navigation controller or the deck controller; the
    // first one found is used.
    for (const ui::ViewController::Ptr& host :
         {ui::ViewController::Ptr(s), ui::ViewController::Ptr(nav),
          ui::ViewController::Ptr(AppDelegate::getDeckController())}) {
      if (!picker) {
        picker =
            std::dynamic_pointer_cast<ui::ImagePickerController>(host->presentedViewController());
      }
    }
    // No picker was presented, as when the camera is unavailable and only a toast appears.
    if (!picker) return;
    EXPECT_TRUE(picker->allowsEditing);
    // The same image goes in as original and edited; only the source follows the menu index.
    picker->deliver({ui::kMediaTypeImage, image, image, "",
                     index == 0 ? ui::ImageSource::Camera : ui::ImageSource::PhotoLibrary});
    // Runs the work the picker's answer queued on the main loop.
    loop().poll();
  }
  void record(const std::shared_ptr<HomeworkScreen>& s, int ticks, bool inside = true) {
    // The voice control opens the record panel; holdToRecord then holds its button for `ticks` and
    // lifts inside or outside it.
    s->layout()->voiceBtn->sendActions(ui::ControlEvent::TouchUpInside);
    auto button = s->recordPanel()->yuyinButton;
    ASSERT_TRUE(button && s->recordPanel()->isOpen());
    holdToRecord(button, *s->amrRecorder(), ticks, inside);
  }
  void send(const std::shared_ptr<HomeworkScreen>& s) {
    s->sendHomework();
    // Waits for the upload to finish, then polls so the completion's queued work runs.
    ASSERT_TRUE(runUntil([&] { return !s->isSending(); }));
    loop().poll();
  }
  // How many done overlays "发送成功" were shown so far.
  static size_t doneOverlays() {
    size_t n = 0;
    // A bool adds as 0 or 1, counting each matching overlay.
    for (const auto& r : ui::Hud::records()) n += r.label == HomeworkScreen::kSentText;
    return n;
  }
  static std::string messageId(const std::shared_ptr<HomeworkScreen>& s) {
    return s->msgDetailItem().uuid.value_or("");
  }
};

TEST_F(SendHomeworkControllerTest, SendsPictureClipAndGroupCopyThenPrefillsTheNextComposer) {
  // The group copy needs the long connection before sending.
  connect();
  auto s = open();
  EXPECT_EQ(s->title(), "发家庭作业");
  auto subjects = http().lastRequest(kSubjectsPath);
  ASSERT_TRUE(subjects);
  EXPECT_EQ(subjects->signature, peer::SignatureOutcome::Accepted);
  // The three scripted subjects, including the one without classes.
  ASSERT_EQ(s->courseArray().size(), 3u);
  // Subject 0 with class 1 selects the second class listed under that subject, kClassB.
  choose(s, 0, 1);
  ASSERT_EQ(s->selectedClassId(), kClassB);
  EXPECT_EQ(s->fieldText(HomeworkScreen::kSubjectRow), "语文");
  const std::string className = s->fieldText(HomeworkScreen::kClassRow);
  EXPECT_FALSE(className.empty());
  // Both strings hold &, =, #, + and % so the query must carry them unchanged.
  const std::string sign = "王 老师&=#+%", content = "抄写 a&b=c #1 +2 100% 课文";
  type(s, sign, content);
  pick(s, homeworkPicture(800, 600));
  ASSERT_FALSE(s->imagePath().empty());
  // An 800 x 600 picture becomes 240 x 180 for the small copy, and picTip is its "width,height".
  EXPECT_EQ(s->imagePicTip(), "240,180");
  // Forty ticks of the fixture's recorder make a clip reported as 2 seconds.
  record(s, 40);
  ASSERT_TRUE(s->isRecorded());
  const std::string clip = s->voicePath();
  const auto clipBytes = platform::readFile(FileUtil::documents() / clip);
  ASSERT_TRUE(clipBytes);
  const std::string id = messageId(s);
  // The message id is 32 lowercase hex characters.
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);

  send(s);
  auto r = http().lastRequest(kHomeworkUpload);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
  std::vector<std::string> keys;
  for (const auto& [k, v] : r->query) keys.push_back(k);
  // The query keys are checked in this exact order, not just as a set.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"accountId", "messageId", "subjectId", "classId", "smsSign",
                                      "content", "voiceLength", "picTip", "platformType",
                                      "deviceNumber", "appVersion", "securyKey"}));
  EXPECT_EQ(queryValue(*r, "messageId"), id);
  EXPECT_EQ(queryValue(*r, "classId"), kClassB);
  EXPECT_EQ(queryValue(*r, "smsSign"), sign);
  EXPECT_EQ(queryValue(*r, "content"), content);
  // The recorded clip's 2 seconds, as text.
  EXPECT_EQ(queryValue(*r, "voiceLength"), "2");
  EXPECT_EQ(queryValue(*r, "picTip"), "240,180");
  std::vector<const peer::FormPart*> files;
  for (const auto& p : r->parts) {
    if (p.filename.empty()) continue;
    EXPECT_EQ(p.name, "fileItems");
    files.push_back(&p);
  }
  // Three file parts, in order: small JPEG, large JPEG, clip.
  ASSERT_EQ(files.size(), 3u);
  // The small copy is 240 x 180; the large one is 800 x 600 scaled to 480 wide, giving 480 x 360.
  const std::pair<int, int> sizes[] = {{240, 180}, {480, 360}};
  for (int i = 0; i < 2; ++i) {
    auto decoded = ui::Image::decode(files[i]->content).image;
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), sizes[i].first);
    EXPECT_EQ(decoded->pixelHeight(), sizes[i].second);
  }
  EXPECT_TRUE(files[1]->filename.ends_with("_big.jpg"));
  // The clip goes up named by the message id, byte for byte as recorded, and begins with the AMR
  // header.
  EXPECT_EQ(files[2]->filename, id + ".amr");
  EXPECT_EQ(files[2]->content, *clipBytes);
  EXPECT_EQ(files[2]->content.rfind("#!AMR\n", 0), 0u);

  // Done: the overlay, the clip gone, picture and switch kept; the copy in the group.
  EXPECT_TRUE(LoadingView::current() == nullptr);
  // At least one, since earlier sends in the same process may already have left overlays.
  EXPECT_GE(doneOverlays(), 1u);
  // After success the clip file is gone and the voice control is back in its add state. The
  // picture files and the sync switch stay.
  EXPECT_FALSE(s->layout()->voiceBtn->addRecordView->isHidden());
  EXPECT_FALSE(fs::exists(FileUtil::documents() / clip));
  EXPECT_TRUE(s->voicePath().empty());
  EXPECT_TRUE(fs::exists(FileUtil::documents() / s->imagePath()));
  EXPECT_TRUE(s->row(HomeworkScreen::kSyncRow)->switchBtn->isOn());
  // The group copy arrives under the homework's own message id with the same content; command and
  // type are checked by value.
  ASSERT_TRUE(runUntil([&] { return msgServer().chat().messages().size() == 1; }));
  const auto copy = msgServer().chat().messages()[0];
  EXPECT_EQ(copy.command, 0x1101u);
  EXPECT_EQ(copy.msgType, 13);
  EXPECT_EQ(copy.toId, kClassB);
  EXPECT_EQ(copy.msgId, id);
  EXPECT_EQ(copy.content, content);
  EXPECT_TRUE(copy.complete);
  // The local message store also holds the copy as a group message to the class.
  auto stored = MsgDetailDao::getMsgById(id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->msgType, 13);
  EXPECT_EQ(stored->toId, kClassB);
  // The peer keeps it for the class's parents.
  auto boxes = peer::MessageBoxes::of(http());
  ASSERT_TRUE(boxes);
  EXPECT_TRUE(boxes->holds(peer::kWangId, id, peer::MessageBoxes::Direction::Sent));
  EXPECT_EQ(boxes->message(id).value("picTip", ""), "240,180");

  // Again: a new id, the picture once more, no clip.
  EXPECT_NE(messageId(s), id);
  send(s);
  auto again = http().lastRequest(kHomeworkUpload);
  ASSERT_TRUE(again);
  EXPECT_NE(queryValue(*again, "messageId"), id);
  // The clip was removed after the first send, so its length goes as 0.
  EXPECT_EQ(queryValue(*again, "voiceLength"), "0");
  size_t pictures = 0;
  // The picture is kept, so both JPEGs go again.
  for (const auto& p : again->parts) pictures += p.filename.ends_with(".jpg");
  EXPECT_EQ(pictures, 2u);

  // The next composer starts from this homework, without picture or clip, and can send at once.
  const std::string image = s->imagePath();
  // Popping and releasing the screen is what removes its picture files.
  nav->pop(false);
  s.reset();
  loop().poll();
  EXPECT_FALSE(fs::exists(FileUtil::documents() / image));
  // The cache is kept this time, so the form starts from the last homework.
  auto next = open(true, false);
  EXPECT_EQ(next->fieldText(HomeworkScreen::kSubjectRow), "语文");
  EXPECT_EQ(next->fieldText(HomeworkScreen::kClassRow), className);
  EXPECT_EQ(next->selectedClassId(), kClassB);
  EXPECT_EQ(next->fieldText(HomeworkScreen::kSignRow), sign);
  EXPECT_EQ(next->fieldText(HomeworkScreen::kContentRow), content);
  // Prefilled content hides the content placeholder.
  EXPECT_TRUE(next->row(HomeworkScreen::kContentRow)->textViewPlaceHolder->isHidden());
  EXPECT_TRUE(next->imagePath().empty());
  EXPECT_TRUE(next->row(HomeworkScreen::kSyncRow)->switchBtn->isOn());
  // No choosing or typing: the prefilled subject, class, signature and content are enough to send.
  const size_t before = http().requestCount(kHomeworkUpload);
  send(next);
  EXPECT_EQ(http().requestCount(kHomeworkUpload), before + 1);
  auto last = http().lastRequest(kHomeworkUpload);
  EXPECT_EQ(queryValue(*last, "classId"), kClassB);
  // No picture is prefilled, so picTip goes empty.
  EXPECT_EQ(queryValue(*last, "picTip"), "");
}

TEST_F(SendHomeworkControllerTest, PickersChooseSubjectThenClass) {
  // classId nullopt means no class selected; an empty toast means no new toast was shown.
  struct Case {
    const char* name;
    std::function<void(const std::shared_ptr<HomeworkScreen>&)> steps;
    const char* subject;
    const char* klass;
    std::optional<std::string> classId;
    const char* toast;
  } cases[] = {
      {"subject then class", [](auto& s) { choose(s, 0, 1); }, "语文", "三年级二班", kClassB, ""},
      {"a second subject empties the class",
       [](auto& s) {
         // Turning to a second subject after a class was chosen clears the class.
         choose(s, 0, 0);
         ASSERT_TRUE(
             ui::driver::selectRow(s->layout()->msgTable, {0, HomeworkScreen::kSubjectRow}));
         s->layout()->coursePickerView->userTurn(1, 0);
         s->pickerOKButtonClick();
       },
       "数学", "", std::nullopt, ""},
      {"class before subject",
       [](auto& s) {
         // With no subject yet, the class picker stays hidden and the subject-first toast appears.
         ASSERT_TRUE(ui::driver::selectRow(s->layout()->msgTable, {0, HomeworkScreen::kClassRow}));
         EXPECT_TRUE(s->layout()->classPickerView->isHidden());
       },
       "", "", std::nullopt, HomeworkScreen::kSubjectFirstText},
      {"cancel changes nothing",
       [](auto& s) {
         choose(s, 0, 0);
         ASSERT_TRUE(
             ui::driver::selectRow(s->layout()->msgTable, {0, HomeworkScreen::kSubjectRow}));
         s->layout()->coursePickerView->userTurn(1, 0);
         // Cancel, first by the bar button and then by the method, leaves the earlier subject and
         // class in place.
         s->layout()->pickerViewBarCancelBtn->sendActions(ui::ControlEvent::TouchUpInside);
         ASSERT_TRUE(ui::driver::selectRow(s->layout()->msgTable, {0, HomeworkScreen::kClassRow}));
         s->layout()->classPickerView->userTurn(1, 0);
         s->pickerCancelButtonClick();
       },
       "语文", "三年级一班", kClassA, ""},
      {"a subject without classes confirms nothing",
       [](auto& s) {
         // The third subject has no classes, so the class picker has zero rows and its OK selects
         // nothing.
         choose(s, 2, 0);
         EXPECT_EQ(s->layout()->classPickerView->numberOfRows(0), 0);
       },
       "美术", "", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = open();
    // Toasts are counted before the steps, so only a toast the steps raised is compared.
    const size_t toasts = test::toastTexts().size();
    c.steps(s);
    EXPECT_EQ(s->fieldText(HomeworkScreen::kSubjectRow), c.subject);
    EXPECT_EQ(s->fieldText(HomeworkScreen::kClassRow), c.klass);
    EXPECT_EQ(s->selectedClassId(), c.classId);
    EXPECT_EQ(test::toastTexts().size() > toasts ? lastToastText() : "", c.toast);
    // Whatever the steps, every case ends with the bar and both pickers hidden.
    EXPECT_TRUE(s->layout()->pickerViewBar->isHidden());
    EXPECT_TRUE(s->layout()->coursePickerView->isHidden());
    EXPECT_TRUE(s->layout()->classPickerView->isHidden());
    // Each case pops its composer and opens a new one.
    nav->pop(false);
  }
}

TEST_F(SendHomeworkControllerTest, ARestoredSubjectShowsNoClassesButStillSendsItsClass) {
  Message cached;
  cached.subjectId = "s1";
  cached.subjectName = "语文";
  cached.classId = kClassA;
  cached.className = "三年级一班";
  cached.smsSign = "王老师";
  cached.content = "背诵古诗";
  CacheUtils::sharedInstance().evictAll();
  CacheUtils::sharedInstance().put(CacheKeys::make(CacheKeys::kJtzyMessage, kWangId), cached);
  auto s = open(true, false);
  ASSERT_TRUE(ui::driver::selectRow(s->layout()->msgTable, {0, HomeworkScreen::kClassRow}));
  ASSERT_FALSE(s->layout()->classPickerView->isHidden());
  EXPECT_EQ(s->layout()->classPickerView->numberOfRows(0), 0);
  s->pickerOKButtonClick();
  EXPECT_TRUE(s->layout()->pickerViewBar->isHidden());
  EXPECT_EQ(s->fieldText(HomeworkScreen::kClassRow), "三年级一班");
  EXPECT_EQ(s->selectedClassId(), kClassA);
  send(s);
  auto r = http().lastRequest(kHomeworkUpload);
  ASSERT_TRUE(r);
  EXPECT_EQ(queryValue(*r, "subjectId"), "s1");
  EXPECT_EQ(queryValue(*r, "classId"), kClassA);
  EXPECT_EQ(queryValue(*r, "content"), "背诵古诗");
}

TEST_F(SendHomeworkControllerTest, AFailedSubjectsReplyLeavesThePickersEmpty) {
  // The failed reply raises no toast at load; the empty subject list shows only when the subject
  // row is tapped.
  http().replyOnce("POST", kSubjectsPath, peer::Reply::failure("服务器忙"));
  const size_t toasts = test::toastTexts().size();
  auto s = open(false);
  EXPECT_TRUE(s->courseArray().empty());
  EXPECT_EQ(test::toastTexts().size(), toasts);
  ASSERT_TRUE(ui::driver::selectRow(s->layout()->msgTable, {0, HomeworkScreen::kSubjectRow}));
  EXPECT_EQ(lastToastText(), HomeworkScreen::kNoSubjectsText);
  // No subjects: neither the picker nor its bar opens.
  EXPECT_TRUE(s->layout()->coursePickerView->isHidden());
  EXPECT_TRUE(s->layout()->pickerViewBar->isHidden());
}

TEST_F(SendHomeworkControllerTest, FailuresKeepTheFormAndRenewTheMessageId) {
  struct Case {
    const char* name;
    bool subject, klass;
    const char* content;
    std::function<void(peer::HttpServer&)> script;
    const char* toast;
    size_t uploads;
  } cases[] = {
      {"empty content", true, true, "", {}, "内容不能为空", 0},
      {"no subject", false, false, "作业", {}, "请选择科目", 0},
      {"no class", true, false, "作业", {}, "请选择班级", 0},
      {"refused with its error", true, true, "作业",
       [](peer::HttpServer& h) {
         h.replyOnce("POST", kHomeworkUpload,
                     peer::Reply::json({{"success", "0"}, {"error", "班级已解散"}}));
       },
       "班级已解散", 1},
      {"refused without error", true, true, "作业",
       [](peer::HttpServer& h) {
         h.replyOnce("POST", kHomeworkUpload, peer::Reply::json({{"success", "0"}}));
       },
       HomeworkScreen::kFailedText, 1},
      {"transport failure", true, true, "作业",
       [](peer::HttpServer& h) {
         h.setFault("POST", kHomeworkUpload, {peer::Fault::Kind::Status500}, 1);
       },
       nullptr, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is cleared so each case's upload count starts at zero.
    http().clearLog();
    auto s = open();
    if (c.subject) {
      // OK without turning confirms the picker's current first row.
      ASSERT_TRUE(ui::driver::selectRow(s->layout()->msgTable, {0, HomeworkScreen::kSubjectRow}));
      s->pickerOKButtonClick();
    }
    if (c.klass) {
      ASSERT_TRUE(ui::driver::selectRow(s->layout()->msgTable, {0, HomeworkScreen::kClassRow}));
      s->pickerOKButtonClick();
    }
    type(s, "王老师", c.content);
    if (c.script) c.script(http());
    const std::string id = messageId(s);
    send(s);
    // The three validation failures stop before any upload; the three refusals make exactly one.
    EXPECT_EQ(http().requestCount(kHomeworkUpload), c.uploads);
    if (c.toast) {
      EXPECT_EQ(lastToastText(), c.toast);
    } else {
      EXPECT_FALSE(lastToastText().empty());
    }
    // Every failure toast stays 3 seconds.
    EXPECT_EQ(lastToastSeconds(), 3.0);
    EXPECT_EQ(LoadingView::current(), nullptr);
    // The form keeps what was typed after a failure.
    EXPECT_EQ(s->fieldText(HomeworkScreen::kContentRow), c.content);
    EXPECT_EQ(s->fieldText(HomeworkScreen::kSignRow), "王老师");
    // The message id is renewed even when nothing was uploaded.
    EXPECT_NE(messageId(s), id);
    EXPECT_EQ(messageId(s).size(), 32u);
    nav->pop(false);
  }
}

TEST_F(SendHomeworkControllerTest, OneUploadForTwoTapsAndNoneWithoutAUser) {
  auto s = open();
  choose(s, 0, 0);
  type(s, "", "作业");
  // The peer holds the upload unanswered, so the second tap comes while the first send is still in
  // flight.
  http().hold("POST", kHomeworkUpload);
  s->sendHomework();
  ASSERT_TRUE(runUntil([&] { return http().waiting(kHomeworkUpload) == 1; }));
  s->sendHomework();
  http().release("POST", kHomeworkUpload);
  ASSERT_TRUE(runUntil([&] { return !s->isSending(); }));
  loop().poll();
  // The tap during the send started no second upload.
  EXPECT_EQ(http().requestCount(kHomeworkUpload), 1u);
  // The signature placeholder is the user's name; an empty one is sent empty.
  EXPECT_EQ(queryValue(*http().lastRequest(kHomeworkUpload), "smsSign"), "");

  // With no logged-in user, the send toasts the failure at once, shows no loading view, stays not
  // sending and uploads nothing.
  LoginedUser::forgetCurrent();
  s->sendHomework();
  EXPECT_EQ(lastToastText(), HomeworkScreen::kFailedText);
  EXPECT_EQ(LoadingView::current(), nullptr);
  EXPECT_FALSE(s->isSending());
  loop().poll();
  EXPECT_EQ(http().requestCount(kHomeworkUpload), 1u);
}

TEST_F(SendHomeworkControllerTest, WithoutPictureClipOrSwitchOnlyTheTextGoes) {
  connect();
  auto s = open();
  choose(s, 0, 0);
  type(s, "王老师", "作业");
  // With the switch off, no group copy is made.
  s->row(HomeworkScreen::kSyncRow)->switchBtn->setOn(false);
  const size_t done = doneOverlays();
  send(s);
  auto r = http().lastRequest(kHomeworkUpload);
  ASSERT_TRUE(r);
  // Without picture or clip, only plain form fields go up.
  for (const auto& p : r->parts) EXPECT_TRUE(p.filename.empty()) << p.filename;
  EXPECT_EQ(queryValue(*r, "voiceLength"), "0");
  EXPECT_EQ(queryValue(*r, "picTip"), "");
  EXPECT_EQ(doneOverlays(), done + 1);
  loop().poll();
  EXPECT_TRUE(msgServer().chat().messages().empty());

  // The switch on, but the long connection gone: the copy fails after the success overlay.
  MsgClientMng::sharedMsgClientMng().disConnect();
  s->row(HomeworkScreen::kSyncRow)->switchBtn->setOn(true);
  send(s);
  EXPECT_EQ(doneOverlays(), done + 2);
  EXPECT_EQ(lastToastText(), HomeworkScreen::kSyncFailedText);
  EXPECT_EQ(lastToastSeconds(), 1.5);
}

TEST_F(SendHomeworkControllerTest, PicturesBecomeTwoFilesByTheSmallRule) {
  struct Case {
    int w, h;
    ui::Size small, big;
    const char* picTip;
  } cases[] = {
      {200, 150, {200, 150}, {200, 150}, "200,150"},  // within the box
      {800, 600, {240, 180}, {480, 360}, "240,180"},  // ordinary wide
      {300, 600, {240, 480}, {300, 600}, "240,480"},  // ordinary tall, wider than 240
      {200, 500, {96, 240}, {200, 500}, "96,240"},    // ordinary tall, narrower
      {100, 400, {80, 240}, {100, 400}, "80,240"},    // taller than 3:1
      {1000, 200, {240, 80}, {480, 96}, "240,80"},    // wider than 3:1
  };
  auto s = open();
  std::string previous;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picTip);
    // The first through the menu and the picker; then the picker's answer replaces it.
    if (previous.empty()) {
      pick(s, homeworkPicture(c.w, c.h));
    } else {
      // After the first pick, takePicture replaces the picture directly, as the picker's answer
      // does.
      s->takePicture(homeworkPicture(c.w, c.h));
    }
    ASSERT_FALSE(s->imagePath().empty());
    EXPECT_EQ(s->imagePicTip(), c.picTip);
    const auto small = platform::readFile(FileUtil::documents() / s->imagePath());
    const auto big = platform::readFile(FileUtil::documents() / s->bigImagePath());
    ASSERT_TRUE(small && big);
    auto smallImage = ui::Image::decode(*small).image, bigImage = ui::Image::decode(*big).image;
    ASSERT_TRUE(smallImage && bigImage);
    EXPECT_EQ(smallImage->size(), c.small);
    EXPECT_EQ(bigImage->size(), c.big);
    // The files sit under the user id's upload folder in the documents folder.
    EXPECT_TRUE(s->imagePath().starts_with("u30001/upload/"));
    // Replacing the picture removes the old pair.
    if (!previous.empty()) {
      EXPECT_FALSE(fs::exists(FileUtil::documents() / previous));
    }
    previous = s->imagePath();
  }
  // The large file's quality is below the small one's.
  auto big = ImageUtil::compress(homeworkPicture(1000, 200), 480);
  EXPECT_LT(fs::file_size(FileUtil::documents() / s->bigImagePath()), big->jpegData(0.6)->size());
  EXPECT_FALSE(s->layout()->picView->deleteButton->isHidden());
  EXPECT_TRUE(s->layout()->picView->label->isHidden());

  // A tap on the picture opens it; deleting removes both files and the size.
  s->layout()->picView->addImgButton->sendActions(ui::ControlEvent::TouchUpInside);
  ASSERT_FALSE(ui::PhotoBrowser::shownBrowsers().empty());
  auto browser = ui::PhotoBrowser::shownBrowsers().back().lock();
  ASSERT_TRUE(browser);
  browser->close();
  const std::string small = s->imagePath(), large = s->bigImagePath();
  // Delete removes both files, clears the size and shows the label again; the next send carries no
  // picture.
  s->layout()->picView->deleteButton->sendActions(ui::ControlEvent::TouchUpInside);
  EXPECT_FALSE(fs::exists(FileUtil::documents() / small));
  EXPECT_FALSE(fs::exists(FileUtil::documents() / large));
  EXPECT_TRUE(s->imagePicTip().empty());
  EXPECT_FALSE(s->layout()->picView->label->isHidden());
  choose(s, 0, 0);
  type(s, "", "作业");
  send(s);
  auto r = http().lastRequest(kHomeworkUpload);
  ASSERT_TRUE(r);
  EXPECT_EQ(queryValue(*r, "picTip"), "");
  for (const auto& p : r->parts) EXPECT_TRUE(p.filename.empty());
}

TEST_F(SendHomeworkControllerTest, CameraPicturesGoToTheAlbumAndUnsafeFoldersAreRefused) {
  auto s = open();
  const size_t saved = platform::PhotoAlbum::shared().attempts();
  // A library pick is not saved to the album; a camera pick below adds one album attempt.
  pick(s, homeworkPicture(300, 300), 1);
  EXPECT_FALSE(s->imagePath().empty());
  EXPECT_EQ(platform::PhotoAlbum::shared().attempts(), saved);
  s->deleteImageClick();
  pick(s, homeworkPicture(300, 300), 0);
  EXPECT_FALSE(s->imagePath().empty());
  EXPECT_EQ(platform::PhotoAlbum::shared().attempts(), saved + 1);
  s->deleteImageClick();

  // With only the library available, choosing the camera toasts the device text and presents no
  // picker.
  ui::ImagePickerController::setAvailableSources({ui::ImageSource::PhotoLibrary});
  pick(s, homeworkPicture(300, 300), 0);
  EXPECT_EQ(lastToastText(), TavuAppUtils::kDeviceUnsupportedText);
  // The full source list is restored for the later opens.
  ui::ImagePickerController::setAvailableSources(
      {ui::ImageSource::PhotoLibrary, ui::ImageSource::Camera, ui::ImageSource::SavedPhotosAlbum});
  nav->pop(false);
  s.reset();
  loop().poll();

  // Ids that are not one plain name: each refuses the picture with exactly one toast and leaves no
  // path.
  for (const char* userId : {"..", "../outside", "a/b", ""}) {
    SCOPED_TRACE(userId);
    logIn(userId);
    auto t = open();
    const size_t toasts = test::toastTexts().size();
    EXPECT_FALSE(t->takePicture(homeworkPicture(300, 300)));
    EXPECT_EQ(test::toastTexts().size(), toasts + 1);
    EXPECT_EQ(lastToastText(), HomeworkScreen::kPictureFailedText);
    EXPECT_TRUE(t->imagePath().empty());
    nav->pop(false);
  }
  // "../outside" and ".." + "/upload" would land beside the documents folder; neither exists.
  EXPECT_FALSE(fs::exists(FileUtil::documents().parent_path() / "outside"));
  EXPECT_FALSE(fs::exists(FileUtil::documents().parent_path() / "upload"));
  // A picture the kit would refuse: none, and the same toast.
  logIn();
  auto t = open();
  EXPECT_FALSE(t->takePicture(ui::Image::named("nothing")));
  EXPECT_EQ(lastToastText(), HomeworkScreen::kPictureFailedText);
}

TEST_F(SendHomeworkControllerTest, RecordsPlaysAndDeletesAClip) {
  auto s = open();
  // Lifted outside: cancelled, the panel stays.
  record(s, 40, false);
  EXPECT_FALSE(s->isRecorded());
  EXPECT_TRUE(s->recordPanel()->isOpen());
  EXPECT_TRUE(s->voicePath().empty());
  s->backClicked();
  // Too short: the recorder's toast, still the add state.
  record(s, 2);
  EXPECT_EQ(lastToastText(), "说话时间太短");
  EXPECT_TRUE(s->voicePath().empty());
  EXPECT_FALSE(s->layout()->voiceBtn->addRecordView->isHidden());
  s->backClicked();
  // Lifted inside: the clip, the panel closed, the recorded state.
  record(s, 40);
  ASSERT_TRUE(s->isRecorded());
  EXPECT_FALSE(s->recordPanel()->isOpen());
  const std::string first = s->voicePath();
  EXPECT_TRUE(fs::exists(FileUtil::documents() / first));
  // Forty ticks give 2 seconds, shown on the play button as "2''"; sixty below give "3''".
  EXPECT_EQ(s->msgDetailItem().voiceLength, 2);
  auto& button = *s->layout()->voiceBtn;
  EXPECT_TRUE(button.addRecordView->isHidden());
  EXPECT_FALSE(button.recordedView->isHidden());
  EXPECT_TRUE(button.recordedView->isUserInteractionEnabled());
  EXPECT_EQ(button.soundsBtn->currentTitle(), "2''");
  EXPECT_EQ(button.soundsBtn->frame(), (ui::Rect{5, 5, 105, 30}));

  // "endRecord" after a clip arrived changes nothing.
  s->recordPanel()->open({});
  platform::NotificationCenter::defaultCenter().post(HomeworkScreen::kEndRecordNotification);
  EXPECT_TRUE(s->recordPanel()->isOpen());
  s->backClicked();
  // A new recording replaces the clip and its file.
  record(s, 60);
  // The new recording's file replaces the first, which is removed.
  EXPECT_FALSE(fs::exists(FileUtil::documents() / first));
  EXPECT_EQ(button.soundsBtn->currentTitle(), "3''");
  // "endRecord" with the panel open and no clip yet: closed, the recorder stopped.
  s->layout()->voiceBtn->sendActions(ui::ControlEvent::TouchUpInside);
  // Pressed but not lifted, so the recorder is still running when the notification arrives.
  ASSERT_TRUE(ui::driver::press(s->recordPanel()->yuyinButton));
  ASSERT_TRUE(s->amrRecorder()->recording());
  platform::NotificationCenter::defaultCenter().post(HomeworkScreen::kEndRecordNotification);
  // The notification closes the panel and drops the meter timer at once; the recorder stops
  // asynchronously.
  EXPECT_FALSE(s->recordPanel()->isOpen());
  EXPECT_FALSE(s->amrRecorder()->hasMeterTimer());
  ASSERT_TRUE(runUntil([&] { return !s->amrRecorder()->recording(); }));
  loop().poll();

  // Playing: frames on the clock, a second tap restarts.
  button.soundsBtn->sendActions(ui::ControlEvent::TouchUpInside);
  ASSERT_TRUE(s->isPlaying());
  // One tick moves the play button to the animation's second frame.
  advance(PlayAnimation::kTick);
  EXPECT_EQ(button.soundsBtn->backgroundImage(ui::ControlState::Normal)->name(),
            "btn_yuyin_play_start2");
  // A second tap restarts: index 0 again, then the second frame after one tick.
  button.soundsBtn->sendActions(ui::ControlEvent::TouchUpInside);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->playAnimation().index(), 0);
  advance(PlayAnimation::kTick);
  EXPECT_EQ(button.soundsBtn->backgroundImage(ui::ControlState::Normal)->name(),
            "btn_yuyin_play_start2");
  // Ticks run until playback ends, when the button returns to its normal image; the speaker
  // received samples.
  ASSERT_TRUE(runUntil([&] {
    advance(PlayAnimation::kTick);
    return !s->isPlaying();
  }));
  EXPECT_EQ(button.soundsBtn->backgroundImage(ui::ControlState::Normal)->name(),
            "btn_yuyin_play_normal");
  EXPECT_FALSE(speaker->samples().empty());

  // Deleting removes the file and returns to the add state.
  const std::string clip = s->voicePath();
  button.deleteButton->sendActions(ui::ControlEvent::TouchUpInside);
  EXPECT_FALSE(fs::exists(FileUtil::documents() / clip));
  EXPECT_TRUE(s->voicePath().empty());
  EXPECT_FALSE(button.addRecordView->isHidden());

  // Leaving the screen stops playback and removes an unsent clip.
  record(s, 40);
  const std::string unsent = s->voicePath();
  button.soundsBtn->sendActions(ui::ControlEvent::TouchUpInside);
  ASSERT_TRUE(s->isPlaying());
  // Popping stops playback and the player; releasing the screen removes the clip that was never
  // sent.
  nav->pop(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(s->amrPlayer()->playing());
  s.reset();
  EXPECT_FALSE(fs::exists(FileUtil::documents() / unsent));
}

TEST_F(SendHomeworkControllerTest, AHighKeyboardMovesTheFormAndHidingBringsItBack) {
  auto s = open();
  auto& keyboard = ui::Keyboard::shared();
  const double H = ui::Screen::bounds().height();
  auto form = s->layout()->msgTable;
  // A keyboard exactly H - 64 - kFormKeepVisible high leaves room, so the form stays at y 0.
  keyboard.setHeight(H - 64 - HomeworkScreen::kFormKeepVisible);  // exactly enough room
  keyboard.show();
  EXPECT_EQ(form->frame().y(), 0);
  keyboard.hide();
  // Fifty points higher than that, the form moves to y -150 in a 0.3-second block animation;
  // hiding brings it back to 0 the same way.
  keyboard.setHeight(H - 64 - HomeworkScreen::kFormKeepVisible + 50);
  keyboard.show();
  EXPECT_EQ(form->frame().y(), -150);
  auto* moved = ui::Animator::shared().last("block");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->duration, 0.3);
  keyboard.hide();
  EXPECT_EQ(form->frame().y(), 0);
  EXPECT_EQ(ui::Animator::shared().last("block")->duration, 0.3);
}

// What this screen sends is what the homework detail shows: the picture at its "picTip" size, its
// large copy by the detail's "_big.jpg" rule, and the clip.
TEST_F(SendHomeworkControllerTest, TheSentHomeworkOpensInTheDetail) {
  // Unscripted, so the peer's own subjects are chosen; the switch is off, so only the upload
  // matters.
  auto s = open(false);
  choose(s, 0, 0);
  const std::string classId = s->selectedClassId().value_or("");
  s->row(HomeworkScreen::kSyncRow)->switchBtn->setOn(false);
  type(s, "王老师", "抄写第三课");
  // 600 x 900 becomes a 240 x 360 small copy and a 480 x 720 large one.
  pick(s, homeworkPicture(600, 900));
  record(s, 40);
  const std::string id = messageId(s);
  send(s);
  auto boxes = peer::MessageBoxes::of(http());
  ASSERT_TRUE(boxes);
  // A parent account in the chosen class receives the homework; the class id is printed on
  // failure.
  EXPECT_TRUE(boxes->holds(peer::kZhangId, id, peer::MessageBoxes::Direction::Received)) << classId;
  const Json stored = boxes->message(id);
  ASSERT_TRUE(stored.is_object());

  auto m = std::make_shared<Message>();
  m->messageId = id;
  m->type = Message::kHomework;
  m->title = stored.value("title", "");
  m->content = stored.value("content", "");
  m->picUrl = http().baseUrl() + stored.value("picUrl", "");
  m->picTip = stored.value("picTip", "");
  m->homeWorkVoiceUrl = http().baseUrl() + stored.value("voiceUrl", "");
  // The stored key is read as spelled, "voiceLenght".
  m->homeWorkVoiceLength = stored.value("voiceLenght", 0);
  EXPECT_EQ(m->picTip, "240,360");
  EXPECT_EQ(m->homeWorkVoiceLength, 2);
  // The downloader is installed for the detail's images; the shared loader is reset at the end.
  platform::ImageDownloader::install();
  auto detail = std::make_shared<HomeworkViewController>();
  detail->message = m;
  nav->present(ui::NavigationController::withRoot(detail), false);
  ui::View::runPendingPasses();

  auto image = detail->layout()->homeWorkImg;
  ASSERT_TRUE(runUntil([&] { return image->image() != nullptr; }));
  EXPECT_EQ(image->image()->size(), (ui::Size{240, 360}));
  EXPECT_EQ(image->frame().size, (ui::Size{240, 360}));
  detail->tapHomeWorkImg();
  auto browser = ui::PhotoBrowser::shownBrowsers().back().lock();
  ASSERT_TRUE(browser);
  // The browser's URL follows the detail's "_big.jpg" rule and fetches the 480 x 720 copy.
  const auto large = peer::probe::fetch(browser->photos.at(0).url);
  EXPECT_EQ(large.status, 200);
  auto big = ui::Image::decode(large.body).image;
  ASSERT_TRUE(big);
  EXPECT_EQ(big->size(), (ui::Size{480, 720}));
  browser->close();

  detail->voiceSoundsBtnClick();
  ASSERT_TRUE(runUntil([&] { return detail->isPlaying(); }));
  // Playing in the detail fetches the clip named by the message id exactly once.
  EXPECT_EQ(http().requestCount("/res/homework/upload/" + id + ".amr"), 1u);
  presentedNav()->dismiss(false);
  ui::ImageLoader::setShared(nullptr);
}

}  // namespace
}  // namespace ql
