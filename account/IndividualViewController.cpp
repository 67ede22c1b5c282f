/*
 * Drives the personal page from the current login record. viewDidLoad builds a scroll view holding
 * a white header (avatar, name, class line) and a non-scrolling menu table. viewWillAppear reloads
 * that table, and viewDidAppear refreshes the header texts. The row-related data source and
 * delegate methods rebuild the menu from menu() on each call, so rows, hiding and taps follow the
 * record held in loginedUser. didSelectRow runs each Entry's own action; the entries other than
 * sharing and settings first pass the allowed() gate, then push a screen. Visitors never get the
 * page built, because redirectVisitor sends them to login first.
 */
#include "account/IndividualViewController.h"

#include "account/ChoiceUserController.h"
#include "account/IndividualCell.h"
#include "account/LoginViewController.h"
#include "account/UserInfoController.h"
#include "contacts/ClassListView.h"
#include "foundation/AppColor.h"
#include "foundation/MainUIStyleMng.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/Validators.h"
#include "media/ClassQRCodeView.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "shell/SetupViewController.h"
#include "subscription/IntegralViewController.h"
#include "web/ShareUtils.h"

namespace ql {
namespace {

// Parses a colour text through the app's shared colour table; used for the hex colours on this
// page.
ui::Color color(const char* text) { return AppColor::sharedAppColor().colorWithString(text); }

using Self = IndividualViewController;
using CellPtr = std::shared_ptr<ui::TableViewCell>;

}  // namespace

// Function-local static: created on the first call and returned for each later call, so all
// callers share one page.
std::shared_ptr<IndividualViewController> IndividualViewController::sharedController() {
  static auto shared = std::make_shared<IndividualViewController>();
  return shared;
}

// Returns false for a logged-in user and leaves the stack alone; for a visitor it rebuilds the
// stack synchronously and returns true so the caller stops.
bool IndividualViewController::redirectVisitor() {
  if (LoginedUser::isLogined()) return false;
  // As the frame's "我" tab this page appears again while the frame is pushed back below the
  // login screen: that inner appearance must not start the sequence a second time.
  static bool redirecting = false;
  if (redirecting) return true;
  redirecting = true;
  auto nav = AppDelegate::getNavController();
  nav->popToRoot(false);
  nav->push(MainControllerV2::sharedMainController(), false);
  nav->push(std::make_shared<LoginViewController>(), false);
  // Cleared once the pushes are done, so a later visitor appearance redirects again.
  redirecting = false;
  return true;
}

void IndividualViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // A visitor's page stays unbuilt: userInfoTable stays null, which viewWillAppear and
  // viewDidAppear check.
  if (redirectVisitor()) return;
  // The record is read here because tableHeight() below sizes the table from it.
  loginedUser = LoginedUser::getLoginedUser();
  const double W = ui::Screen::bounds().width(), H = ui::Screen::bounds().height();
  // The scroll area is the screen height minus 113 points (64 + 49); its content height is a fixed
  // 500.
  scrollView = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, W, H - 64 - 49});
  scrollView->setBackgroundColor(color("#f2f2f2"));
  scrollView->pagingEnabled = false;
  scrollView->bounces = true;
  scrollView->showsVerticalScrollIndicator = false;
  scrollView->showsHorizontalScrollIndicator = false;
  scrollView->setContentSize({W, 500});
  view()->addSubview(scrollView);

  // The header band starts 10 points down, leaving a strip of the grey background above it; the
  // table starts at 120, 10 below the header's bottom at 110.
  auto header = std::make_shared<ui::View>(ui::Rect{0, 10, W, 100});
  header->setBackgroundColor(ui::Color::white());
  scrollView->addSubview(header);
  // Radius 35 is half of the 70-point side, so the avatar is a circle.
  headIcon = std::make_shared<ui::ImageView>(ui::Rect{10, 10, 70, 70});
  headIcon->setCornerRadius(35);
  headIcon->setClipsToBounds(true);
  header->addSubview(headIcon);
  nameLabel = std::make_shared<ui::Label>(ui::Rect{100, 25, 200, 16});
  nameLabel->textColor = color("#3c3c3c");
  nameLabel->font = ui::Font::named("Helvetica-Bold", 16);
  header->addSubview(nameLabel);
  classLabel = std::make_shared<ui::Label>(ui::Rect{100, 56, W - 110, 12});
  // numberOfLines 0 lets the class line wrap; viewDidAppear later resizes it to the measured text
  // height.
  classLabel->numberOfLines = 0;
  classLabel->textColor = color("#999999");
  classLabel->font = ui::Font::named("Helvetica-Bold", 12);
  header->addSubview(classLabel);

  // The height is computed once, from the record read at load; see tableHeight() for the totals
  // per role.
  userInfoTable = std::make_shared<ui::TableView>(ui::Rect{0, 120, W, tableHeight()});
  userInfoTable->setDataSource(self<Self>());
  userInfoTable->setTableDelegate(self<Self>());
  userInfoTable->rowHeight = 56;
  StyleUtil::setTableViewStyle(userInfoTable);
  // Scrolling is off because the table is sized to hold all its rows; the outer scroll view does
  // the scrolling.
  userInfoTable->scrollEnabled = false;
  userInfoTable->separatorStyle = ui::TableView::SeparatorStyle::None;
  scrollView->addSubview(userInfoTable);
}

void IndividualViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (auto nav = navigationController()) {
    MainUIStyleMng::sharedInstance().setNavigationBarStyle(*nav->navigationBar());
  }
  // Reloading rebuilds the rows from the current loginedUser; the table is null for a visitor.
  if (userInfoTable) userInfoTable->reloadData();
}

void IndividualViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  // The record is re-read on each appearance, so the header shows the current record whenever the
  // page comes back.
  if (redirectVisitor() || !userInfoTable) return;
  loginedUser = LoginedUser::getLoginedUser();
  // A missing name shows as empty text.
  nameLabel->setText(loginedUser->name.value_or(""));
  headIcon->setImageNamed("icon_touxiang_default");
  // With no class names the line is cleared and set to 16 high, so it does not keep a previous
  // multi-line height.
  if (Validators::isEmpty(loginedUser->className)) {
    classLabel->setText("");
    StyleUtil::setViewHeight(classLabel, 16);
    return;
  }
  std::string names = *loginedUser->className;
  // Each ASCII comma becomes "、"; pos stays at the replacement, which holds no comma byte, so the
  // scan moves on. Example: "三年级(1)班,三年级(2)班" becomes "三年级(1)班、三年级(2)班".
  for (size_t pos = 0; (pos = names.find(',', pos)) != std::string::npos;) {
    names.replace(pos, 1, "、");
  }
  // Parents get the "学生班级：" prefix; every other role gets "班级：".
  const std::string text = (loginedUser->isParent() ? "学生班级：" : "班级：") + names;
  classLabel->setText(text);
  StyleUtil::setViewHeight(classLabel, calcLableHeight(text, 12));
}

// Measures the text in the system font within a box as wide as the class label (W - 110) and 45
// high.
double IndividualViewController::calcLableHeight(const std::string& text, double fontSize) const {
  const double W = ui::Screen::bounds().width();
  return StyleUtil::getTextSize(text, ui::Font::system(fontSize), {W - 110, 45}).height;
}

// The QR row is hidden only for a teacher who is not a class-charge teacher; with no record it
// shows.
bool IndividualViewController::hidesQrCode() const {
  return loginedUser && loginedUser->isTeacher() && !loginedUser->isClassChargeTeacherBOOL();
}

// Sections: an optional points section, then the user's own entries, then the app entries. An open
// user loses the QR row entirely, while a non-charge teacher keeps it as a hidden row (see
// hidesQrCode). Example: a parent gets {QR, info, switch} and {share, settings}; an open user gets
// {info, switch} and {share, settings}.
std::vector<std::vector<IndividualViewController::Entry>> IndividualViewController::menu() const {
  const bool open = loginedUser && loginedUser->isOpenUser();
  std::vector<Entry> mine;
  if (!open)
    mine.push_back({"班级二维码", "icon_bjewm", [](Self& s, const CellPtr&) { s.qrcode(); }, true});
  mine.push_back({"个人信息", "icon_user_infro", [](Self& s, const CellPtr&) { s.grxx(); }});
  mine.push_back({"切换账号", "icon_qhzh", [](Self& s, const CellPtr&) { s.qhzh(); }});
  std::vector<Entry> app = {
      {"客户端分享", "icon_khd_share", [](Self& s, const CellPtr& c) { s.khdfx(c); }},
      {"设置", "icon_set", [](Self& s, const CellPtr&) { s.setup(); }}};
  // showJfcx() is virtual and false here, so this branch is reached only through an override.
  if (showJfcx() && loginedUser && loginedUser->isTeacher()) {
    return {{{"积分查询", "icon_integral", [](Self& s, const CellPtr&) { s.jfcx(); }}}, mine, app};
  }
  return {mine, app};
}

// Sums the rows at 56 each plus 10 per header after the first, matching menu() and heightForRow().
// Example: a parent has 5 rows in 2 sections, 5*56 + 10 = 290. An open user, or a non-charge
// teacher whose QR row is 0 high, gives 4*56 + 10 = 234. With the points section a class-charge
// teacher gives 6*56 + 20 = 356 and a non-charge one 5*56 + 20 = 300.
double IndividualViewController::tableHeight() const {
  if (!loginedUser) return 290;
  if (showJfcx() && loginedUser->isTeacher()) {
    return loginedUser->isClassChargeTeacherBOOL() ? 356 : 300;
  }
  if (loginedUser->isOpenUser()) return 234;
  if (loginedUser->isTeacher()) return loginedUser->isClassChargeTeacherBOOL() ? 290 : 234;
  return 290;
}

int IndividualViewController::numberOfSections(ui::TableView&) {
  return static_cast<int>(menu().size());
}

// An out-of-range section reports no rows.
int IndividualViewController::numberOfRows(ui::TableView&, int section) {
  auto m = menu();
  return section >= 0 && section < static_cast<int>(m.size()) ? static_cast<int>(m[section].size())
                                                              : 0;
}

CellPtr IndividualViewController::cellForRow(ui::TableView& table, ui::IndexPath ip) {
  // Every row uses the same reuse identifier; a fresh cell is made when none is queued.
  auto cell = std::dynamic_pointer_cast<IndividualCell>(
      table.dequeueReusableCell(IndividualCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<IndividualCell>();
  const auto m = menu();
  if (ip.section < static_cast<int>(m.size()) && ip.row < static_cast<int>(m[ip.section].size())) {
    const Entry& e = m[ip.section][ip.row];
    cell->icon->setImageNamed(e.image);
    cell->title1->setText(e.title);
    // A reused cell that was hidden for the QR row is shown again.
    cell->setHidden(e.isQrCode && hidesQrCode());
  }
  return cell;
}

// Zero height collapses the hidden QR row, matching the hidden cell in cellForRow.
double IndividualViewController::heightForRow(ui::TableView&, ui::IndexPath ip) {
  const auto m = menu();
  if (ip.section < static_cast<int>(m.size()) && ip.row < static_cast<int>(m[ip.section].size()) &&
      m[ip.section][ip.row].isQrCode && hidesQrCode()) {
    return 0;
  }
  return 56;
}

// No gap above the first section; 10 points between the later ones.
double IndividualViewController::heightForHeader(ui::TableView&, int section) {
  return section == 0 ? 0 : 10;
}

// The header view only paints the gap in the page's grey; its size comes from heightForHeader.
ui::View::Ptr IndividualViewController::viewForHeader(ui::TableView&, int) {
  auto v = std::make_shared<ui::View>();
  v->setBackgroundColor(color("#f2f2f2"));
  return v;
}

// The action gets this page and the table's cell at the tapped path; sharing uses that cell as the
// anchor of its sheet. The row is deselected afterwards in every case, an out-of-range path
// included.
void IndividualViewController::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  const auto m = menu();
  if (ip.section < static_cast<int>(m.size()) && ip.row < static_cast<int>(m[ip.section].size())) {
    m[ip.section][ip.row].action(*this, table.cellForRow(ip));
  }
  table.deselectRow(ip, true);
}

// Reads the record afresh rather than using loginedUser. An experience account is refused before
// the restricted check, and a restricted account is refused with no message of this method's own.
bool IndividualViewController::allowed() const {
  auto user = LoginedUser::getLoginedUser();
  if (!user) return false;
  if (user->isExpUserBOOL()) return false;  // it shows its own toast
  return !user->isZkUserBOOL();
}

// Does nothing when the page is not inside a navigation controller.
void IndividualViewController::push(const ui::ViewController::Ptr& screen) {
  if (auto nav = navigationController()) nav->push(screen, true);
}

// No screen is pushed when the record has no class ids.
void IndividualViewController::qrcode() {
  if (!allowed()) return;
  auto user = LoginedUser::getLoginedUser();
  if (Validators::isEmpty(user->classId)) return;
  push(classQRCodeScreen(*user));
}

ui::ViewController::Ptr IndividualViewController::classQRCodeScreen(const LoginedUser& user) {
  // An id list that fails to split counts as no ids, so the chooser below is returned with an
  // empty list.
  const auto ids = StringUtils::split(user.classId, ",").value_or(std::vector<std::string>{});
  const auto names = StringUtils::split(user.className, ",").value_or(std::vector<std::string>{});
  // A class past the end of the names gets an empty name.
  auto nameAt = [&names](size_t i) { return i < names.size() ? names[i] : std::string(); };
  // One id opens its QR page directly; any other count, zero included, goes through the chooser.
  if (ids.size() == 1) {
    auto page = std::make_shared<ClassQRCodeView>();
    page->classId = ids[0];
    page->className = nameAt(0);
    return page;
  }
  auto chooser = std::make_shared<ClassListView>();
  // Names are paired by the id's position in the full list, so skipping an empty id does not shift
  // them. Example: ids "30101,,30103" with names "一班" give 30101 with 一班 and 30103 with an empty
  // name.
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i].empty()) continue;
    Clazz c;
    c.classId = ids[i];
    c.className = nameAt(i);
    chooser->classArray.push_back(c);
  }
  return chooser;
}

void IndividualViewController::grxx() {
  if (allowed()) push(std::make_shared<UserInfoController>());
}

void IndividualViewController::qhzh() {
  if (allowed()) push(std::make_shared<ChoiceUserController>());
}

void IndividualViewController::jfcx() {
  if (allowed()) push(std::make_shared<IntegralViewController>());
}

// Not gated by allowed(); the tapped cell is passed on for the share sheet.
void IndividualViewController::khdfx(const std::shared_ptr<ui::TableViewCell>& cell) {
  ShareUtils::shareShareUtils().initShareActionSheet(cell);
}

// Settings opens without the allowed() gate.
void IndividualViewController::setup() { push(std::make_shared<SetupViewController>()); }

}  // namespace ql
