// The homework composer on the app's stack against the local peer: the subjects request and the
// pickers, a picture picked through the image picker's hook into two JPEG files, a clip recorded
// from a tone, the multipart send with the group copy through the peer's message server, the
// refusals and guards, the keyboard, and the cached prefill of the next composer.
#include "messages/compose/SendHomeworkController.h"

#include <gtest/gtest.h>

#include "account/LoginScreenFixture.h"
#include "foundation/FileUtil.h"
#include "foundation/SecurityUtils.h"
#include "foundation/Toast.h"
#include "messages/compose/HomeWorkPicView.h"
#include "messages/compose/TavuMsgCell.h"
#include "messages/compose/VoiceButton.h"
#include "msgclient/MsgClientMng.h"
#include "platform/http/HttpTransport.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/Pcm.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TestDriver.h"
#include "store/CacheKeys.h"
#include "store/CacheUtils.h"
#include "store/MsgDetailDao.h"
#include "testpeer/MessageBoxRoutes.h"

namespace ql {
namespace {

namespace fs = std::filesystem;
using peer::kWangId;
using HomeworkScreen = SendHomeworkController;
constexpr const char* kHomeworkUpload = "/message/sendMultiHomework.htm";
constexpr const char* kSubjectsPath = "/message/getSubjectClassList2.htm";

// Group ids travel in fixed 32-byte fields: the classes here have such ids.
const std::string kClassA = "c3010100000000000000000000000001";
const std::string kClassB = "c3010200000000000000000000000002";

// Three subjects: two with classes, one without.
peer::Reply scriptedSubjects() {
  auto klass = [](const std::string& id, const char* name) {
    return Json{{"classId", id}, {"className", name}};
  };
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
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
  return ui::Image::fromPixels(w, h, std::move(rgba));
}

std::optional<std::string> queryValue(const peer::Request& r, const std::string& key) {
  for (const auto& [k, v] : r.query)
    if (k == key) return v;
  return std::nullopt;
}

class SendHomeworkControllerTest : public test::LoginScreenFixture {
 protected:
  void SetUp() override {
    LoginScreenFixture::SetUp();
    platform::AudioRecorder::setInputSource(platform::PcmSource::tone(440));
    platform::AudioPlayer::setOutputSink(speaker);
    for (const char* name : {"btn_yuyin_play_normal", "btn_yuyin_play_start1",
                             "btn_yuyin_play_start2", "btn_yuyin_play_start3"}) {
      ui::Image::registerNamed(name);
    }
    logIn();
    nav->push(MainControllerV2::sharedMainController(), false);
  }
  void TearDown() override {
    MsgClientMng::sharedMsgClientMng().disConnect();
    LoginScreenFixture::TearDown();
  }
  void logIn(const std::string& userId = "u30001") {
    const Json u = *peer().school().user(kWangId);
    auto user = std::make_shared<LoginedUser>();
    user->accountId = kWangId;
    user->userId = userId;
    user->name = u.value("name", "");
    user->ownerType = u.value("ownerType", "");
    user->autoLogin = "true";
    LoginedUser::setLoginedUser(user);
  }
  // The long connection as the teacher, for the group copy.
  void connect() {
    msgServer().setLoginResult(0);
    auto& mng = MsgClientMng::sharedMsgClientMng();
    ASSERT_TRUE(mng.initByUserName(kWangId, SecurityUtils::md5HexDigest(kWangId)));
    ASSERT_TRUE(runUntil([&] { return mng.rncfclient().isLoginAccepted(); }));
  }
  std::shared_ptr<HomeworkScreen> open(bool scripted = true) {
    if (scripted) http().replyOnce("POST", kSubjectsPath, scriptedSubjects());
    auto screen = std::make_shared<HomeworkScreen>();
    nav->push(screen, false);
    EXPECT_TRUE(runUntil([&] { return platform::HttpTransport::shared().inFlight() == 0; }));
    loop().poll();
    return screen;
  }
  // The subject at `subject`, then the class at `klass`, through the rows and the bar.
  static void choose(const std::shared_ptr<HomeworkScreen>& s, int subject = 0, int klass = 0) {
    ASSERT_TRUE(ui::driver::selectRow(s->layout()->msgTable, {0, HomeworkScreen::kSubjectRow}));
    s->layout()->coursePickerView->userTurn(subject, 0);
    s->layout()->pickerViewBarOKBtn->sendActions(ui::ControlEvent::TouchUpInside);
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
    s->layout()->picView->addImgButton->sendActions(ui::ControlEvent::TouchUpInside);
    ASSERT_TRUE(ui::ActionSheet::top());
    ASSERT_TRUE(ui::driver::pressSheet(index));
    advance(1);
    std::shared_ptr<ui::ImagePickerController> picker;
    for (const ui::ViewController::Ptr& host :
         {ui::ViewController::Ptr(s), ui::ViewController::Ptr(nav),
          ui::ViewController::Ptr(AppDelegate::getDeckController())}) {
      if (!picker) {
        picker =
            std::dynamic_pointer_cast<ui::ImagePickerController>(host->presentedViewController());
      }
    }
    if (!picker) return;
    EXPECT_TRUE(picker->allowsEditing);
    picker->deliver({ui::kMediaTypeImage, image, image, "",
                     index == 0 ? ui::ImageSource::Camera : ui::ImageSource::PhotoLibrary});
    loop().poll();
  }
  void record(const std::shared_ptr<HomeworkScreen>& s, int ticks, bool inside = true) {
    s->layout()->voiceBtn->sendActions(ui::ControlEvent::TouchUpInside);
    auto button = s->recordPanel()->yuyinButton;
    ASSERT_TRUE(button && s->recordPanel()->isOpen());
    ASSERT_TRUE(ui::driver::press(button));
    for (int i = 0; i < ticks; ++i) advance(AmrRecorder::kMeterInterval);
    ui::driver::release(button, inside);
    ASSERT_TRUE(runUntil([&] { return !s->amrRecorder()->recording(); }));
    loop().poll();
  }
  void send(const std::shared_ptr<HomeworkScreen>& s) {
    s->sendHomework();
    ASSERT_TRUE(runUntil([&] { return !s->isSending(); }));
    loop().poll();
  }
  static std::string messageId(const std::shared_ptr<HomeworkScreen>& s) {
    return s->msgDetailItem().uuid.value_or("");
  }

  std::shared_ptr<platform::RecordingPcmSink> speaker =
      std::make_shared<platform::RecordingPcmSink>();
};

TEST_F(SendHomeworkControllerTest, SendsPictureClipAndGroupCopyThenPrefillsTheNextComposer) {
  connect();
  auto s = open();
  EXPECT_EQ(s->title(), "发家庭作业");
  auto subjects = http().lastRequest(kSubjectsPath);
  ASSERT_TRUE(subjects);
  EXPECT_EQ(subjects->signature, peer::SignatureOutcome::Accepted);
  ASSERT_EQ(s->courseArray().size(), 3u);
  choose(s, 0, 1);
  ASSERT_EQ(s->selectedClassId(), kClassB);
  EXPECT_EQ(s->fieldText(HomeworkScreen::kSubjectRow), "语文");
  const std::string className = s->fieldText(HomeworkScreen::kClassRow);
  EXPECT_FALSE(className.empty());
  const std::string sign = "王 老师&=#+%", content = "抄写 a&b=c #1 +2 100% 课文";
  type(s, sign, content);
  pick(s, homeworkPicture(800, 600));
  ASSERT_FALSE(s->imagePath().empty());
  EXPECT_EQ(s->imagePicTip(), "240,180");
  record(s, 40);
  ASSERT_TRUE(s->isRecorded());
  const std::string clip = s->voicePath();
  const auto clipBytes = platform::readFile(FileUtil::documents() / clip);
  ASSERT_TRUE(clipBytes);
  const std::string id = messageId(s);
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);

  send(s);
  auto r = http().lastRequest(kHomeworkUpload);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
  std::vector<std::string> keys;
  for (const auto& [k, v] : r->query) keys.push_back(k);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"accountId", "messageId", "subjectId", "classId", "smsSign",
                                      "content", "voiceLength", "picTip", "platformType",
                                      "deviceNumber", "appVersion", "securyKey"}));
  EXPECT_EQ(queryValue(*r, "messageId"), id);
  EXPECT_EQ(queryValue(*r, "classId"), kClassB);
  EXPECT_EQ(queryValue(*r, "smsSign"), sign);
  EXPECT_EQ(queryValue(*r, "content"), content);
  EXPECT_EQ(queryValue(*r, "voiceLength"), "2");
  EXPECT_EQ(queryValue(*r, "picTip"), "240,180");
  std::vector<const peer::Part*> files;
  for (const auto& p : r->parts) {
    if (p.filename.empty()) continue;
    EXPECT_EQ(p.name, "fileItems");
    files.push_back(&p);
  }
  ASSERT_EQ(files.size(), 3u);
  const std::pair<int, int> sizes[] = {{240, 180}, {480, 360}};
  for (int i = 0; i < 2; ++i) {
    auto decoded = ui::Image::decode(files[i]->content).image;
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), sizes[i].first);
    EXPECT_EQ(decoded->pixelHeight(), sizes[i].second);
  }
  EXPECT_TRUE(files[1]->filename.ends_with("_big.jpg"));
  EXPECT_EQ(files[2]->filename, id + ".amr");
  EXPECT_EQ(files[2]->content, *clipBytes);
  EXPECT_EQ(files[2]->content.rfind("#!AMR\n", 0), 0u);

  // Done: the overlay, the clip gone, picture and switch kept; the copy in the group.
  EXPECT_TRUE(LoadingView::current() == nullptr);
  EXPECT_EQ(ui::Hud::records().back().label, HomeworkScreen::kSentText);
  EXPECT_FALSE(s->layout()->voiceBtn->addRecordView->isHidden());
  EXPECT_FALSE(fs::exists(FileUtil::documents() / clip));
  EXPECT_TRUE(s->voicePath().empty());
  EXPECT_TRUE(fs::exists(FileUtil::documents() / s->imagePath()));
  EXPECT_TRUE(s->row(HomeworkScreen::kSyncRow)->switchBtn->isOn());
  ASSERT_TRUE(runUntil([&] { return msgServer().chat().messages().size() == 1; }));
  const auto copy = msgServer().chat().messages()[0];
  EXPECT_EQ(copy.command, 0x1101u);
  EXPECT_EQ(copy.msgType, 13);
  EXPECT_EQ(copy.toId, kClassB);
  EXPECT_EQ(copy.msgId, id);
  EXPECT_EQ(copy.content, content);
  EXPECT_TRUE(copy.complete);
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
  EXPECT_EQ(queryValue(*again, "voiceLength"), "0");
  size_t pictures = 0;
  for (const auto& p : again->parts) pictures += p.filename.ends_with(".jpg");
  EXPECT_EQ(pictures, 2u);

  // The next composer starts from this homework, without picture or clip, and can send at once.
  const std::string image = s->imagePath();
  nav->pop(false);
  s.reset();
  loop().poll();
  EXPECT_FALSE(fs::exists(FileUtil::documents() / image));
  auto next = open();
  EXPECT_EQ(next->fieldText(HomeworkScreen::kSubjectRow), "语文");
  EXPECT_EQ(next->fieldText(HomeworkScreen::kClassRow), className);
  EXPECT_EQ(next->selectedClassId(), kClassB);
  EXPECT_EQ(next->fieldText(HomeworkScreen::kSignRow), sign);
  EXPECT_EQ(next->fieldText(HomeworkScreen::kContentRow), content);
  EXPECT_TRUE(next->row(HomeworkScreen::kContentRow)->textViewPlaceHolder->isHidden());
  EXPECT_TRUE(next->imagePath().empty());
  EXPECT_TRUE(next->row(HomeworkScreen::kSyncRow)->switchBtn->isOn());
  const size_t before = http().requestCount(kHomeworkUpload);
  send(next);
  EXPECT_EQ(http().requestCount(kHomeworkUpload), before + 1);
  auto last = http().lastRequest(kHomeworkUpload);
  EXPECT_EQ(queryValue(*last, "classId"), kClassB);
  EXPECT_EQ(queryValue(*last, "picTip"), "");
}

}  // namespace
}  // namespace ql
