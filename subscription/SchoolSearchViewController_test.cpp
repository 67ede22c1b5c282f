/*
 * Drives the school search end to end on the road fixture, with its fake HTTP server, navigation
 * flow, toasts and clock. The fixture answers the three look-up paths below from its own data. The
 * tests check the query strings sent, the rows shown, the toasts and what gets pushed. Helpers
 * open the screen in look-up or order mode, type and run a search, and open the city picker. Each
 * test then checks one behaviour: titles, region choice, failures, no network, repeated taps, row
 * geometry and the class list.
 */
#include "subscription/SchoolSearchViewController.h"

#include "foundation/NetworkState.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuAppUtils.h"
#include "subscription/ClassListController.h"
#include "subscription/ClassListControllerLayout.h"
#include "subscription/RegionSelectController.h"
#include "subscription/RegionSelectControllerLayout.h"
#include "subscription/RegionTableViewCell.h"
#include "subscription/RoadFixture.h"
#include "subscription/SchoolCell.h"
#include "subscription/SchoolSearchViewControllerLayout.h"
#include "subscription/SchoolTableViewLayout.h"
#include "subscription/SubscriptionRecords.h"

namespace ql {
namespace {

// The paths the fake server answers. requestCount and lastRequest are keyed by them.
constexpr const char* kRegions = "/lb/getUnderRegions.htm";
constexpr const char* kSchools = "/lb/getSchoolByRegionIdBySchoolName.htm";
constexpr const char* kClasses = "/lb/getClazzBySchoolId.htm";

class SchoolSearchTest : public test::RoadFixture {
 protected:
  // The look-up search, as the ways screen opens it (no parent phone).
  std::shared_ptr<SchoolSearchViewController> open(std::optional<std::string> parentPhone = {}) {
    // Each call makes a new screen and replaces `screen`, so L() always refers to the latest one.
    screen = std::make_shared<SchoolSearchViewController>();
    screen->province = SubscriptionRecords::province();
    screen->student = std::make_shared<Student>();
    screen->student->parentPhone = parentPhone;
    presentFlow(screen);
    // Called by hand after presenting. Later tests call it again after changing the screen's
    // fields, because the search reads the layout's copy.
    screen->viewDidAppear(false);
    return screen;
  }
  SchoolSearchViewControllerLayout& L() { return *screen->layout(); }
  void search(const std::string& name) {
    // Cleared first, so the name sent is only what this call types.
    L().nameCell->field->setText("");
    ASSERT_TRUE(ui::driver::type(L().nameCell->field, name));
    const size_t before = http().requestCount(kSchools);
    ASSERT_TRUE(ui::driver::tap(L().searchBtn));
    // Waits for exactly one more school request than before the tap. Waiting for the overlay to go
    // means the reply has been handled.
    ASSERT_TRUE(waitForRequests(kSchools, before + 1));
    ASSERT_TRUE(overlayGone());
  }
  // Rows of section 0 of the result table, that is, the schools now shown.
  int shownRows() { return L().schoolTable->numberOfRows(0); }
  // The city row, then the region screen.
  std::shared_ptr<RegionSelectController> openCities() {
    EXPECT_TRUE(ui::driver::selectRow(L().conditionTable, {0, 1}));
    EXPECT_TRUE(waitForRequests(kRegions, 1));
    EXPECT_TRUE(settle());
    // Null when no region screen is on top, which the callers check.
    return top<RegionSelectController>();
  }
  std::shared_ptr<SchoolSearchViewController> screen;
};

TEST_F(SchoolSearchTest, TitlesFollowTheRecord) {
  EXPECT_EQ(open()->title(), "学校查询");
  // A phone of only blanks counts as no phone, so the look-up title shows.
  EXPECT_EQ(open(" ")->title(), "学校查询");
  EXPECT_EQ(open("13700000009")->title(), "选择学校");
  // A screen with no record at all also gets the look-up title.
  auto none = std::make_shared<SchoolSearchViewController>();
  presentFlow(none);
  EXPECT_EQ(none->title(), "学校查询");
}

TEST_F(SchoolSearchTest, SearchesTheProvinceOrTheChosenCity) {
  open();
  EXPECT_EQ(L().provinceCell->field->text(), "岭北省");
  EXPECT_EQ(L().cityCell->field->placeholder, "请选择市");
  // The province row opens nothing.
  ASSERT_TRUE(ui::driver::selectRow(L().conditionTable, {0, 0}));
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(), 0u);

  // Blanks are trimmed to an empty name. The province's id is sent as regionId, and the fixture
  // has 3 schools for it.
  search("  ");
  EXPECT_EQ(http().lastRequest(kSchools)->rawQuery, "regionId=430000&schoolName=");
  EXPECT_EQ(shownRows(), 3);
  // The name is trimmed to "第二", which matches 1 school.
  search(" 第二 ");
  EXPECT_EQ(http().lastRequest(kSchools)->param("schoolName"), "第二");
  EXPECT_EQ(shownRows(), 1);

  auto cities = openCities();
  ASSERT_TRUE(cities);
  EXPECT_EQ(http().lastRequest(kRegions)->rawQuery, "regionId=430000");
  EXPECT_FALSE(cities->pro);
  EXPECT_EQ(cities->title(), "市");
  EXPECT_EQ(cities->layout()->tipLabel->text, "岭北省");
  // Row 1 is "北岭市". Choosing it pops back, and the next search sends that city's id 430200 instead
  // of the province's.
  ASSERT_TRUE(ui::driver::selectRow(cities->layout()->tableView, {0, 1}));
  advance(ui::kTransitionSeconds);
  ASSERT_EQ(flow->topViewController(), screen);
  EXPECT_EQ(L().cityCell->field->text(), "北岭市");
  search("");
  EXPECT_EQ(http().lastRequest(kSchools)->param("regionId"), "430200");
  EXPECT_EQ(shownRows(), 1);

  // The tick and going back without a tap.
  cities = openCities();
  ASSERT_TRUE(cities);
  // The region screen ticks the city already chosen (row 1) and no other row.
  auto ticked = cities->layout()->tableView->cellForRow({0, 1});
  ASSERT_TRUE(ticked);
  EXPECT_EQ(ticked->accessoryType, ui::AccessoryType::Checkmark);
  EXPECT_EQ(cities->layout()->tableView->cellForRow({0, 0})->accessoryType,
            ui::AccessoryType::None);
  // Going back without a tap keeps the city and its text after the screen reappears.
  flow->pop(false);
  screen->viewDidAppear(false);
  EXPECT_EQ(screen->city->regionId, "430200");
  EXPECT_EQ(L().cityCell->field->text(), "北岭市");
}

TEST_F(SchoolSearchTest, ProvinceLevelKeepsTheCityOnlyForTheSameProvince) {
  open();
  screen->city = Region{"430100", "青萝市"};
  struct Case {
    Region chosen;
    bool keepsCity;
  };
  // Picking the same province keeps the city. Picking a different one drops it.
  const Case cases[] = {{{"430000", "岭北省"}, true}, {{"440000", "岭南省"}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(*c.chosen.name);
    // Reset on each pass, because the previous case may have changed the province or dropped the
    // city.
    screen->city = Region{"430100", "青萝市"};
    screen->province = SubscriptionRecords::province();
    auto provinces = std::make_shared<RegionSelectController>();
    provinces->regionArray = {{"430000", "岭北省"}, {"440000", "岭南省"}};
    provinces->province = screen->province;
    provinces->city = screen->city;
    provinces->student = screen->student;
    provinces->preViewController = screen;
    // Province level, which the screen shows with the title "省份" and the tip "全部".
    provinces->pro = true;
    flow->push(provinces, false);
    provinces->view()->layoutIfNeeded();
    ASSERT_TRUE(provinces->layout()->tableView->cellForRow({0, 0}));
    EXPECT_EQ(provinces->title(), "省份");
    EXPECT_EQ(provinces->layout()->tipLabel->text, "全部");
    EXPECT_EQ(provinces->layout()->tableView->cellForRow({0, 0})->accessoryType,
              ui::AccessoryType::Checkmark);
    // The row that holds the case's province in regionArray above.
    const int row = c.chosen.regionId == "430000" ? 0 : 1;
    ASSERT_TRUE(ui::driver::selectRow(provinces->layout()->tableView, {0, row}));
    advance(ui::kTransitionSeconds);
    EXPECT_EQ(screen->province.regionId, c.chosen.regionId);
    EXPECT_EQ(screen->city.has_value(), c.keepsCity);
  }
}

TEST_F(SchoolSearchTest, FailuresAndEmptyResultsToastAndClearTheTable) {
  open();
  // Loads the 3 schools first, so the failure below can be seen to empty the table while keeping
  // the array.
  search("");
  ASSERT_EQ(shownRows(), 3);
  // An empty result empties the table and shows the screen's own toast.
  search("没有这所学校");
  EXPECT_EQ(shownRows(), 0);
  EXPECT_EQ(lastToast(), "没有符合条件的学校");
  search("");
  // A failed reply's message is shown as it is.
  http().replyOnce("POST", kSchools, peer::Reply::failure("查询太频繁"));
  search("");
  EXPECT_EQ(lastToast(), "查询太频繁");
  EXPECT_EQ(shownRows(), 0);
  EXPECT_EQ(screen->schoolArray().size(), 3u);  // kept behind the empty table
  // A blank message counts as none, so the school search's fallback text shows.
  http().replyOnce("POST", kSchools, peer::Reply::json({{"success", "0"}, {"message", " "}}));
  search("");
  EXPECT_EQ(lastToast(), "查询失败，请重试");
  // A failed region look-up without a message shows kFailedText.
  http().replyOnce("POST", kRegions, peer::Reply::json({{"success", "0"}}));
  ASSERT_TRUE(ui::driver::selectRow(L().conditionTable, {0, 1}));
  ASSERT_TRUE(waitForRequests(kRegions, 1));
  ASSERT_TRUE(settle());
  EXPECT_EQ(lastToast(), "网络异常，请重试");
  // A province without an id sends nothing.
  const size_t sent = http().requestCount();
  // A province with an empty id triggers the prompt toast. No request is sent, and the loading
  // flag stays clear.
  screen->province = Region{"", "岭北省"};
  screen->viewDidAppear(false);  // the search reads the layout's copy
  ASSERT_TRUE(ui::driver::tap(L().searchBtn));
  EXPECT_EQ(lastToast(), "请选择省份");
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(), sent);
  EXPECT_FALSE(screen->isLoading());
}

TEST_F(SchoolSearchTest, WithoutNetworkTheLookUpsAddNoToastToTheClients) {
  open();
  search("");
  ASSERT_EQ(shownRows(), 3);
  const size_t sent = http().requestCount();
  const size_t shown = toastTexts().size();
  // All three look-ups run while the client reports no network.
  NetworkState::setNetworkEnabled(false);
  EXPECT_TRUE(ui::driver::selectRow(L().schoolTable, {0, 0}));     // the classes
  EXPECT_TRUE(ui::driver::tap(L().searchBtn));                     // the schools
  EXPECT_TRUE(ui::driver::selectRow(L().conditionTable, {0, 1}));  // the regions
  NetworkState::setNetworkEnabled(true);
  ASSERT_TRUE(overlayGone());
  ASSERT_TRUE(settle());
  // Each look-up failed at once; the user reads only the client's own word, once per request.
  EXPECT_EQ(http().requestCount(), sent);
  const auto toasts = toastTexts();
  // Exactly three new toasts, all the client's no-network text, so the screen adds none of its
  // own.
  EXPECT_EQ(std::vector<std::string>(toasts.begin() + shown, toasts.end()),
            std::vector<std::string>(3, TavuAppUtils::kNoNetworkText));
  // The failed school search empties the table. Nothing is pushed, so the depth is unchanged.
  EXPECT_EQ(shownRows(), 0);
  EXPECT_EQ(depth(), 2u);
  EXPECT_FALSE(screen->isLoading());
}

TEST_F(SchoolSearchTest, ADoubleSearchSendsOneRequestAndReturnOnlyHidesTheKeyboard) {
  open();
  ASSERT_TRUE(ui::driver::type(L().nameCell->field, "青萝"));
  // The return key hides the keyboard but sends nothing.
  ASSERT_TRUE(ui::driver::pressReturn(L().nameCell->field));
  EXPECT_FALSE(L().nameCell->field->isEditing());
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(), 0u);
  ASSERT_TRUE(ui::driver::tap(L().searchBtn));
  // A second trigger while the first search is in flight. Only one school request may result.
  L().searchBtn->sendActions(ui::ControlEvent::TouchUpInside);
  ASSERT_TRUE(waitForRequests(kSchools, 1));
  ASSERT_TRUE(overlayGone());
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(kSchools), 1u);
}

TEST_F(SchoolSearchTest, SchoolRowsFitTheirNames) {
  open();
  search("");
  const double W = ui::Screen::bounds().width();
  auto cell = std::dynamic_pointer_cast<SchoolCell>(L().schoolTable->cellForRow({0, 0}));
  ASSERT_TRUE(cell);
  // The name is measured at 15 pt in a box W - 30 wide. For example, h = 18 puts the number label
  // at y = 41 and makes the row 60 high.
  const double h = StyleUtil::getTextSize("青萝市第一实验小学", ui::Font::system(15),
                                          {W - 30, ui::Screen::bounds().height()})
                       .height;
  EXPECT_EQ(cell->nameLabel->frame(), ui::Rect(15, 12, W - 30, h));
  EXPECT_EQ(cell->idLabel->frame(), ui::Rect(15, h + 23, W / 2 - 27, 14));
  EXPECT_EQ(cell->idLabel->text, "学校编号：4301001");
  EXPECT_EQ(L().schoolTable->rectForRow({0, 0}).height(), h + 42);
}

TEST_F(SchoolSearchTest, LookUpModeOpensTheClassListOrStaysSilent) {
  open();
  search("");
  // School 1 has no classes. Its request is sent, nothing is pushed, and the depth stays 2.
  ASSERT_TRUE(ui::driver::selectRow(L().schoolTable, {0, 1}));  // 第二小学: no classes
  ASSERT_TRUE(waitForRequests(kClasses, 1));
  ASSERT_TRUE(overlayGone());
  ASSERT_TRUE(settle());
  EXPECT_EQ(depth(), 2u);
  const size_t toasts = toastTexts().size();
  // School 0 has classes. Its id is sent, the class list is pushed, and no toast is added.
  ASSERT_TRUE(ui::driver::selectRow(L().schoolTable, {0, 0}));
  ASSERT_TRUE(waitForRequests(kClasses, 2));
  ASSERT_TRUE(overlayGone());
  EXPECT_EQ(http().lastRequest(kClasses)->rawQuery, "schoolId=4301001");
  EXPECT_EQ(toastTexts().size(), toasts);
  auto list = top<ClassListController>();
  ASSERT_TRUE(list);
  auto& C = *list->layout();
  EXPECT_EQ(list->title(), "班级列表");
  EXPECT_EQ(C.schoolLabel->text, "青萝市第一实验小学\n学校编号：4301001");
  ASSERT_EQ(C.tableView->numberOfRows(0), 2);
  const double W = ui::Screen::bounds().width();
  const double h =
      StyleUtil::getTextSize("三年级(1)班", ui::Font::system(15), ui::Screen::bounds().size).height;
  // The class row height is the measured name height plus 12 above and 11 below.
  EXPECT_EQ(C.tableView->rectForRow({0, 0}).height(), 12 + h + 11);
  auto first = C.tableView->cellForRow({0, 0});
  auto second = C.tableView->cellForRow({0, 1});
  ASSERT_TRUE(first && second);
  // Name, code and (last row only) the hairline.
  ASSERT_EQ(first->contentView()->subviews().size(), 2u);
  ASSERT_EQ(second->contentView()->subviews().size(), 3u);
  auto code = std::dynamic_pointer_cast<ui::Label>(first->contentView()->subviews()[1]);
  EXPECT_EQ(code->text, "编号3011");
  EXPECT_EQ(code->frame(), ui::Rect(W - 85, 12, 70, h));
  // A class without a code shows an empty code label.
  EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(second->contentView()->subviews()[1])->text, "");
  // Tapping a class keeps the list on top and sends no further class request.
  ASSERT_TRUE(ui::driver::selectRow(C.tableView, {0, 0}));
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(flow->topViewController(), list);
  EXPECT_EQ(http().requestCount(kClasses), 2u);
}

}  // namespace
}  // namespace ql
