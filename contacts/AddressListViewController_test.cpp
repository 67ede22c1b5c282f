/*
 * Tests the address list screen against a test server. The fixture logs a user in and opens the
 * screen, then waits until the loading overlay is gone before reading the table. Each table row is
 * flattened to "index title:name/second line", so one vector comparison checks section, order and
 * content together. The tests cover the request each role sends, the per-account cache, leaving
 * the screen early, failure, the index and search, row content, avatars, call-back dialling and
 * SMS.
 */
#include "contacts/AddressListViewController.h"

#include "contacts/AddressListViewControllerLayout.h"
#include "contacts/AddressTableViewCell.h"
#include "foundation/NetworkState.h"
#include "foundation/TabMenuView.h"
#include "foundation/Toast.h"
#include "platform/device/Device.h"
#include "platform/services/Application.h"
#include "platform/services/ImageDownloader.h"
#include "platform/ui/TestDriver.h"
#include "store/CacheUtils.h"
#include "store/LoginedUser.h"
#include "testing/ScreenFixture.h"
#include "testpeer/DemoSchool.h"

namespace ql {
namespace {

// The book each role asks for: teachers (ownerType "2") use the first path, students ("1") the
// second and parents ("3") the third, as the role cases below check.
constexpr const char* kListTeacherBook = "/address/getAllParentAndColleagueIOS.htm";
constexpr const char* kListStudentBook = "/address/getCourseTeacher.htm";
constexpr const char* kListParentBook = "/address/getAllTeacherByParent.htm";

class AddressListTest : public test::PeerScreenFixture {
 protected:
  // Each test starts from an empty cache, so its first open always sends a request. The default
  // avatar is registered by name, so rows can show it and the tests can compare its name. Wang is
  // logged in as a teacher with both charge flags "true".
  void SetUp() override {
    PeerScreenFixture::SetUp();
    platform::Device::current().timeZone = "Asia/Shanghai";
    NetworkState::setNetworkEnabled(true);
    CacheUtils::sharedInstance().evictAll();
    ui::Image::registerNamed(AddressTableViewCell::kDefaultHead, {40, 40});
    platform::ImageDownloader::install();
    login(peer::kWangId, "2", "true", "true");
  }
  // A std::nullopt flag leaves that field unset on the user; the role cases below use this for Li.
  static void login(const std::string& accountId, const std::string& ownerType,
                    std::optional<std::string> classCharge = std::nullopt,
                    std::optional<std::string> courseCharge = std::nullopt) {
    auto user = std::make_shared<LoginedUser>();
    user->accountId = accountId;
    user->ownerType = ownerType;
    user->isClassChargeTeacher = std::move(classCharge);
    user->isCourseChargeTeacher = std::move(courseCharge);
    LoginedUser::setLoginedUser(user);
  }
  // Uses EXPECT rather than ASSERT, so a load that never ends is recorded as a failure but the
  // screen is still returned for the caller's checks.
  std::shared_ptr<AddressListViewController> open() {
    auto screen = std::make_shared<AddressListViewController>();
    openOnStack(screen);
    EXPECT_TRUE(runUntil([] { return !LoadingView::current(); }));
    return screen;
  }
  static std::shared_ptr<ui::TableView> table(const AddressListViewController& screen) {
    return screen.layout()->addressTableView;
  }
  // What the table shows: "letter:name/second line" for every row, in section order.
  static std::vector<std::string> rows(const AddressListViewController& screen) {
    std::vector<std::string> out;
    auto t = table(screen);
    // For example, section 2 has the title "A", so its row Anna with phone 13900000011 reads
    // "A:Anna/13900000011".
    for (int s = 0; s < t->numberOfSections(); ++s) {
      for (int r = 0; r < t->numberOfRows(s); ++r) {
        auto cell = std::dynamic_pointer_cast<AddressTableViewCell>(t->cellForRow({s, r}));
        out.push_back(screen.indexTitles()[s] + ":" + cell->titleLabel->text + "/" +
                      cell->secondTitleLabel->text);
      }
    }
    return out;
  }
  // The field is cleared before typing, so an empty word simply leaves the search blank.
  static void search(AddressListViewController& screen, const std::string& word) {
    auto field = screen.layout()->topSearchTextView;
    ui::driver::clear(field);
    if (!word.empty()) ui::driver::type(field, word);
  }
  // Avatar addresses in the seeded data are the server's base address followed by the path.
  std::string avatarUrl(const std::string& path) { return http().baseUrl() + path; }
};

// Each case expects one request to its role's path with an accepted signature and no invite
// parameters, then the expected tab names. The charge flags are sent only for teachers, and each
// flag is sent exactly as the login set it.
TEST_F(AddressListTest, TheRoleChoosesTheRequestAndItsFlags) {
  struct Case {
    std::string accountId, ownerType;
    std::optional<std::string> classCharge, courseCharge;
    std::string path;
    std::vector<std::string> tabs;
  };
  for (const auto& c : std::vector<Case>{
           {peer::kWangId,
            "2",
            "true",
            "false",
            kListTeacherBook,
            {"三年级(1)班", "三年级(2)班", "同事"}},
           {peer::kLiId,
            "2",
            std::nullopt,
            std::nullopt,
            kListTeacherBook,
            {"三年级(1)班", "三年级(2)班", "同事"}},
           {"s-unknown", "1", "true", "true", kListStudentBook, {}},
           {peer::kZhangId, "3", "true", "true", kListParentBook, {"三年级(1)班", "任课教师"}}}) {
    // The book is cached per account, so it is evicted here to make every case send its own
    // request.
    CacheUtils::sharedInstance().evictAll();
    login(c.accountId, c.ownerType, c.classCharge, c.courseCharge);
    const size_t before = http().requestCount(c.path);
    auto screen = open();
    ASSERT_EQ(http().requestCount(c.path), before + 1) << c.accountId;
    auto r = http().lastRequest(c.path);
    EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
    // Students and parents never send the charge flags, even though their logins set them to
    // "true". Li, a teacher whose flags were left unset, sends none.
    const bool teacher = c.ownerType == "2";
    EXPECT_EQ(r->param("isClassChargeTeacherStr"), teacher ? c.classCharge : std::nullopt);
    EXPECT_EQ(r->param("isCourseChargeTeacherStr"), teacher ? c.courseCharge : std::nullopt);
    EXPECT_FALSE(r->param("isInvite"));
    EXPECT_FALSE(r->param("needInviteInfo"));
    // The student case expects no tabs at all.
    EXPECT_EQ(screen->tabNames(), c.tabs);
    EXPECT_EQ(screen->title(), "通讯录");
  }
}

// The book is cached under "key.for.address_" plus the account id, as a shared_ptr<AddressBook>,
// and the second open reuses it without a new request.
TEST_F(AddressListTest, AnAccountsBookIsAskedForOnceEvenWhenEmpty) {
  auto first = open();
  EXPECT_EQ(http().requestCount(kListTeacherBook), 1u);
  auto cached = CacheUtils::sharedInstance().get("key.for.address_" + peer::kWangId);
  EXPECT_TRUE(std::any_cast<std::shared_ptr<AddressBook>>(&cached));
  auto again = open();
  EXPECT_EQ(http().requestCount(kListTeacherBook), 1u);
  EXPECT_EQ(again->tabNames(), first->tabNames());

  // An empty book is kept too: no tabs, the 28 empty sections, and no second request.
  login("s-unknown", "1");
  // The two opens together send one student request: the first fetches the empty book and the
  // second reads it from the cache.
  for (int i = 0; i < 2; ++i) {
    auto empty = open();
    EXPECT_EQ(http().requestCount(kListStudentBook), 1u);
    EXPECT_FALSE(empty->layout()->tabMenuView);
    // 28 sections means "✩", "#" and A to Z, which are present even when every section is empty.
    EXPECT_EQ(table(*empty)->numberOfSections(), 28);
    EXPECT_TRUE(rows(*empty).empty());
  }
  EXPECT_EQ(http().requestCount(kListTeacherBook), 1u);
}

// Popping the screen while the request is in flight removes the overlay, and releasing the screen
// does not drop the answer. The book still reaches the cache, and no failure toast appears.
TEST_F(AddressListTest, LeavingBeforeTheAnswerLiftsTheOverlayAndStillKeepsTheBook) {
  auto screen = std::make_shared<AddressListViewController>();
  openOnStack(screen);
  ASSERT_TRUE(LoadingView::current());
  nav->pop(false);
  EXPECT_FALSE(LoadingView::current());
  screen.reset();
  ASSERT_TRUE(runUntil([] {
    return CacheUtils::sharedInstance().get("key.for.address_" + peer::kWangId).has_value();
  }));
  EXPECT_EQ(http().requestCount(kListTeacherBook), 1u);
  EXPECT_NE(lastToastText(), "获取数据失败");
}

// A 500 answer shows the failure toast, leaves the layout unbuilt and caches nothing. Once the
// fault is cleared, the next open therefore asks again, which makes two requests in all.
TEST_F(AddressListTest, AFailureToastsBuildsNothingAndAsksAgainNextTime) {
  http().setFault("POST", kListTeacherBook, peer::Fault{peer::Fault::Kind::Status500});
  auto failed = open();
  EXPECT_EQ(lastToastText(), "获取数据失败");
  EXPECT_FALSE(failed->layout());
  EXPECT_FALSE(CacheUtils::sharedInstance().get("key.for.address_" + peer::kWangId).has_value());
  http().clearFault("POST", kListTeacherBook);
  auto later = open();
  EXPECT_EQ(http().requestCount(kListTeacherBook), 2u);
  ASSERT_TRUE(later->layout());
}

// Zhang is a parent, so the first tab is the class and the second holds the teachers.
TEST_F(AddressListTest, SectionsIndexAndSearchOverTabs) {
  login(peer::kZhangId, "3");
  auto screen = open();
  auto t = table(*screen);
  std::vector<std::string> titles{"✩", "#"};
  for (char c = 'A'; c <= 'Z'; ++c) titles.push_back(std::string(1, c));
  EXPECT_EQ(t->sectionIndexTitles(), titles);
  EXPECT_EQ(t->numberOfSections(), 28);
  EXPECT_EQ(rows(*screen), (std::vector<std::string>{"#:9号家长/13900000012", "A:Anna/13900000011",
                                                     "C:陈静/13900000005", "Z:张伟/13900000004"}));

  // "✩" is always offered and answers its own, empty, section with the tip.
  EXPECT_EQ(ui::driver::touchIndexTitle(t, 0), 0);
  // The tip is a 50-by-50 square centred on the screen. On a screen 375 points wide, for example,
  // its x is (375 - 50) / 2 = 162.5.
  EXPECT_TRUE(screen->isShowTips());
  EXPECT_EQ(screen->layout()->tipLabel->text, "✩");
  EXPECT_EQ(screen->layout()->tipLabel->frame(),
            (ui::Rect{(ui::Screen::bounds().width() - 50) / 2,
                      (ui::Screen::bounds().height() - 50) / 2, 50, 50}));
  // Touching "Z" (index 27) scrolls to section 27. After 1.1 seconds of test time the tip is gone.
  EXPECT_EQ(ui::driver::touchIndexTitle(t, 27), 27);
  advance(1.1);
  EXPECT_FALSE(screen->isShowTips());

  struct Case {
    std::string word;
    size_t count;
  };
  // A blank word, whether ASCII or ideographic spaces, keeps all four rows. Matching ignores case.
  // A word that is not blank is not trimmed, so " anna" finds nothing. Every filter keeps all 28
  // sections.
  for (const auto& c : std::vector<Case>{{"   ", 4},
                                         {"　", 4},     // an ideographic space is blank too
                                         {"ZHANG", 2},  // 张伟, and 9号家长 through its pinyin
                                         {"anna", 1},
                                         {" anna", 0},
                                         {"xyz", 0}}) {
    search(*screen, c.word);
    EXPECT_EQ(rows(*screen).size(), c.count) << "'" << c.word << "'";
    EXPECT_EQ(t->numberOfSections(), 28);
  }
  // The word stays for the next tab, reached by a swipe: the teachers with "li", with subjects.
  search(*screen, "li");
  // A left swipe on the table moves to tab 1 while the search word is still in the field.
  ASSERT_TRUE(ui::driver::swipe(t, ui::SwipeDirection::Left));
  EXPECT_EQ(screen->currentTabIndex(), 1);
  EXPECT_EQ(rows(*screen), (std::vector<std::string>{"L:李强/数学"}));
  search(*screen, "");
  EXPECT_EQ(rows(*screen), (std::vector<std::string>{"L:李强/数学", "W:王芳/语文"}));
  // A teacher's colleagues have no subject: an empty second line.
  login(peer::kWangId, "2");
  auto teacher = open();
  // Tab 2 is the teacher's "同事" tab.
  teacher->layout()->tabMenuView->selectedAtIndex(2);
  EXPECT_EQ(rows(*teacher), (std::vector<std::string>{"L:李强/", "Z:赵敏/"}));
}

// Each case fills a cell directly. Seventeen Latin letters fit, while eighteen are cut to
// seventeen followed by "...". The CJK cases are cut shorter. The second line depends on
// ownerType: 1 shows the class, 2 the subject, and 3, 4 and 0 the phone.
TEST_F(AddressListTest, RowContentByRoleAndNameLength) {
  struct Case {
    std::string name;
    int ownerType;
    std::string shownName, secondLine;
  };
  for (const auto& c :
       std::vector<Case>{{"王小明", 1, "王小明", "三年级(1)班"},
                         {"一二三四五六七八九", 2, "一二三四五六七八...", "语文"},
                         {"一二三四五六七八九十", 3, "一二三四五六七...", "13900000009"},
                         {"abcdefghijklmnopq", 4, "abcdefghijklmnopq", "13900000009"},
                         {"abcdefghijklmnopqr", 0, "abcdefghijklmnopq...", "13900000009"},
                         {"abc一二三四五六七八", 2, "abc一二三四五六...", "语文"}}) {
    UserItem user;
    user.name = c.name;
    user.ownerType = c.ownerType;
    user.className = "三年级(1)班";
    user.subject = "语文";
    user.phone = "13900000009";
    user.userId = "u9";
    AddressTableViewCell cell;
    cell.setCellContent(user);
    EXPECT_EQ(cell.titleLabel->text, c.shownName) << c.name;
    EXPECT_EQ(cell.secondTitleLabel->text, c.secondLine) << c.name;
    EXPECT_EQ(cell.telButton->accessibilityValue, "u9");
    EXPECT_EQ(cell.smsButton->accessibilityValue, "13900000009");
  }
}

TEST_F(AddressListTest, AvatarsLoadOnlyFromAbsoluteWebAddresses) {
  // The peer's own picture, decoded for real.
  login(peer::kZhangId, "3");
  auto screen = open();
  screen->layout()->tabMenuView->selectedAtIndex(1);
  // Section 24 is "W": "✩" is 0, "#" is 1 and "A" is 2, so W is 2 + 22. Its first row on the
  // teachers' tab is 王芳.
  auto cell = std::dynamic_pointer_cast<AddressTableViewCell>(table(*screen)->cellForRow({24, 0}));
  ASSERT_EQ(cell->titleLabel->text, "王芳");
  EXPECT_EQ(cell->iconView->imageURL(), avatarUrl("/res/head/20001.png"));
  // The image is downloaded for real; the wait ends when the shown image has no name, meaning it
  // is no longer the named default.
  ASSERT_TRUE(runUntil([&] {
    auto image = cell->iconView->image();
    return image && image->name().empty();
  }));
  EXPECT_GT(cell->iconView->image()->size().width, 0);

  // The recording loader only notes requests and delivers nothing. In every case the row therefore
  // still shows the default avatar, and only the request count separates the cases.
  auto recorder = std::make_shared<ui::RecordingImageLoader>();
  ui::ImageLoader::setShared(recorder);
  struct Case {
    std::string headIcon;
    bool fetched;
  };
  for (const auto& c : std::vector<Case>{{avatarUrl("/res/head/20002.png"), true},
                                         {"HTTPS://example.invalid/a.png", true},
                                         {"/res/head/20002.png", false},
                                         {"res/head/20002.png", false},
                                         {"file:///etc/passwd", false},
                                         {"data:image/png;base64,AAAA", false},
                                         {"ftp://example.invalid/a.png", false},
                                         {"http://", false},
                                         {"", false}}) {
    recorder->requests.clear();
    UserItem user;
    user.name = "李强";
    user.headIcon = c.headIcon;
    AddressTableViewCell row;
    row.setCellContent(user);
    EXPECT_EQ(recorder->requests.size(), c.fetched ? 1u : 0u) << c.headIcon;
    ASSERT_TRUE(row.iconView->image());
    EXPECT_EQ(row.iconView->image()->name(), AddressTableViewCell::kDefaultHead) << c.headIcon;
  }
}

TEST_F(AddressListTest, DiallingIgnoresTapsInFlightAndSmsOpensOnlyPlainNumbers) {
  auto app = std::make_shared<platform::RecordingApplication>();
  platform::Application::setShared(app);
  login(peer::kZhangId, "3");
  auto screen = open();
  screen->layout()->tabMenuView->selectedAtIndex(1);
  auto cell = std::dynamic_pointer_cast<AddressTableViewCell>(table(*screen)->cellForRow({24, 0}));
  // The second tap comes while the first request is in flight, so it is ignored. One dial request
  // is sent, for 王芳's user id 20001.
  ASSERT_TRUE(ui::driver::tap(cell->telButton));
  ASSERT_TRUE(ui::driver::tap(cell->telButton));
  EXPECT_TRUE(screen->isDialing());
  ASSERT_TRUE(runUntil([&] { return lastToastText() == "拨打成功，等待回拨到您的手机"; }));
  EXPECT_EQ(http().requestCount("/lb/lbClickDial.htm"), 1u);
  auto r = http().lastRequest("/lb/lbClickDial.htm");
  EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
  EXPECT_EQ(r->param("toUserId"), "20001");
  EXPECT_FALSE(screen->isDialing());
  // An unknown user id makes the dial request fail, and the failure toast follows.
  screen->telButtonBlock("nobody");
  ASSERT_TRUE(runUntil([&] { return lastToastText() == "拨打失败"; }));

  struct Case {
    std::string phone;
    std::optional<std::string> url;
  };
  for (const auto& c : std::vector<Case>{{"", std::nullopt},
                                         {"  ", std::nullopt},
                                         {"138 0000-0001", "sms://13800000001"},
                                         {"+8613800000001", "sms://+8613800000001"},
                                         {"12", std::nullopt},
                                         {"13800000001&body=x", std::nullopt},
                                         {"tel:13800000001", std::nullopt}}) {
    const size_t calls = app->calls().size();
    // The value is written straight onto the button, because the SMS tap sends whatever the button
    // holds.
    cell->smsButton->accessibilityValue = c.phone;
    ASSERT_TRUE(ui::driver::tap(cell->smsButton));
    if (c.url) {
      ASSERT_EQ(app->calls().size(), calls + 1) << c.phone;
      EXPECT_EQ(app->calls().back().url, *c.url);
    } else {
      EXPECT_EQ(app->calls().size(), calls) << c.phone;
      EXPECT_EQ(lastToastText(), "没有发现对方的手机号");
    }
  }
}

}  // namespace
}  // namespace ql
