// The voice homework composer on the app's stack against the local peer: the subject and class
// pickers, a clip recorded on the hold-to-talk panel from a tone and played back, the send with
// the clip's upload and the group copy, and the refusals.
#include "messages/compose/SendVoiceController.h"

#include <gtest/gtest.h>

#include "foundation/FileUtil.h"
#include "foundation/Toast.h"
#include "messages/compose/ComposerTestFixture.h"
#include "messages/compose/TavuVoiceCell.h"
#include "messages/compose/VoiceButton.h"
#include "msgclient/MsgClientMng.h"
#include "platform/http/HttpTransport.h"
#include "platform/media/Pcm.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/Image.h"
#include "store/CacheKeys.h"
#include "store/CacheUtils.h"
#include "store/MsgDetailDao.h"

namespace ql {
namespace {

using peer::kWangId;
using VoiceScreen = SendVoiceController;

class SendVoiceControllerTest : public test::ComposerFixture {
 protected:
  void SetUp() override {
    ComposerFixture::SetUp();
    logInTeacher([&](LoginedUser& user) {
      user.isClassChargeTeacher = peer().school().user(kWangId)->value("isClassChargeTeacher", "");
    });
    nav->push(MainControllerV2::sharedMainController(), false);
    // The home page under the composer starts the long connection; without it the group copy
    // fails, as these cases expect.
    MsgClientMng::sharedMsgClientMng().disConnect();
  }
  std::shared_ptr<VoiceScreen> open() {
    auto screen = std::make_shared<VoiceScreen>();
    nav->push(screen, false);
    EXPECT_TRUE(settle());
    return screen;
  }
  // Picks the first subject and its first class through the rows and the picker bar.
  void choose(const std::shared_ptr<VoiceScreen>& s) {
    ASSERT_TRUE(ui::driver::selectRow(s->msgTable(), {0, VoiceScreen::kSubjectRow}));
    ASSERT_FALSE(s->coursePickerView()->isHidden());
    s->pickerOKButtonClick();
    ASSERT_TRUE(ui::driver::selectRow(s->msgTable(), {0, VoiceScreen::kClassRow}));
    ASSERT_FALSE(s->classPickerView()->isHidden());
    s->classPickerView()->userTurn(0, 0);
    s->pickerOKButtonClick();
    EXPECT_TRUE(s->pickerViewBar()->isHidden());
  }
  // Opens the panel and holds the record button for `ticks` meter ticks.
  void record(const std::shared_ptr<VoiceScreen>& s, int ticks, bool inside = true) {
    s->voiceBtn()->sendActions(ui::ControlEvent::TouchUpInside);
    auto button = s->yuyinButton();
    ASSERT_TRUE(button);
    holdToRecord(button, *s->amrRecorder(), ticks, inside);
  }
  void send(const std::shared_ptr<VoiceScreen>& s) {
    s->sendVoiceMessage();
    ASSERT_TRUE(runUntil([&] { return !s->isSending(); }));
    loop().poll();
  }
};

TEST_F(SendVoiceControllerTest, RecordsPlaysAndSendsAClipWithItsGroupCopy) {
  auto s = open();
  ASSERT_FALSE(s->courseArray().empty());
  EXPECT_EQ(s->title(), "发语音");
  // The class waits for a subject.
  ASSERT_TRUE(ui::driver::selectRow(s->msgTable(), {0, VoiceScreen::kClassRow}));
  EXPECT_EQ(test::lastToastText(), VoiceScreen::kSubjectFirstText);
  EXPECT_TRUE(s->classPickerView()->isHidden());
  choose(s);
  ASSERT_TRUE(s->selectedCourseId() && s->selectedClassId());
  const std::string classId = *s->selectedClassId();
  EXPECT_EQ(s->row(VoiceScreen::kSubjectRow)->textField->text(), *s->courseArray()[0].courseName);
  const std::string className = s->row(VoiceScreen::kClassRow)->textField->text();
  EXPECT_FALSE(className.empty());
  s->row(VoiceScreen::kSignRow)->textField->setText("王老师");

  // Lifting outside cancels and keeps the panel; lifting inside keeps a 2 s clip.
  record(s, 40, false);
  EXPECT_FALSE(s->isRecorded());
  EXPECT_TRUE(s->bgView());
  s->backClicked();
  record(s, 40);
  ASSERT_TRUE(s->isRecorded());
  EXPECT_FALSE(s->bgView());
  const MsgDetailItem clip = s->msgDetailItem();
  EXPECT_EQ(clip.msgType, 3);
  EXPECT_EQ(clip.voiceLength, 2);
  EXPECT_EQ(clip.toId, classId);
  EXPECT_EQ(clip.fileName, *clip.uuid + ".mp3");
  const auto bytes = platform::readFile(FileUtil::documents() / *clip.content);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->rfind("#!AMR\n", 0), 0u);
  EXPECT_EQ(clip.realContentData, bytes);
  EXPECT_TRUE(s->voiceBtn()->addRecordView->isHidden());
  // The play and delete buttons take their own touches.
  EXPECT_TRUE(s->voiceBtn()->recordedView->isUserInteractionEnabled());
  EXPECT_EQ(s->voiceBtn()->soundsBtn->currentTitle(), "2''");

  // Playback animates until the clip ends.
  s->voiceBtn()->soundsBtn->sendActions(ui::ControlEvent::TouchUpInside);
  ASSERT_TRUE(s->isPlaying());
  advance(VoiceScreen::kPlayTick);
  EXPECT_EQ(s->voiceBtn()->soundsBtn->backgroundImage(ui::ControlState::Normal)->name(),
            "btn_yuyin_play_start2");
  ASSERT_TRUE(runUntil([&] {
    advance(VoiceScreen::kPlayTick);
    return !s->isPlaying();
  }));
  EXPECT_EQ(s->voiceBtn()->soundsBtn->backgroundImage(ui::ControlState::Normal)->name(),
            "btn_yuyin_play_normal");
  EXPECT_FALSE(speaker->samples().empty());

  // The send uploads the clip; the group copy finds no message server and says so.
  send(s);
  auto r = http().lastRequest("/message/sendVoiceHomework.htm");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
  bool uploaded = false;
  for (const auto& p : r->parts) {
    if (p.name == "voiceFileItem") uploaded = p.content == *bytes;
    if (p.name == "classId") {
      EXPECT_EQ(p.content, classId);
    }
    if (p.name == "smsSign") {
      EXPECT_EQ(p.content, "王老师");
    }
  }
  EXPECT_TRUE(uploaded);
  EXPECT_EQ(test::lastToastText(), VoiceScreen::kSyncFailedText);
  auto stored = MsgDetailDao::getMsgById(*clip.uuid);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->toId, classId);
  EXPECT_EQ(stored->toType, 2);
  // Ready for the next clip: the subject and class stay in force and the rows still show them;
  // the signature starts over.
  EXPECT_FALSE(s->isRecorded());
  EXPECT_FALSE(s->voiceBtn()->addRecordView->isHidden());
  EXPECT_EQ(s->row(VoiceScreen::kSubjectRow)->textField->text(), *s->courseArray()[0].courseName);
  EXPECT_EQ(s->row(VoiceScreen::kClassRow)->textField->text(), className);
  EXPECT_EQ(s->row(VoiceScreen::kSignRow)->textField->text(), "");
  EXPECT_EQ(s->selectedClassId(), classId);
  std::any cached =
      CacheUtils::sharedInstance().get(CacheKeys::make(CacheKeys::kJtzyMessage, kWangId));
  ASSERT_TRUE(std::any_cast<Message>(&cached));
  EXPECT_EQ(std::any_cast<Message>(cached).classId, classId);

  // The next clip goes to the class the rows show, and is cached under its names.
  s->row(VoiceScreen::kSignRow)->textField->setText("王老师");
  record(s, 30);
  ASSERT_TRUE(s->isRecorded());
  send(s);
  ASSERT_EQ(http().requestCount("/message/sendVoiceHomework.htm"), 2u);
  EXPECT_EQ(http().lastRequest("/message/sendVoiceHomework.htm")->param("classId"), classId);
  cached = CacheUtils::sharedInstance().get(CacheKeys::make(CacheKeys::kJtzyMessage, kWangId));
  ASSERT_TRUE(std::any_cast<Message>(&cached));
  EXPECT_EQ(std::any_cast<Message>(cached).className, className);
  EXPECT_EQ(std::any_cast<Message>(cached).subjectName, *s->courseArray()[0].courseName);

  // A new composer prefills from it.
  auto next = open();
  EXPECT_EQ(next->selectedClassId(), classId);
  EXPECT_EQ(next->row(VoiceScreen::kSignRow)->textField->text(), "王老师");
}

TEST_F(SendVoiceControllerTest, RefusesASendWithoutClipOrClassAndDeletesAClip) {
  auto s = open();
  send(s);
  EXPECT_EQ(test::lastToastText(), "录音不能为空");
  ASSERT_TRUE(ui::driver::selectRow(s->msgTable(), {0, VoiceScreen::kSubjectRow}));
  s->pickerOKButtonClick();
  record(s, 30);
  ASSERT_TRUE(s->isRecorded());
  send(s);
  EXPECT_EQ(test::lastToastText(), "请选择班级");
  const std::string path = *s->msgDetailItem().content;
  s->voiceBtn()->deleteButton->sendActions(ui::ControlEvent::TouchUpInside);
  EXPECT_FALSE(s->isRecorded());
  EXPECT_FALSE(std::filesystem::exists(FileUtil::documents() / path));
  EXPECT_EQ(http().requestCount("/message/sendVoiceHomework.htm"), 0u);
}

}  // namespace
}  // namespace ql
