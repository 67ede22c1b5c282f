// The form composer on the app's stack against the local peer: the modes, the notice's pickers
// for an administrator and a class teacher, the chooser and template hand-back, the send with
// its overlays and reset, the prefill of the next composer, the keyboard geometry and the text
// homework mode.
#include "messages/compose/MessageEditViewController.h"

#include <gtest/gtest.h>

#include "account/LoginScreenFixture.h"
#include "foundation/Toast.h"
#include "messages/compose/AddressList4TavuMsg.h"
#include "messages/compose/MessageEditViewControllerLayout.h"
#include "messages/compose/TavuMsgCell.h"
#include "messages/compose/TemplateViewController.h"
#include "platform/device/Device.h"
#include "platform/ui/Keyboard.h"
#include "store/CacheKeys.h"
#include "store/CacheUtils.h"

namespace ql {
namespace {

using peer::kZhaoId;
using Screen = MessageEditViewController;

class MessageEditViewControllerTest : public test::LoginScreenFixture {
 protected:
  // Runs the login fixture's setup, fixes the device time zone to Asia/Shanghai, then pushes the
  // main controller without animation so that each composer opened later sits above it on the same
  // stack.
  void SetUp() override {
    LoginScreenFixture::SetUp();
    platform::Device::current().timeZone = "Asia/Shanghai";
    nav->push(MainControllerV2::sharedMainController(), false);
  }
  // Installs a logged-in user built from the local peer's school record for the account. It copies
  // the name, the owner type and the three role flags as strings, and marks the user for automatic
  // login. Each test calls this before open(), because the composer reads the user's role when it
  // builds its rows and pickers.
  void logIn(const std::string& accountId) {
    // Dereferences the peer's optional record, so the account must exist in the peer's school.
    const Json u = *peer().school().user(accountId);
    auto user = std::make_shared<LoginedUser>();
    user->accountId = accountId;
    user->name = u.value("name", "");
    user->ownerType = u.value("ownerType", "");
    // The role flags default to "" when the record lacks the key, so such an account counts as
    // having none of the roles.
    user->isSchoolAdmin = u.value("isSchoolAdmin", "");
    user->isClassChargeTeacher = u.value("isClassChargeTeacher", "");
    user->isGradeChargeTeacher = u.value("isGradeChargeTeacher", "");
    user->autoLogin = "true";
    LoginedUser::setLoginedUser(user);
  }
  // A new composer pushed without animation; a notice waits for its recipients reply.
  std::shared_ptr<Screen> open(int type, int messageType = 0) {
    auto screen = std::make_shared<Screen>();
    screen->type = type;
    screen->messageType = messageType;
    nav->push(screen, false);
    // Only a notice (type 2) waits for its recipients reply, so the pickers exist before the
    // caller inspects them. EXPECT is used here rather than ASSERT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    if (type == 2) {
      EXPECT_TRUE(settle());
    }
    return screen;
  }
  static std::shared_ptr<TavuMsgCell> row(const std::shared_ptr<Screen>& s, int r) {
    // dynamic_pointer_cast yields null when the cell is not a TavuMsgCell, so callers
    // dereferencing the result rely on every form row being one.
    return std::dynamic_pointer_cast<TavuMsgCell>(s->layout()->tableView->cellForRow({0, r}));
  }
  static std::vector<int> shown(const std::shared_ptr<Screen>& s) {
    // A row counts as shown when its rect is taller than zero. Modes therefore hide rows by
    // collapsing them, and the row indexes stay fixed from 0 to kRowCount - 1.
    std::vector<int> out;
    for (int r = 0; r < Screen::kRowCount; ++r) {
      if (s->layout()->tableView->rectForRow({0, r}).height() > 0) out.push_back(r);
    }
    return out;
  }
  static double height(const std::shared_ptr<Screen>& s, int r) {
    return s->layout()->tableView->rectForRow({0, r}).height();
  }
  // Ticks the entries at `positions` in a picker tapped open from its row, and confirms.
  void pick(const std::shared_ptr<Screen>& s, int rowIndex, const std::vector<size_t>& positions) {
    // Selecting the row is what opens its picker. Any row other than the grade row picks the class
    // picker.
    ASSERT_TRUE(ui::driver::selectRow(s->layout()->tableView, {0, rowIndex}));
    auto picker =
        rowIndex == Screen::kGradeRow ? s->layout()->gradePicker : s->layout()->classPicker;
    ASSERT_TRUE(picker);
    ASSERT_FALSE(picker->isHidden());
    // First clears every entry that is already ticked, so `positions` becomes the exact selection.
    // For example, with {1} ticked from an earlier pick, a call with {0, 1} taps 1 off and then
    // taps 0 and 1 on.
    for (size_t i = 0; i < picker->ticked.size(); ++i) {
      if (picker->ticked[i]) picker->tapEntry(i);
    }
    for (size_t i : positions) picker->tapEntry(i);
    // With empty `positions`, this confirms a picker that has nothing ticked.
    picker->confirm();
  }
  void write(const std::shared_ptr<Screen>& s, const std::string& text) {
    // Types into the content row's text view, the area whose text is sent as the message content.
    ASSERT_TRUE(ui::driver::type(row(s, Screen::kContentRow)->textView, text));
  }
  // Taps "发送" and waits until the send has completed.
  void sendAndWait(const std::shared_ptr<Screen>& s) {
    ASSERT_TRUE(ui::driver::tapBarItem(s->navigationItem().rightBarButtonItem()));
    ASSERT_TRUE(runUntil([&] { return !s->isSending(); }));
    // Runs the work that was queued when the send finished, so the caller sees the final form, the
    // HUD and the toasts.
    loop().poll();
  }
};

TEST_F(MessageEditViewControllerTest, ModesShowTheirTitlesRowsAndHeights) {
  struct Case {
    const char* name;
    // The reference member binds to a namespace-scope account id, which outlives the cases array.
    const std::string& account;
    int type, messageType;
    const char* title;
    std::vector<int> rows;
  } cases[] = {
      {"colleague", test::kWangId, 1, 11, "给同事留言", {3, 4, 5, 6, 7, 8}},
      {"remark", test::kWangId, 1, 12, "发日常表现", {3, 4, 5, 7, 8}},
      {"type 1 alone", test::kWangId, 1, 0, "发家校消息", {3, 4, 5, 7, 8}},
      {"notice of a teacher", test::kWangId, 2, 0, "发班级通知", {2, 4, 5, 7, 8}},
      {"notice of an administrator", kZhaoId, 2, 0, "发班级通知", {1, 2, 4, 5, 7, 8}},
      {"text homework", test::kWangId, 3, 0, "发家庭作业", {0, 4, 5, 7, 8}},
  };
  const double H = ui::Screen::bounds().height();
  // Every mode is checked on the same stack: each case logs in, pushes a fresh composer and pops
  // it again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    logIn(c.account);
    auto s = open(c.type, c.messageType);
    EXPECT_EQ(s->title(), c.title);
    EXPECT_EQ(shown(s), c.rows);
    EXPECT_EQ(height(s, 4), 44);
    // The content row (8) fills whatever is left under the 64 taken above the form and the 44-high
    // other rows. For the colleague case, which shows 6 rows, that is H - 64 - 5 × 44 = H - 284.
    EXPECT_EQ(height(s, 8), H - 64 - 44.0 * (c.rows.size() - 1));
    // The save-template switch starts on in every mode, and its row does not highlight when
    // tapped.
    EXPECT_TRUE(row(s, Screen::kSaveTemplateRow)->switchBtn->isOn());
    EXPECT_EQ(row(s, Screen::kSaveTemplateRow)->selectionStyle, ui::SelectionStyle::None);
    // Only the colleague mode shows the send-self row, which starts off.
    if (c.messageType == 11) {
      EXPECT_FALSE(row(s, Screen::kSendSelfRow)->switchBtn->isOn());
    }
    // The signature placeholder is the logged-in account's name as the peer records it.
    EXPECT_EQ(row(s, Screen::kSignRow)->textField->placeholder,
              peer().school().user(c.account)->value("name", ""));
    EXPECT_EQ(row(s, Screen::kTemplateRow)->textField->placeholder, "可不选");
    EXPECT_EQ(row(s, Screen::kContentRow)->textViewPlaceHolder->text(), TavuMsgCell::kPlaceholder);
    EXPECT_EQ(s->navigationItem().rightBarButtonItem()->title, "发送");
    // The form does not scroll: the row heights are computed to fill the screen exactly.
    EXPECT_FALSE(s->layout()->tableView->scrollEnabled);
    nav->pop(false);
  }
}

TEST_F(MessageEditViewControllerTest, AdministratorChoosesGradesOrExactlyTheTickedClasses) {
  logIn(kZhaoId);
  auto s = open(2);
  const auto& L = *s->layout();
  ASSERT_TRUE(L.gradePicker && L.classPicker);
  // The administrator gets one grade picker entry per grade and one class entry per class, listed
  // across both grades.
  EXPECT_EQ(L.gradePicker->entries(), (std::vector<std::string>{"三年级", "四年级"}));
  EXPECT_EQ(
      L.classPicker->entries(),
      (std::vector<std::string>{"三年级(1)班", "三年级(2)班", "实验班", "四年级(1)班", "实验班"}));
  // The grade table maps a grade id to its class ids, and these are what a grade choice sends.
  EXPECT_EQ(s->gradeId2ClassArray()->at("401"), (std::vector<std::string>{"40101", "40102"}));
  // The picker height comes from makePicker.
  EXPECT_EQ(L.gradePicker->frame().height(), 260);

  // Grades first, then the second "实验班": the grade choice goes, one class id stays.
  pick(s, Screen::kGradeRow, {1});
  // Opening one picker hides the other, so only one sits at the bottom at a time.
  EXPECT_TRUE(s->layout()->classPicker->isHidden());
  EXPECT_EQ(row(s, Screen::kGradeRow)->textField->text(), "四年级");
  pick(s, Screen::kClassRow, {4});
  EXPECT_TRUE(s->layout()->gradePicker->isHidden());
  EXPECT_EQ(row(s, Screen::kClassRow)->textField->text(), "实验班");
  // Grade and class choices exclude each other: confirming classes clears the grade text and the
  // selected grade ids.
  EXPECT_EQ(row(s, Screen::kGradeRow)->textField->text(), "");
  EXPECT_TRUE(s->selectedGradeIdArray().empty());
  write(s, "周五下午大扫除");
  sendAndWait(s);
  auto r = http().lastRequest("/message/sendClassNotice.htm");
  ASSERT_TRUE(r);
  // Position 4 sends only the second "实验班" id, even though the name also matches position 2. A
  // single chosen class carries no trailing ";".
  EXPECT_EQ(r->param("classIdsStr"), "40102");
  EXPECT_EQ(r->param("content"), "周五下午大扫除");

  // Two grades: the classes of both go through the grade table, with no class chosen.
  pick(s, Screen::kClassRow, {0});
  // The grade pick at position set {0, 1} replaces the class chosen just before, as the empty
  // class text confirms.
  pick(s, Screen::kGradeRow, {0, 1});
  EXPECT_EQ(row(s, Screen::kGradeRow)->textField->text(), "三年级;四年级");
  EXPECT_EQ(row(s, Screen::kClassRow)->textField->text(), "");
  write(s, "期中考试安排");
  sendAndWait(s);
  // With grades chosen, every class id of each grade is sent in grade order, each followed by ";":
  // three ids for the first grade and two for the second.
  EXPECT_EQ(http().lastRequest("/message/sendClassNotice.htm")->param("classIdsStr"),
            "30101;30102;30103;40101;40102;");

  // Confirming with nothing ticked empties both choices.
  pick(s, Screen::kClassRow, {2});
  // Confirming the grade picker empty clears the class chosen just before as well.
  pick(s, Screen::kGradeRow, {});
  EXPECT_TRUE(s->selectedClassIdArray().empty());
  EXPECT_EQ(row(s, Screen::kClassRow)->textField->text(), "");
}

TEST_F(MessageEditViewControllerTest, ClassTeacherPicksClassesAndAFailedListLeavesPickersEmpty) {
  logIn(test::kWangId);
  auto s = open(2);
  // A class teacher gets no grade table, and the grade picker is built with no entries.
  EXPECT_FALSE(s->gradeId2ClassArray());
  EXPECT_TRUE(s->layout()->gradePicker->entries().empty());
  // The class picker lists only the teacher's own classes, in the order of the reply.
  EXPECT_EQ(s->layout()->classPicker->entries(),
            (std::vector<std::string>{"三年级(1)班", "三年级(2)班"}));
  pick(s, Screen::kClassRow, {0, 1});
  EXPECT_EQ(row(s, Screen::kClassRow)->textField->text(), "三年级(1)班;三年级(2)班");
  // Reopened, the picker ticks the chosen classes.
  ASSERT_TRUE(ui::driver::selectRow(s->layout()->tableView, {0, Screen::kClassRow}));
  // Reopening ticks the stored choice: both classes stay chosen from the previous confirm.
  EXPECT_EQ(s->layout()->classPicker->ticked, (std::vector<bool>{true, true}));
  // Cancelling closes the picker without touching the choice.
  s->layout()->classPicker->cancel();

  // Fails only the next list request, the one made by the composer opened below.
  http().replyOnce("POST", "/message/getClassListByTeaType.htm", peer::Reply::failure("忙"));
  auto failed = open(2);
  EXPECT_TRUE(failed->classArray().empty());
  // Without a list, no class picker is built at all, and the failure is silent.
  EXPECT_FALSE(failed->layout()->classPicker);
  EXPECT_EQ(toasts().size(), 0u);
}

TEST_F(MessageEditViewControllerTest, ChooserAndTemplatePickerHandTheirChoiceBack) {
  logIn(test::kWangId);
  auto s = open(1, 11);
  ASSERT_TRUE(ui::driver::selectRow(s->layout()->tableView, {0, Screen::kReceiverRow}));
  // Lets the push transition finish so the chooser is the top controller.
  advance(ui::kTransitionSeconds);
  auto chooser = std::dynamic_pointer_cast<AddressList4TavuMsg>(nav->topViewController());
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->title(), "选择收件人");
  EXPECT_EQ(chooser->messageType, 11);
  // The chooser keeps only a weak reference back to the composer.
  EXPECT_EQ(chooser->viewController.lock(), s);
  EXPECT_EQ(chooser->selectUserIds, s->receiverIds());  // the very lists
  EXPECT_EQ(chooser->selectUserNames, s->relReceiverNames());
  // The lists are shared with the composer, so assigning through the chooser changes the
  // composer's own receivers before confirm.
  chooser->selectUserIds->assign({"a1000000000000000000000000000003", "u9"});
  chooser->selectUserNames->assign({"李强", "赵敏"});
  chooser->confirm();
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(nav->topViewController(), s);
  // With more than one receiver, the shown name is the first chosen name followed by "等".
  EXPECT_EQ(s->receiverName(), "李强等");
  EXPECT_EQ(row(s, Screen::kReceiverRow)->textField->text(), "李强等");

  ASSERT_TRUE(ui::driver::selectRow(s->layout()->tableView, {0, Screen::kTemplateRow}));
  advance(ui::kTransitionSeconds);
  auto templates = std::dynamic_pointer_cast<TemplateViewController>(nav->topViewController());
  ASSERT_TRUE(templates);
  // The template screen gets the composer's type and messageType, and titles itself after them.
  EXPECT_EQ(templates->type, 1);
  EXPECT_EQ(templates->messageType, 11);
  EXPECT_EQ(templates->title(), "同事留言模板");
  // A chosen template fills the content, hides the placeholder and is echoed in the template row.
  templates->chooseTemplate("今天上课认真听讲，积极举手发言。");
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(nav->topViewController(), s);
  auto content = row(s, Screen::kContentRow);
  EXPECT_EQ(content->textView->text(), "今天上课认真听讲，积极举手发言。");
  EXPECT_TRUE(content->textViewPlaceHolder->isHidden());
  EXPECT_EQ(row(s, Screen::kTemplateRow)->textField->text(), "今天上课认真听讲，积极举手发言。");

  // Turns send-self on from its default of off, so the request carries "true".
  ui::driver::toggle(row(s, Screen::kSendSelfRow)->switchBtn);
  sendAndWait(s);
  auto r = http().lastRequest("/message/sendColleagueMessage.htm");
  ASSERT_TRUE(r);
  // Receiver ids are joined by ";" with no trailing separator.
  EXPECT_EQ(r->param("receiverIdsStr"), "a1000000000000000000000000000003;u9");
  EXPECT_EQ(r->param("isSendSelf"), "true");
  EXPECT_EQ(r->param("content"), "今天上课认真听讲，积极举手发言。");
  // The local peer checked the request's signature and accepted it.
  EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
}

TEST_F(MessageEditViewControllerTest, SendEndToEndThenRefusedThenPrefilledNextTime) {
  logIn(test::kWangId);
  auto s = open(2);
  pick(s, Screen::kClassRow, {1});
  ASSERT_TRUE(ui::driver::type(row(s, Screen::kSignRow)->textField, "王老师"));
  // Turns save-template off from its default of on, so the request carries "0".
  ui::driver::toggle(row(s, Screen::kSaveTemplateRow)->switchBtn);
  write(s, "明天春游，请带午餐");
  // Two quick taps send one message.
  ASSERT_TRUE(ui::driver::tapBarItem(s->navigationItem().rightBarButtonItem()));
  // The second tap lands while the first send is still running.
  ASSERT_TRUE(ui::driver::tapBarItem(s->navigationItem().rightBarButtonItem()));
  ASSERT_TRUE(LoadingView::current());
  EXPECT_EQ(LoadingView::current()->labelText, "发送中...");
  EXPECT_TRUE(s->isSending());
  ASSERT_TRUE(runUntil([&] { return !s->isSending(); }));
  loop().poll();
  // Only one request was made: the tap during a running send is ignored.
  EXPECT_EQ(http().requestCount("/message/sendClassNotice.htm"), 1u);
  auto r = http().lastRequest("/message/sendClassNotice.htm");
  // Position 1 in this teacher's class list sends the id 30102.
  EXPECT_EQ(r->param("classIdsStr"), "30102");
  EXPECT_EQ(r->param("smsSign"), "王老师");
  EXPECT_EQ(r->param("isSaveTemplateStr"), "0");
  EXPECT_FALSE(LoadingView::current());

  // The success HUD is added over the screen's view after the loading overlay is gone.
  auto done = ui::driver::topHud(s->view());
  ASSERT_TRUE(done);
  EXPECT_EQ(done->labelText, "发送成功");
  EXPECT_FALSE(done->dimBackground);
  // At 1.4 s the HUD is still up; by 1.6 s it has gone.
  advance(1.4);
  EXPECT_TRUE(done->isShowing());
  advance(0.2);
  EXPECT_FALSE(done->isShowing());

  // The form is empty and the choices are gone; the cache keeps the sent message.
  EXPECT_EQ(row(s, Screen::kClassRow)->textField->text(), "");
  EXPECT_EQ(row(s, Screen::kSignRow)->textField->text(), "");
  // The reset restores every field to its opening state, including save-template back to on.
  EXPECT_TRUE(row(s, Screen::kSaveTemplateRow)->switchBtn->isOn());
  EXPECT_EQ(row(s, Screen::kContentRow)->textView->text(), "");
  EXPECT_FALSE(row(s, Screen::kContentRow)->textViewPlaceHolder->isHidden());
  EXPECT_TRUE(s->selectedClassIdArray().empty());
  // The cache entry is keyed by the message kind and the account, so the next composer of this
  // account finds it.
  std::any cached =
      CacheUtils::sharedInstance().get(CacheKeys::make(CacheKeys::kBjtzMessage, test::kWangId));
  // The pointer form of any_cast returns null on a type mismatch, which keeps the value any_cast
  // below from throwing.
  ASSERT_TRUE(std::any_cast<Message>(&cached));
  EXPECT_EQ(std::any_cast<Message>(cached).content, "明天春游，请带午餐");

  // A send without a class is refused by the checks; a server refusal keeps the form.
  write(s, "第二条");
  sendAndWait(s);
  // The local checks refuse the send with a toast and make no request.
  EXPECT_EQ(lastToastText(), "请选择班级");
  pick(s, Screen::kClassRow, {0});
  http().replyOnce("POST", "/message/sendClassNotice.htm", peer::Reply::failure("班级已停用"));
  sendAndWait(s);
  // A server refusal shows the server's own message as the toast.
  EXPECT_EQ(lastToastText(), "班级已停用");
  EXPECT_FALSE(LoadingView::current() && LoadingView::current()->isShowing());
  EXPECT_EQ(row(s, Screen::kContentRow)->textView->text(), "第二条");
  EXPECT_EQ(row(s, Screen::kClassRow)->textField->text(), "三年级(1)班");

  // A composer opened later starts from the sent message.
  nav->pop(false);
  auto next = open(2);
  // The new composer reads the cached message and prefills every field from it, including the
  // switch state and the class id.
  EXPECT_EQ(next->cacheMsg()->className, "三年级(2)班");
  EXPECT_EQ(row(next, Screen::kClassRow)->textField->text(), "三年级(2)班");
  EXPECT_EQ(row(next, Screen::kSignRow)->textField->text(), "王老师");
  EXPECT_FALSE(row(next, Screen::kSaveTemplateRow)->switchBtn->isOn());
  EXPECT_EQ(row(next, Screen::kContentRow)->textView->text(), "明天春游，请带午餐");
  EXPECT_TRUE(row(next, Screen::kContentRow)->textViewPlaceHolder->isHidden());
  EXPECT_EQ(next->selectedClassIdArray(), std::vector<std::string>{"30102"});
  ASSERT_TRUE(ui::driver::selectRow(next->layout()->tableView, {0, Screen::kClassRow}));
  // The prefilled class is ticked at its position in the freshly fetched list.
  EXPECT_EQ(next->layout()->classPicker->ticked, (std::vector<bool>{false, true}));
}

TEST_F(MessageEditViewControllerTest, ALateRecipientsReplyFindsTheScreenGone) {
  logIn(test::kWangId);
  peer::Fault slow;
  // Only the first list request is delayed, by 200 ms, so its reply arrives after the pop.
  slow.delay = std::chrono::milliseconds(200);
  http().setFault("POST", "/message/getClassListByTeaType.htm", slow, 1);
  std::weak_ptr<Screen> weak;
  const auto below = nav->topViewController();
  {
    auto s = std::make_shared<Screen>();
    s->type = 2;
    nav->push(s, false);
    weak = s;
    // Waits until the request has left, so a reply is pending when the screen is popped.
    ASSERT_TRUE(waitForRequests("/message/getClassListByTeaType.htm", 1));
    nav->pop(false);
  }
  // The pending request does not keep the screen alive.
  EXPECT_TRUE(weak.expired());
  // Lets the delayed reply arrive. Its handling must neither fail nor change the stack.
  ASSERT_TRUE(settle());
  EXPECT_EQ(nav->topViewController(), below);
}

TEST_F(MessageEditViewControllerTest, KeyboardKeepsTheTextAreaAtLeast50High) {
  struct Case {
    double screenHeight;
    double lift;
    double area;
  } cases[] = {
      // Notice of a class teacher: four rows above the content. (667 - 216 - 64) - (176 + 5).
      {667, 0, 206},
      // (480 - 216 - 64) - 181 = 19: lifted by (50 - 19) + 10.
      {480, 41, 50},
  };
  logIn(test::kWangId);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screenHeight);
    // Set before open so the composer lays itself out for this height.
    platform::Device::current().screenHeight = c.screenHeight;
    auto s = open(2);
    auto content = row(s, Screen::kContentRow);
    ASSERT_TRUE(ui::driver::focus(content->textView));
    // The table is lifted by moving its frame up, and it stays at 0 when the area already fits.
    EXPECT_EQ(s->layout()->tableView->frame().y(), -c.lift);
    EXPECT_EQ(content->textView->frame().height(), c.area);
    EXPECT_EQ(content->textViewPlaceHolder->frame().height(), c.area);
    if (c.lift > 0) {
      // The lift is animated as a block over 0.3 s; no lift means no animation is checked.
      auto* move = ui::Animator::shared().last("block");
      ASSERT_TRUE(move);
      EXPECT_DOUBLE_EQ(move->duration, 0.3);
    }
    // A touch outside the controls puts the keyboard away; the form goes back.
    s->layout()->containerView->touchesBegan({5, 5});
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(s->layout()->tableView->frame().y(), 0);
    // Without the keyboard the area is the screen minus 64, four 44-high rows and 15: 412 on 667,
    // 225 on 480.
    EXPECT_EQ(content->textView->frame().height(), c.screenHeight - 64 - 44 * 4 - 15);
    nav->pop(false);
  }
}

TEST_F(MessageEditViewControllerTest, TextHomeworkHasNoSubjectsAndItsSendFails) {
  logIn(test::kWangId);
  auto s = open(3);
  // Text homework has no subjects on this peer, so opening the subject row only toasts.
  ASSERT_TRUE(ui::driver::selectRow(s->layout()->tableView, {0, Screen::kSubjectRow}));
  EXPECT_EQ(lastToastText(), "尚未维护科目");
  write(s, "背诵第三课");
  sendAndWait(s);
  // The send fails before any request leaves, and the text stays for another attempt.
  EXPECT_EQ(lastToastText(), "发送失败");
  EXPECT_FALSE(LoadingView::current());
  EXPECT_TRUE(test::requestsBesidesHome(http()).empty());
  EXPECT_EQ(row(s, Screen::kContentRow)->textView->text(), "背诵第三课");
}

}  // namespace
}  // namespace ql
