/*
 * Drives the parent hub end to end against a scripted peer: real taps, presses and row selections
 * through the test driver, with HTTP replies scripted, held or faulted per path. Each test opens
 * the hub in the fixture's navigation stack, usually through openWith with one scripted week,
 * reads state back through the hub's accessors and the layout's views, and pops it before the next
 * case. Timing-sensitive steps (the sign pop, the voice frames, transitions) are stepped with
 * advance on the loop's clock, and runUntil or settle waits for pending work. Details for kinds 5
 * and 12 are replaced by FakeDetail so the request the hub builds can be inspected.
 */
#include "messages/boxes/TeacherSay4Parent.h"

#include "foundation/DateUtils.h"
#include "foundation/NetworkState.h"
#include "foundation/Toast.h"
#include "messages/boxes/HubDetails.h"
#include "messages/boxes/MessageCell.h"
#include "messages/boxes/NoticeViewController.h"
#include "messages/boxes/ParentFixture.h"
#include "messages/boxes/TeacherSay4ParentLayout.h"
#include "messages/compose/Message.h"
#include "platform/device/Device.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/Pcm.h"
#include "platform/services/Analytics.h"
#include "platform/services/ImageDownloader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "store/LoginedUser.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/ParentHubRoutes.h"

namespace ql {
namespace {

using Hub = std::shared_ptr<TeacherSay4Parent>;
// Paths the hub posts to. The sign path is only known to the peer, so it is spelled out here.
const char* kWeek = TeacherSay4Parent::kWeekPath;
const char* kDay = TeacherSay4Parent::kDayPath;
const char* kSign = "/message/updateReceivingReadFlag.htm";

// One message in the reply shape the hub reads. "read" defaults to the text "0"; tests also pass
// numbers to check that both forms are read.
Json hubMessage(const std::string& id, int type, const std::string& sender,
                const std::string& content, const Json& read = "0") {
  return {{"messageId", id},    {"messageType", type},  {"title", "t" + id},
          {"content", content}, {"senderName", sender}, {"time", "12-13 08:30"},
          {"read", read}};
}
// One day entry, with its date text and its message array.
Json hubDay(const std::string& date, Json messages) {
  return {{"date", date}, {"message", std::move(messages)}};
}
// A success reply carrying the days under "messageArray".
peer::Reply hubReply(Json days) {
  return peer::Reply::success({{"messageArray", std::move(days)}});
}

// A detail that records how the hub made it, for the kinds whose screens come later.
struct FakeDetail : ui::ViewController {
  HubDetailRequest request;
  std::string screenName() const override { return "FakeDetail"; }
};

class TeacherSay4ParentTest : public test::ParentFixture {
 protected:
  // Named images are registered at 30 by 30 so icon and button lookups by name resolve. Audio goes
  // to a recording sink so the tests can tell that samples were played.
  void SetUp() override {
    ParentFixture::SetUp();
    for (const char* name : {"icon_lss_rcbx", "icon_lss_bjtz", "icon_lss_bjzy", "icon_lss_jxcj",
                             "btn_yuyin_play_normal", "btn_yuyin_play_start1",
                             "btn_yuyin_play_start2", "btn_yuyin_play_start3"})
      ui::Image::registerNamed(name, {30, 30});
    platform::ImageDownloader::install();
    platform::AudioPlayer::setOutputSink(speaker);
    for (int kind : {5, 12}) {
      // Kinds 5 and 12 build a FakeDetail that keeps the request it was made from.
      HubDetails::registerDetail(kind, [](const HubDetailRequest& r) {
        auto d = std::make_shared<FakeDetail>();
        d->request = r;
        return d;
      });
    }
  }
  // With wait false the hub is opened without waiting for its first load, for tests that hold or
  // block that load.
  Hub open(bool wait = true) { return openParentScreen<TeacherSay4Parent>(wait); }
  // The hub answering one scripted week.
  Hub openWith(const Json& days) {
    // The scripted reply serves only the next week request, which is the one open triggers.
    http().replyOnce("POST", kWeek, hubReply(days));
    return open();
  }
  static std::shared_ptr<ui::TableView> table(const Hub& h) { return h->layout()->tableView; }
  static std::shared_ptr<MessageCell> cell(const Hub& h, int section, int row) {
    // Pending layout passes run first, so the table has its rows before they are looked up.
    ui::View::runPendingPasses();
    // A row the table has not built yet is scrolled into view so that it gets a cell. The result
    // is null if the cell is not a MessageCell.
    if (!table(h)->cellForRow({section, row}))
      table(h)->scrollToRow({section, row}, ui::ScrollPosition::Bottom, false);
    return std::dynamic_pointer_cast<MessageCell>(table(h)->cellForRow({section, row}));
  }
  static std::vector<std::string> headers(const Hub& h) {
    std::vector<std::string> out;
    for (const auto& d : h->days()) out.push_back(d.header);
    return out;
  }
  // A day query through the picker's "查询".
  void queryDay(const Hub& h) {
    ASSERT_TRUE(ui::driver::tapBarItem(h->layout()->dateItem));
    ASSERT_TRUE(ui::driver::tap(h->layout()->queryBtn));
  }
  static std::string background(const std::shared_ptr<ui::Button>& b) {
    auto image = b->currentBackgroundImage();
    return image ? image->name() : "";
  }
  static std::shared_ptr<ui::Button> voiceButton(const std::shared_ptr<MessageCell>& c) {
    // The voice button is found by the exact frame that addVoiceButton gives it.
    for (const auto& v : c->contentView()->subviews())
      if (auto b = std::dynamic_pointer_cast<ui::Button>(v);
          b && b->frame() == ui::Rect{74, 35, 90, 26})
        return b;
    return nullptr;
  }
  std::vector<std::string> pageViews() {
    std::vector<std::string> ids;
    for (const auto& r : http().requestsTo("/api/uploadModuleMining.htm")) {
      // Each upload carries a JSON list in "mListStr". Parsing without exceptions turns bad text
      // into a non-array, which is then skipped.
      Json list = Json::parse(r.param("mListStr").value_or("[]"), nullptr, false);
      if (list.is_array())
        for (const auto& v : list) ids.push_back(v.value("moduleId", ""));
    }
    return ids;
  }

  std::shared_ptr<platform::RecordingPcmSink> speaker =
      std::make_shared<platform::RecordingPcmSink>();
};

// The week request sends only accountId and securyKey, signed and with an empty body. Popping the
// hub closes its page event, so one start and one end are logged.
TEST_F(TeacherSay4ParentTest, OpensOnTheParentsWeekSignedByThePeer) {
  platform::Analytics::shared().clear();
  auto hub = open();
  EXPECT_EQ(hub->title(), "老师说");
  const auto r = *http().lastRequest(kWeek);
  EXPECT_EQ(sentKeys(r), (std::vector<std::string>{"accountId", "securyKey"}));
  EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);
  EXPECT_TRUE(r.rawBody.empty());
  // The seeded week of 张伟: today's notice, yesterday's voice homework, and older days.
  ASSERT_GE(hub->days().size(), 3u);
  EXPECT_EQ(hub->days()[0].messages[0]->messageId, "n30101-0002");
  EXPECT_EQ(hub->days()[1].messages[0]->homeWorkType, 1);
  EXPECT_TRUE(hub->layout()->emptyLabel->isHidden());
  EXPECT_FALSE(hub->layout()->progressBar->running);
  EXPECT_EQ(hub->layout()->progressBar->frame().height(), 2);
  EXPECT_EQ(table(hub)->separatorStyle, ui::TableView::SeparatorStyle::SingleLine);
  EXPECT_EQ(table(hub)->separatorInset.left, 74);
  nav->pop(false);
  EXPECT_EQ(test::pageEventsBesidesHome(),
            (std::vector<platform::Analytics::PageEvent>{{true, "老师说－家长"},
                                                         {false, "老师说－家长"}}));
}

TEST_F(TeacherSay4ParentTest, DaysBecomeGapFreeSectionsAndBadRepliesKeepWhatShows) {
  // The scripted week mixes days the hub must drop: one with no messages, a non-object entry, and
  // a day without a "message" key. It also has a date not in yyyy-MM-dd form, which gets no
  // weekday (only a trailing space), and a non-object message, 7, which is dropped from its day.
  const Json week =
      Json::array({hubDay("2026-12-13", Json::array({hubMessage("a", 2, "王芳", "x", "1"),
                                                     hubMessage("b", 3, "王芳", "y", 1)})),
                   hubDay("2026-12-12", Json::array()), Json("not a day"),
                   hubDay("2026-12-11", Json::array({hubMessage("c", 5, "王芳", "z", "0")})),
                   hubDay("12/10", Json::array({hubMessage("d", 12, "王芳", "w", 0), Json(7)})),
                   Json{{"date", "2026-12-09"}}});
  auto hub = openWith(week);
  EXPECT_EQ(headers(hub),
            (std::vector<std::string>{"2026-12-13 星期天", "2026-12-11 星期五", "12/10 "}));
  EXPECT_EQ(hub->days()[0].messages.size(), 2u);
  EXPECT_EQ(hub->days()[2].messages.size(), 1u);
  // "read" as text and as number.
  std::vector<bool> read;
  for (const auto& d : hub->days())
    for (const auto& m : d.messages) read.push_back(m->readed);
  EXPECT_EQ(read, (std::vector<bool>{true, true, false, false}));

  // Each case reopens the hub on the same week and then queries one day. Failures must keep the
  // three sections already shown and toast at y offset 150. Successful replies replace the list,
  // and zero sections shows the empty label with no separators.
  struct Case {
    const char* name;
    std::function<void()> script;
    bool failed;
    int sections;  // after the reply
  } cases[] = {
      {"success as the number 1",
       [&] {
         http().replyOnce("POST", kDay,
                          peer::Reply::json({{"success", 1}, {"messageArray", week}}));
       },
       true, 3},
      {"success \"0\"", [&] { http().replyOnce("POST", kDay, peer::Reply::failure("no")); }, true,
       3},
      {"HTTP 500", [&] { http().setFault("POST", kDay, {peer::Fault::Kind::Status500}, 1); }, true,
       3},
      {"not an array",
       [&] {
         http().replyOnce("POST", kDay, peer::Reply::success({{"messageArray", "x"}}));
       },
       true, 3},
      {"no network", [&] { NetworkState::setNetworkEnabled(false); }, true, 3},
      {"one day", [&] { http().replyOnce("POST", kDay, hubReply(Json::array({week[3]}))); }, false,
       1},
      {"missing", [&] { http().replyOnce("POST", kDay, peer::Reply::success()); }, false, 0},
      {"empty", [&] { http().replyOnce("POST", kDay, hubReply(Json::array())); }, false, 0},
      {"every day empty",
       [&] {
         http().replyOnce("POST", kDay, hubReply(Json::array({week[1], week[5]})));
       },
       false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto h = openWith(week);
    const size_t toastsBefore = toasts().size();
    c.script();
    queryDay(h);
    // A query with no network never shows the loading view.
    EXPECT_TRUE(LoadingView::current() || std::string(c.name) == "no network");
    ASSERT_TRUE(runUntil([&] { return !h->loading(); }));
    EXPECT_FALSE(LoadingView::current() && !LoadingView::current()->isHidden());
    // The network is turned back on before the next case, whichever case turned it off.
    NetworkState::setNetworkEnabled(true);
    EXPECT_EQ(static_cast<int>(h->days().size()), c.sections);
    EXPECT_EQ(toasts().size() > toastsBefore, c.failed);
    if (c.failed) {
      EXPECT_EQ(lastToastText(), "获取失败！");
      EXPECT_DOUBLE_EQ(toasts().back().yOffset, 150);
    }
    const bool none = c.sections == 0;
    EXPECT_EQ(h->layout()->emptyLabel->isHidden(), !none);
    EXPECT_EQ(table(h)->separatorStyle, none ? ui::TableView::SeparatorStyle::None
                                             : ui::TableView::SeparatorStyle::SingleLine);
    EXPECT_FALSE(h->layout()->progressBar->running);
    nav->pop(false);
  }
}

TEST_F(TeacherSay4ParentTest, RowsShowKindSenderContentTimeMarkersAndSignState) {
  // The long text is enough to make rows tall; the short "短" keeps a row at one line.
  const std::string longText =
      "请家长督促孩子每天阅读半小时，并在周五之前把读书笔记交给班主任老师。";
  Json homework = hubMessage("v", 3, "李强", longText);
  homework["homeWorkType"] = 1;
  homework["homeWorkVoiceLength"] = 7;
  homework["homeWorkVoiceUrl"] = " http://h/v.amr ";
  Json pictured = hubMessage("p", 2, "王芳老师", "短", "1");
  pictured["picUrl"] = "http://h/p.jpg";
  // The sender is one ASCII letter and one four-byte emoji, so it is three UTF-16 units and the
  // sign buttons sit at 92 + 14 * 3. The blank picUrl must hide the picture marker.
  Json blankMarkers = hubMessage("k", 7, "A😀", "短");
  blankMarkers["picUrl"] = "  ";
  auto hub = openWith(Json::array(
      {hubDay("2026-12-13", Json::array({hubMessage("n", 12, "", "短"), pictured, homework})),
       hubDay("2026-12-12", Json::array({hubMessage("s", 5, "王芳", longText), blankMarkers}))}));
  // signX is 92 plus 14 per UTF-16 unit of the sender. The voice homework expects empty text
  // because variant 1 sets none. A null content means that row's text is not checked.
  struct Case {
    int section, row;
    const char* icon;
    bool voice, picture, tall, isSigned;
    double signX;
    const char* content;
  } cases[] = {
      {0, 0, "icon_lss_rcbx", false, false, false, false, 92, "短"},
      {0, 1, "icon_lss_bjtz", false, true, false, true, 92 + 14 * 4, "短"},
      {0, 2, "icon_lss_bjzy", true, false, true, false, 92 + 14 * 2, ""},
      {1, 0, "icon_lss_jxcj", false, false, true, false, 92 + 14 * 2, nullptr},
      {1, 1, "icon_lss_rcbx", false, false, false, false, 92 + 14 * 3, "短"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.section) + "/" + std::to_string(c.row));
    auto row = cell(hub, c.section, c.row);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->icon->image() ? row->icon->image()->name() : "", c.icon);
    EXPECT_EQ(row->voiceWorkIcon->isHidden(), !c.voice);
    EXPECT_EQ(row->imgWorkIcon->isHidden(), !c.picture);
    EXPECT_TRUE(row->unreadPoint->isHidden());
    EXPECT_EQ(row->time->text, "12-13 08:30");
    // The time column comes from MessageCell's list constants, 208 and 100.
    EXPECT_EQ(row->time->frame().x(), 208);
    EXPECT_EQ(row->time->frame().width(), 100);
    EXPECT_EQ(row->title2->frame().x(), 74);
    EXPECT_EQ(row->title2->frame().width(), 190);
    EXPECT_EQ(row->title2->frame().height(), c.tall ? 34 : 14);
    EXPECT_EQ(row->icon->frame().y(), c.tall ? 20 : 6);
    if (c.tall) {
      EXPECT_EQ(row->imgWorkIcon->frame().y(), 35);
    }
    EXPECT_EQ(table(hub)->rectForRow({c.section, c.row}).height(), c.tall ? 80 : 62);
    if (c.content) {
      EXPECT_EQ(row->title2->text, c.content);
    }
    EXPECT_EQ(row->signBtn->isHidden(), c.isSigned);
    EXPECT_EQ(row->signedBtn->isHidden(), !c.isSigned);
    EXPECT_EQ(row->signBtn->frame().x(), c.signX);
    EXPECT_EQ(row->signedBtn->frame().x(), c.signX);
    auto voice = voiceButton(row);
    ASSERT_EQ(static_cast<bool>(voice), c.voice);
    if (voice) {
      EXPECT_EQ(voice->currentTitle(), "7''");
      EXPECT_EQ(voice->titleEdgeInsets, (ui::EdgeInsets{0, -40, 0, 0}));
      EXPECT_EQ(background(voice), "btn_yuyin_play_normal");
    }
  }
  // Headers: the band and the dated picture; the last row of a day closes with a line.
  auto header = table(hub)->headerViewForSection(0);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->frame().height(), 40);
  ASSERT_EQ(header->subviews().size(), 2u);
  EXPECT_EQ(header->subviews()[0]->frame(), (ui::Rect{0, 0, ui::Screen::bounds().width(), 10}));
  EXPECT_EQ(header->subviews()[1]->frame(), (ui::Rect{0, 10, 185, 30}));
  auto label = std::dynamic_pointer_cast<ui::Label>(header->subviews()[1]->subviews().at(0));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text, "2026-12-13 星期天");
  // Closing lines are the 0.5-high subviews; only the last row of each day has one.
  auto lines = [&](int s, int r) {
    int n = 0;
    for (const auto& v : cell(hub, s, r)->contentView()->subviews())
      if (v->frame().height() == 0.5) ++n;
    return n;
  };
  EXPECT_EQ(lines(0, 1), 0);
  EXPECT_EQ(lines(0, 2), 1);
  EXPECT_EQ(lines(1, 1), 1);
}

TEST_F(TeacherSay4ParentTest, TheSignButtonsPopAndReplyMeetInEitherOrder) {
  // The 0.4-second sign pop and the sign reply can arrive in either order. Either way the final
  // buttons, the shared record's readed flag and the toast must match the outcome.
  struct Case {
    const char* name;
    bool popFirst, succeeds;
  } cases[] = {{"pop, then success", true, true},
               {"pop, then failure", true, false},
               {"success, then pop", false, true},
               {"failure, then pop", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    http().clearLog();
    auto hub = openWith(Json::array(
        {hubDay("2026-12-13", Json::array({hubMessage("n30101-0002", 2, "王芳", "x")}))}));
    if (!c.succeeds) http().replyOnce("POST", kSign, peer::Reply::failure("no"));
    // Holding the sign request keeps its reply back until the pop has finished.
    if (c.popFirst) http().hold("POST", kSign);
    const size_t toastsBefore = toasts().size();
    auto row = cell(hub, 0, 0);
    ASSERT_TRUE(ui::driver::press(row->signBtn));
    EXPECT_TRUE(hub->loading());
    ASSERT_TRUE(runUntil([&] { return http().waiting(kSign) == 1 || !c.popFirst; }));
    if (c.popFirst) {
      advance(0.4);
      // While the reply is held, the pop already shows the signed mark.
      EXPECT_FALSE(row->signedBtn->isHidden());  // not failed yet
      http().release("POST", kSign);
    }
    ASSERT_TRUE(runUntil([&] { return !hub->loading(); }));
    if (!c.popFirst) {
      EXPECT_FALSE(row->signBtn->isHidden());
      advance(0.4);
    }
    EXPECT_EQ(row->signedBtn->isHidden(), !c.succeeds);
    EXPECT_EQ(row->signBtn->isHidden(), c.succeeds);
    EXPECT_EQ(hub->days()[0].messages[0]->readed, c.succeeds);
    EXPECT_EQ(toasts().size() > toastsBefore, !c.succeeds);
    if (!c.succeeds) {
      EXPECT_EQ(lastToastText(), "签收失败");
    }
    const auto r = *http().lastRequest(kSign);
    // The sign request sends these six keys, in this order, and is signed.
    EXPECT_EQ(sentKeys(r), (std::vector<std::string>{"accountId", "messageId", "platformType",
                                                     "deviceNumber", "appVersion", "securyKey"}));
    EXPECT_EQ(r.param("messageId"), "n30101-0002");
    EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);
    ASSERT_TRUE(row->signBtn->isHidden() || row->signedBtn->isHidden());
    nav->pop(false);
  }
  // The peer keeps exactly two receipts for the seeded parent, one from each succeeding case.
  EXPECT_EQ(peer::receiptFlags(http(), peer::kZhangId).size(), 2u);
}

TEST_F(TeacherSay4ParentTest, SignTapsThatMustDoNothing) {
  // While the week loads.
  http().hold("POST", kWeek);
  auto hub = open(false);
  ASSERT_TRUE(runUntil([&] { return http().waiting(kWeek) == 1; }));
  // A sign while the week is still loading is ignored and sends nothing.
  hub->signMessage("n30101-0002");
  http().release("POST", kWeek);
  ASSERT_TRUE(runUntil([&] { return !hub->loading(); }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(kSign), 0u);

  // While another sign is pending; and a message without an id.
  auto days =
      Json::array({hubDay("2026-12-13", Json::array({hubMessage("n30101-0002", 2, "王芳", "x"),
                                                     hubMessage("", 2, "王芳", "y"),
                                                     hubMessage("h30101-0003", 3, "王芳", "z")}))});
  nav->pop(false);
  hub = openWith(days);
  // A row whose message has no id does not start a sign.
  ASSERT_TRUE(ui::driver::press(cell(hub, 0, 1)->signBtn));
  EXPECT_FALSE(hub->loading());
  http().hold("POST", kSign);
  ASSERT_TRUE(ui::driver::press(cell(hub, 0, 0)->signBtn));
  ASSERT_TRUE(runUntil([&] { return http().waiting(kSign) == 1; }));
  // A second sign while one is pending is dropped, so only one request is counted below.
  ASSERT_TRUE(ui::driver::press(cell(hub, 0, 2)->signBtn));
  http().release("POST", kSign);
  ASSERT_TRUE(runUntil([&] { return !hub->loading(); }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(kSign), 1u);

  advance(0.4);

  // No network: "签收失败", and the row still shows "待签收" after the pop.
  nav->pop(false);
  hub = openWith(days);
  // Without network the sign fails at once with a toast, never becomes busy, and after the pop the
  // row goes back to its sign button.
  NetworkState::setNetworkEnabled(false);
  ASSERT_TRUE(ui::driver::press(cell(hub, 0, 2)->signBtn));
  EXPECT_FALSE(hub->loading());
  EXPECT_EQ(lastToastText(), "签收失败");
  advance(0.4);
  EXPECT_FALSE(cell(hub, 0, 2)->signBtn->isHidden());
  EXPECT_TRUE(cell(hub, 0, 2)->signedBtn->isHidden());

  // No user: nothing is sent and nothing stays busy.
  NetworkState::setNetworkEnabled(true);
  // With no logged-in user no sign is sent, and reopening the hub toasts the fetch failure without
  // sending any request.
  LoginedUser::setLoginedUser(nullptr);
  ASSERT_TRUE(ui::driver::press(cell(hub, 0, 2)->signBtn));
  EXPECT_FALSE(hub->loading());
  http().clearLog();
  nav->pop(false);
  hub = open(false);
  EXPECT_FALSE(hub->loading());
  EXPECT_EQ(lastToastText(), "获取失败！");
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(kWeek), 0u);
  EXPECT_EQ(http().requestCount(kSign), 0u);
}

TEST_F(TeacherSay4ParentTest, ARecordSignedOnceStaysSignedWhenItsRowIsBuiltAgain) {
  auto days =
      Json::array({hubDay("2026-12-13", Json::array({hubMessage("n30101-0002", 2, "王芳", "x"),
                                                     hubMessage("h30101-0003", 3, "王芳", "z")}))});
  auto hub = openWith(days);
  ASSERT_TRUE(ui::driver::press(cell(hub, 0, 0)->signBtn));
  ASSERT_TRUE(runUntil([&] { return !hub->loading(); }));
  advance(0.4);
  // Removing a row rebuilds the table. The kept row is built again from the same shared record, so
  // it still shows the signed mark and its sign button cannot be pressed.
  hub->removeRows("h30101-0003");  // the table is built again
  auto row = cell(hub, 0, 0);
  EXPECT_FALSE(row->signedBtn->isHidden());
  EXPECT_TRUE(row->signBtn->isHidden());
  EXPECT_FALSE(ui::driver::press(row->signBtn));
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(kSign), 1u);
}

TEST_F(TeacherSay4ParentTest, SelectingARowReportsOpensItsDetailAndSignsSilently) {
  // Each kind maps to a module id reported as a page view and to a detail screen. Kind 7 opens
  // nothing and reports nothing. Each case runs once unsigned and once signed.
  struct Case {
    int kind;
    const char* pageView;
    const char* detail;
  } cases[] = {{2, "102001", "NoticeViewController"},
               {3, "102002", "HomeworkViewController"},
               {5, "102003", "FakeDetail"},
               {12, "102005", "FakeDetail"},
               {7, nullptr, nullptr}};
  for (const auto& c : cases) {
    for (bool isSigned : {false, true}) {
      SCOPED_TRACE(std::to_string(c.kind) + (isSigned ? " signed" : " unsigned"));
      http().clearLog();
      auto hub = openWith(Json::array({hubDay(
          "2026-12-13",
          Json::array({hubMessage("n30101-0002", c.kind, "王芳", "x", isSigned ? "1" : "0")}))}));
      ASSERT_TRUE(ui::driver::selectRow(table(hub), {0, 0}));
      EXPECT_FALSE(hub->loading());
      auto presented = presentedNav();
      ASSERT_EQ(static_cast<bool>(presented), c.detail != nullptr);
      if (presented) {
        auto root = presented->viewControllers().at(0);
        EXPECT_EQ(root->screenName(), c.detail);
        if (auto fake = std::dynamic_pointer_cast<FakeDetail>(root)) {
          // The detail gets the very record of the row, a weak link back to the hub, and
          // permission to reply only for kind 12.
          EXPECT_EQ(fake->request.message, hub->days()[0].messages[0]);
          EXPECT_EQ(fake->request.parentPage.lock(), hub);
          EXPECT_EQ(fake->request.allowReply, c.kind == 12);
        }
        if (auto notice = std::dynamic_pointer_cast<OutboxOrHubDetail>(root)) {
          EXPECT_EQ(notice->message, hub->days()[0].messages[0]);
          EXPECT_EQ(notice->parentPage.lock(), hub);
        }
      }
      ASSERT_TRUE(settle());
      // Opening an unsigned row sends one silent sign, which sets the record's flag; a signed row
      // sends none.
      ASSERT_TRUE(runUntil([&] { return http().requestCount(kSign) == (isSigned ? 0u : 1u); }));
      if (!isSigned) {
        ASSERT_TRUE(runUntil([&] { return hub->days()[0].messages[0]->readed; }));
        EXPECT_EQ(http().lastRequest(kSign)->signature, peer::SignatureOutcome::Accepted);
      }
      ASSERT_TRUE(runUntil([&] { return !pageViews().empty() || !c.pageView; }));
      ASSERT_TRUE(settle());
      if (c.pageView) {
        EXPECT_EQ(pageViews(), std::vector<std::string>{c.pageView});
      } else {
        EXPECT_TRUE(pageViews().empty());
      }
      if (presented) {
        presented->dismiss(false);
        advance(1);
      }
      nav->pop(false);
    }
  }
}

TEST_F(TeacherSay4ParentTest, ADeletedNoticeLeavesTheHubByItsId) {
  auto hub = openWith(Json::array(
      {hubDay("2026-12-13", Json::array({hubMessage("n30101-0002", 2, "王芳", "x")})),
       hubDay("2026-12-12", Json::array({hubMessage("h30101-0002", 3, "王芳", "y")}))}));
  // An unknown id leaves every day as it was.
  hub->removeRows("unknown");
  EXPECT_EQ(hub->days()[0].messages.size(), 1u);
  ASSERT_TRUE(ui::driver::selectRow(table(hub), {0, 0}));
  auto notice =
      std::dynamic_pointer_cast<NoticeViewController>(presentedNav()->viewControllers().at(0));
  ASSERT_TRUE(notice);
  advance(ui::kTransitionSeconds);
  // The notice detail deletes through its right bar item, confirmed with the alert's second
  // button; the hub then drops the row by its id.
  ASSERT_TRUE(ui::driver::tapBarItem(notice->navigationItem().rightBarButtonItem()));
  ASSERT_TRUE(ui::driver::pressAlert(1));
  ASSERT_TRUE(runUntil([&] { return notice->state() != MessageDetailBase::State::Deleting; }));
  advance(1);
  ASSERT_TRUE(runUntil([&] { return hub->days()[0].messages.empty(); }));
  // The emptied day keeps a blank header; another day still shows.
  EXPECT_EQ(table(hub)->numberOfSections(), 2);
  EXPECT_TRUE(table(hub)->headerViewForSection(0)->subviews().empty());
  EXPECT_TRUE(hub->layout()->emptyLabel->isHidden());
  hub->removeRows("h30101-0002");
  EXPECT_FALSE(hub->layout()->emptyLabel->isHidden());
  EXPECT_EQ(table(hub)->separatorStyle, ui::TableView::SeparatorStyle::None);
}

TEST_F(TeacherSay4ParentTest, OneClipPlaysAtATime) {
  // Two playable clips and one whose file the peer does not have.
  Json a = hubMessage("h30101-0002", 3, "王芳", "");
  a["homeWorkType"] = 1;
  a["homeWorkVoiceLength"] = 1;
  a["homeWorkVoiceUrl"] = http().baseUrl() + "/res/sample.amr";
  Json b = a;
  b["messageId"] = "h30101-0003";
  Json missing = a;
  missing["messageId"] = "m";
  missing["homeWorkVoiceUrl"] = http().baseUrl() + "/res/none.amr";
  auto hub = openWith(Json::array({hubDay("2026-12-13", Json::array({a, b, missing}))}));
  auto first = voiceButton(cell(hub, 0, 0));
  auto second = voiceButton(cell(hub, 0, 1));
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(ui::driver::tap(first));
  ASSERT_TRUE(runUntil([&] { return hub->isPlaying(); }));
  // After 0.4 seconds the playing button shows the second frame image.
  advance(0.4);
  EXPECT_EQ(background(first), "btn_yuyin_play_start2");
  ASSERT_TRUE(runUntil([&] { return !speaker->samples().empty(); }));
  // The second row's button stops the first and resets it.
  ASSERT_TRUE(ui::driver::tap(second));
  EXPECT_EQ(background(first), "btn_yuyin_play_normal");
  ASSERT_TRUE(runUntil([&] { return hub->isPlaying(); }));
  advance(0.4);
  EXPECT_EQ(background(second), "btn_yuyin_play_start2");
  EXPECT_EQ(background(first), "btn_yuyin_play_normal");
  // The playing row again: from the start.
  ASSERT_TRUE(ui::driver::tap(second));
  ASSERT_TRUE(runUntil([&] { return hub->isPlaying(); }));
  EXPECT_EQ(hub->playImgIndex(), 0);
  EXPECT_EQ(background(second), "btn_yuyin_play_normal");
  // Leaving stops it.
  nav->push(std::make_shared<ui::ViewController>(), false);
  EXPECT_FALSE(hub->isPlaying());
  EXPECT_EQ(background(second), "btn_yuyin_play_normal");
  nav->pop(false);
  // A clip that cannot be fetched: the player's toast, no animation.
  auto third = voiceButton(cell(hub, 0, 2));
  ASSERT_TRUE(ui::driver::tap(third));
  // A failed download shows the player's own toast; nothing plays and the button keeps its normal
  // image.
  ASSERT_TRUE(waitForRequests("/res/none.amr", 1));
  ASSERT_TRUE(settle());
  EXPECT_EQ(lastToastText(), "音频文件下载失败");
  EXPECT_FALSE(hub->isPlaying());
  advance(1);
  EXPECT_EQ(background(third), "btn_yuyin_play_normal");
}

TEST_F(TeacherSay4ParentTest, TheDatePickerOffersTheLastYearUpToTodayAndAsksForTheDay) {
  // 23:30 in Beijing: the UTC-shifted "now" would already be tomorrow.
  loop().useManualClock(*DateUtils::string2Date("2026-12-13 23:30:00", "yyyy-MM-dd HH:mm:ss"));
  // The picker allows from the start of the same day one year back up to the present moment. A
  // query sends the picked day as yyyy-MM-dd under "dateTime".
  auto hub = open();
  ASSERT_TRUE(ui::driver::tapBarItem(hub->layout()->dateItem));
  auto picker = hub->layout()->datePicker;
  EXPECT_FALSE(picker->isHidden());
  EXPECT_FALSE(hub->layout()->pickerBar->isHidden());
  auto local = [](platform::TimePoint t) {
    return DateUtils::date2StringByLocalFormat(t, "yyyy-MM-dd HH:mm");
  };
  EXPECT_EQ(local(*picker->maximumDate), "2026-12-13 23:30");
  EXPECT_EQ(local(*picker->minimumDate), "2025-12-13 00:00");
  picker->userTurn(*DateUtils::string2Date("2026-12-11 10:00:00", "yyyy-MM-dd HH:mm:ss"));
  ASSERT_TRUE(ui::driver::tap(hub->layout()->queryBtn));
  EXPECT_TRUE(picker->isHidden());
  EXPECT_EQ(hub->date(), "2026-12-11");
  ASSERT_TRUE(runUntil([&] { return !hub->loading(); }));
  const auto r = *http().lastRequest(kDay);
  EXPECT_EQ(sentKeys(r), (std::vector<std::string>{"accountId", "dateTime", "securyKey"}));
  EXPECT_EQ(r.param("dateTime"), "2026-12-11");
  EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);

  // Busy (a sign under way): the date is kept and the picker closes, nothing is sent.
  http().hold("POST", kSign);
  ASSERT_TRUE(ui::driver::press(cell(hub, 0, 0)->signBtn));
  ASSERT_TRUE(hub->loading());
  ASSERT_TRUE(ui::driver::tapBarItem(hub->layout()->dateItem));
  picker->userTurn(*DateUtils::string2Date("2026-12-01 10:00:00", "yyyy-MM-dd HH:mm:ss"));
  ASSERT_TRUE(ui::driver::tap(hub->layout()->queryBtn));
  EXPECT_EQ(hub->date(), "2026-12-01");
  EXPECT_TRUE(picker->isHidden());
  http().release("POST", kSign);
  ASSERT_TRUE(runUntil([&] { return !hub->loading(); }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(kDay), 1u);
  EXPECT_FALSE(hub->layout()->progressBar->running);
}

}  // namespace
}  // namespace ql
