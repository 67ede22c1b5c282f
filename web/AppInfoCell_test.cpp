// The partner row: its frames at W = 320, the badge, the press animation, and the older opening
// against a host page of the test's own on the app's stack and the local peer.
#include "web/AppInfoCell.h"

#include <gtest/gtest.h>

#include "foundation/BaseViewController.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/device/Device.h"
#include "platform/ui/Animation.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TextMeasurer.h"
#include "portal/ColumnTask.h"
#include "store/LoginedUser.h"
#include "testpeer/StudyRoutes.h"
#include "web/DudOzUtils.h"
#include "web/StudyFixture.h"

namespace ql {
namespace {

constexpr const char* kCellTicketRoute = "/qmr/api/createTicket.htm";

// A host page: the busy flag, the current login, and a screen on the app's stack.
class HostPage : public BaseViewController, public AppInfoCellOwner {
 public:
  void tyBtnClick(ui::Button&) override { ++arrowTaps; }
  bool partnerBusy() const override { return busy; }
  void setPartnerBusy(bool b) override { busy = b; }
  std::shared_ptr<LoginedUser> partnerLogin() override {
    return LoginedUser::isLogined() ? LoginedUser::getLoginedUser() : nullptr;
  }
  std::shared_ptr<ui::ViewController> partnerScreen() override { return self<HostPage>(); }
  bool busy = false;
  int arrowTaps = 0;
};

class AppInfoCellTest : public test::StudyFixture {
 protected:
  std::shared_ptr<AppInfoCell> row(const std::string& address, const std::string& summary = "练习",
                                   const std::string& description = "短",
                                   const std::string& sections = "小学") {
    if (!host) host = openOnStack(std::make_shared<HostPage>());
    auto cell = std::make_shared<AppInfoCell>();
    cell->tyUrl = address;
    cell->downloadUrl = "https://install.example/app";
    cell->columnId = "cp21";
    cell->preController = host;
    cell->initCell("伙伴", "", summary, sections, "41", description, "热门");
    host->view()->addSubview(cell);
    return cell;
  }
  // The arrow's pop, then the opening and what it sent.
  void open(const std::shared_ptr<AppInfoCell>& cell) {
    cell->tyBtnClick(*cell->tyBtn);
    finishAnimations();
    settle();
    finishAnimations();
  }
  std::string longText(double over, double size) {
    std::string t;
    while (ui::TextMeasurer::measure(t, ui::Font::system(size), {175, 200},
                                     ui::LineBreakMode::WordWrap, true)
               .height <= over) {
      t += "说明";
    }
    return t;
  }
  std::shared_ptr<HostPage> host;
};

TEST_F(AppInfoCellTest, FramesFollowTheSummaryTheDescriptionAndTheBadge) {
  platform::Device::current().screenWidth = 320;
  struct Case {
    const char* name;
    std::string summary, description, sections;
    double summarySize;
    int summaryLines;
    double band, label, line, badgeWidth;
    std::string badge;
  };
  const std::string longDescription = longText(40, 10);
  const double hd = AppInfoCell::getDetailtextHeight(longDescription);
  const std::vector<Case> cases{
      {"short", "练习", "短", "小学", 14, 1, 52, 40, 151.5, 32, "小学"},
      {"two-line summary", longText(20, 14), "短", "小学、初中、高中", 12, 2, 52, 40, 151.5, 104,
       "小学、初中、高中"},
      {"long description", "练习", longDescription, "幼儿园、小学、初中、高中、高校、其他", 14, 1,
       hd + 12, hd, hd + 111.5, 32, "全部"},
      {"five-character badge", "练习", "短", "幼儿园、小", 14, 1, 52, 40, 151.5, 68, "幼儿园、小"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto cell = row("http://p.example/", c.summary, c.description, c.sections);
    EXPECT_EQ(cell->imageView->frame(), (ui::Rect{10, 10, 79, 79}));
    EXPECT_EQ(cell->name->frame(), (ui::Rect{96, 15, 175, 20}));
    EXPECT_EQ(cell->title1->frame(), (ui::Rect{96, 39, 175, 31}));
    EXPECT_EQ(cell->title1->font.size, c.summarySize);
    EXPECT_EQ(cell->title1->numberOfLines, c.summaryLines);
    EXPECT_EQ(cell->title2->frame(), (ui::Rect{96, 73, c.badgeWidth, 16}));
    EXPECT_EQ(cell->title2->currentTitle(), c.badge);
    const double w = AppInfoCell::getTitle5Width("热门");
    EXPECT_EQ(cell->title5->frame(), (ui::Rect{320 - w - 10, 19, w, 16}));
    EXPECT_EQ(cell->tyBtn->frame(), (ui::Rect{270, 35, 40, 40}));
    EXPECT_EQ(cell->detailView->frame(), (ui::Rect{0, 99, 320, c.band}));
    EXPECT_EQ(cell->detailUrl->frame(), (ui::Rect{10, 103, 210, c.label}));
    EXPECT_EQ(cell->title3->frame(), (ui::Rect{220, 105, 95, 28}));
    EXPECT_EQ(cell->title4->frame(), (ui::Rect{270, 136, 40, 10}));
    EXPECT_EQ(cell->separator->frame(), (ui::Rect{0, c.line, 320, 0.5}));
    EXPECT_EQ(cell->selectionStyle, ui::SelectionStyle::None);
  }
  EXPECT_EQ(AppInfoCell::getCellHeight("练习"), AppInfoCell::getTitle1Height("练习") + 62);
}

TEST_F(AppInfoCellTest, PressScalesTheContentAndSelectionShowsNothing) {
  auto cell = row("http://p.example/");
  auto& animator = ui::Animator::shared();
  for (const auto& [pressed, target] : {std::pair{true, "0.95,0.95"}, {false, "1,1"}}) {
    cell->setHighlighted(pressed, true);
    const auto* record = animator.last("basic");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->key, AppInfoCell::kPressKey);
    EXPECT_EQ(record->duration, 0.1);
    EXPECT_NE(record->targets[0].second.find(target), std::string::npos);
  }
  cell->setSelected(true, false);
  EXPECT_FALSE(cell->isSelected());
  // The arrow itself reports to the host page.
  cell->tyBtn->sendActions(ui::ControlEvent::TouchUpInside);
  EXPECT_EQ(host->arrowTaps, 1);
}

TEST_F(AppInfoCellTest, OlderOpeningClassifiesByAddressAndSharesTheHostsBusyFlag) {
  const std::string learn = base() + peer::kStudyWebPage;
  // The host is busy: nothing happens.
  auto page = row(learn);
  host->busy = true;
  open(page);
  EXPECT_EQ(http().requestCount(kCellTicketRoute), 0u);
  host->busy = false;

  // A web address: the shown count, a click count, then the page with a ticket.
  open(page);
  EXPECT_EQ(page->title3->text, "42");
  ASSERT_TRUE(waitForRequests(ColumnTask::kAddClickPath, 1));
  EXPECT_EQ(browserUrl().rfind(learn + "?token=T20001-", 0), 0u) << browserUrl();
  auto browser = std::dynamic_pointer_cast<BrowserScreen>(top());
  EXPECT_EQ(browser->title(), "伙伴");
  EXPECT_FALSE(browser->cpId);
  EXPECT_FALSE(host->busy);
  nav->pop(false);

  // The tutoring mark: the kit over the host page, the count and a click count.
  auto tutoring = row("qlx://DudOz/pzst");
  open(tutoring);
  ASSERT_EQ(DudOzUtils::calls().size(), 1u);
  EXPECT_EQ(DudOzUtils::calls()[0].host.lock(), host);
  EXPECT_EQ(tutoring->title3->text, "42");
  ASSERT_TRUE(waitForRequests(ColumnTask::kAddClickPath, 2));

  // A refused ticket: the reply's message, else the fallback.
  for (const auto& [reply, text] : std::vector<std::pair<Json, std::string>>{
           {Json{{"result", 0}, {"message", "票据用完了"}}, "票据用完了"},
           {Json{{"result", 0}}, PartnerLinks::kLoadFailedText}}) {
    http().replyOnce("POST", kCellTicketRoute, peer::Reply::json(reply));
    open(page);
    EXPECT_EQ(lastToastText(), text);
    EXPECT_FALSE(host->busy);
  }

  // A native partner with another scheme: the scheme followed by the ticket.
  application->installScheme("other");
  open(row("other://open?t="));
  ASSERT_FALSE(opened().empty());
  EXPECT_EQ(opened().back().rfind("other://open?t=T20001-", 0), 0u);

  // The audiobook partner by its scheme mark: the trust hint, whose button goes on to the ticket.
  application->installScheme("qlaudiobook");
  open(row("qlaudiobook://login?ticket="));
  ASSERT_TRUE(ui::driver::topAlert());
  EXPECT_EQ(ui::driver::topAlert()->message, PartnerOpener::kTrustHintNew);
  ui::driver::pressAlert(0);
  settle();
  EXPECT_EQ(opened().back().rfind("qlaudiobook://login?ticket=T20001-", 0), 0u);
  EXPECT_EQ(opened().back().substr(opened().back().size() - 2), ";1");

  // The login test is the current one: after a logout the page opens without a ticket.
  LoginedUser::logout();
  const size_t tickets = http().requestCount(kCellTicketRoute);
  open(page);
  EXPECT_EQ(browserUrl(), learn);
  EXPECT_EQ(http().requestCount(kCellTicketRoute), tickets);
}

}  // namespace
}  // namespace ql
