// What a tap on a tool tile opens, per role: the visitor's login, the rights checks, one table per
// role from module id to screen, the timetable and the album with the teacher's charge classes,
// the points mall with a ticket, the photo question search and the type-an-address page; and the
// daily partner chance recorded at each appearance.
#include "account/LoginViewController.h"
#include "album/ClassAlbumRootController.h"
#include "album/ClassChooseViewController.h"
#include "chat/ChatMsgViewController.h"
#include "contacts/ContactViewController.h"
#include "foundation/DateUtils.h"
#include "foundation/ServerReply.h"
#include "foundation/SimpleTask.h"
#include "foundation/StatisticsTask.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "messages/boxes/ExamScoreViewController.h"
#include "messages/boxes/TeacherSay4Parent.h"
#include "messages/boxes/TeacherSayPage.h"
#include "messages/compose/MessageEditViewController.h"
#include "messages/compose/SendHomeworkController.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/ui/NavigationController.h"
#include "portal/PortalTicket.h"
#include "portal/SchoolViewControllerV2.h"
#include "store/LoginedUser.h"
#include "store/ZelDao.h"
#include "subscription/FeeServiceUserViewController.h"
#include "timetable/CourseTableViewController.h"
#include "timetable/ScheduleRecordViewController.h"
#include "web/DudOzUtils.h"
#include "web/TestBrowser.h"

namespace ql {
namespace {

constexpr const char* kLoadingTitle = "加载中...";
constexpr const char* kPointsMallPath = "/jfmall/index.htm";

using Page = SchoolViewControllerV2;

std::shared_ptr<MessageEditViewController> composer(int type, int messageType) {
  auto c = std::make_shared<MessageEditViewController>();
  c->type = type;
  c->messageType = messageType;
  return c;
}

void push(Page& page, const ui::ViewController::Ptr& screen) {
  if (auto nav = page.navigationController()) nav->push(screen, true);
}

void pageView(const char* moduleId) { StatisticsTask::defaultStatTask()->pageviewStat(moduleId); }

// The classes of an accepted charge-class reply, in reply order.
std::vector<Clazz> chargeClassesOf(const Json& reply) {
  std::vector<Clazz> out;
  auto list = reply.find("objectList");
  if (list == reply.end() || !list->is_array()) return out;
  for (const auto& e : *list) {
    if (!e.is_object()) continue;
    Clazz c;
    c.classId = StringUtils::memberText(e, "classId");
    c.className = StringUtils::memberText(e, "className");
    out.push_back(std::move(c));
  }
  return out;
}

std::shared_ptr<ClassAlbumRootController> album(const Clazz& clazz) {
  auto a = std::make_shared<ClassAlbumRootController>();
  a->classId = clazz.classId.value_or("");
  a->className = clazz.className.value_or("");
  return a;
}

std::shared_ptr<ClassChooseViewController> chooser(std::vector<Clazz> classes) {
  auto c = std::make_shared<ClassChooseViewController>();
  c->classArray = std::move(classes);
  return c;
}

// Every tap: dropped while another action is under way; else the tile's icon pops, and the
// action runs once the pop has ended and the busy flag is down again.
void tap(Page& page, const std::shared_ptr<ui::Control>& tile,
         std::function<void(Page&, int)> act) {
  if (page.isLoading || !tile) return;
  page.isLoading = true;
  const int moduleId = tile->tag();
  const ui::View::Ptr icon = tile->subviews().empty() ? tile : tile->subviews().front();
  std::weak_ptr<Page> weak = page.self<Page>();
  PopUtils::sharePopUtils().addPopAnimation1(icon, [weak, moduleId, act](auto&, bool) {
    auto self = weak.lock();
    if (!self) return;
    self->isLoading = false;
    act(*self, moduleId);
  });
}

// Nobody logged in: the login screen; a trial account or one without a subscription: a toast over
// the key window. True when the tap may go on.
bool rightsAllow(Page& page) {
  auto user = page.user();
  if (!LoginedUser::isLogined() || !user) {
    push(page, std::make_shared<LoginViewController>());
    return false;
  }
  if (user->isZkUserBOOL()) {
    Toast::makeText(Page::kNotFormalText, ToastPositionMiddle);
    return false;
  }
  if (user->isOpenUser()) {
    Toast::makeText(Page::kSubscribersOnlyText, ToastPositionMiddle);
    return false;
  }
  return true;
}

// The ids both roles open the same way; false for an id that is not among them.
bool openShared(Page& page, int moduleId) {
  switch (moduleId) {
    case 104003:
      push(page, std::make_shared<ChatMsgViewController>());
      pageView("104003");
      return true;
    case 104008:
      push(page, std::make_shared<ContactViewController>());
      pageView("104008");
      return true;
    case 105007: {
      auto invitation = std::make_shared<ContactViewController>();
      invitation->showType = 4;
      push(page, invitation);
      return true;
    }
    case 105008:
      pageView("105008");
      page.enterClassAlbum();
      return true;
    case 106011:
      page.clickPzdy();
      return true;
    default:
      return false;
  }
}

void openForTeacher(Page& page, int moduleId) {
  if (moduleId == 109999) return page.clickLLQ();
  if (!rightsAllow(page) || openShared(page, moduleId)) return;
  switch (moduleId) {
    case 101001:
      return push(page, composer(2, 0));
    case 101002:
      return push(page, std::make_shared<SendHomeworkController>());
    case 101004:
      return push(page, composer(1, 11));
    case 101005:
      return push(page, composer(1, 12));
    case 101010:
      pageView("101010");
      return page.enterSchedule(page.navigationController());
    case 104006:
      push(page, std::make_shared<TeacherSayPage>());
      return pageView("104006");
    case 106012:
      return page.clickJfsc();
    default:
      QL_LOGI("module {} opens nothing for a teacher", moduleId);
  }
}

void openForFamily(Page& page, int moduleId) {
  if (!rightsAllow(page) || openShared(page, moduleId)) return;
  switch (moduleId) {
    case 101010: {
      pageView("101010");
      auto timetable = std::make_shared<CourseTableViewController>();
      timetable->isTeacher = page.user() && page.user()->isTeacher();
      return push(page, timetable);
    }
    case 102007:
      return push(page, std::make_shared<ExamScoreViewController>());
    case 102008:
      return push(page, std::make_shared<ScheduleRecordViewController>());
    case 102009:
      return push(page, std::make_shared<FeeServiceUserViewController>());
    case 104006:
      push(page, std::make_shared<TeacherSay4Parent>());
      return pageView("104006");
    case 109999:
      return page.clickLLQ();
    default:
      QL_LOGI("module {} opens nothing for a parent or student", moduleId);
  }
}

}  // namespace

void SchoolViewControllerV2::moduleClickNotlogined(const std::shared_ptr<ui::Control>& tile) {
  tap(*this, tile, [](Page& page, int) { push(page, std::make_shared<LoginViewController>()); });
}

void SchoolViewControllerV2::moduleClickTools(const std::shared_ptr<ui::Control>& tile) {
  tap(*this, tile, openForTeacher);
}

void SchoolViewControllerV2::moduleClickTools4(const std::shared_ptr<ui::Control>& tile) {
  tap(*this, tile, openForFamily);
}

void SchoolViewControllerV2::enterSchedule(const std::shared_ptr<ui::NavigationController>& nav) {
  auto timetable = std::make_shared<CourseTableViewController>();
  timetable->isTeacher = user_ && user_->isTeacher();
  if (!timetable->isTeacher || !user_->chargeClass.empty()) {
    if (timetable->isTeacher) timetable->classArray = user_->chargeClass;
    isLoading = false;
    if (nav) nav->push(timetable, true);
    return;
  }
  // Busy until the timetable opens: a tap meanwhile would open a second one.
  isLoading = true;
  std::weak_ptr<Page> weak = self<Page>();
  std::weak_ptr<ui::NavigationController> weakNav = nav;
  std::make_shared<SimpleTask>()->getChargeClasses(
      [weak, weakNav, timetable](bool ok, std::optional<Json> reply) {
        auto page = weak.lock();
        if (!page) return;
        if (ServerReply::acceptedAsText(ok, reply)) {
          // The list stays with this timetable: the user record does not keep it.
          timetable->classArray = chargeClassesOf(*reply);
        } else {
          Toast::makeText(kClassesFailedText);
        }
        page->isLoading = false;
        if (auto n = weakNav.lock()) n->push(timetable, true);
      });
}

void SchoolViewControllerV2::enterClassAlbum() {
  if (!user_) return;
  if (!user_->isTeacher()) {
    isLoading = false;
    const Clazz own{std::nullopt, user_->classId, user_->className, std::nullopt};
    if (!own.classId.value_or("").empty()) push(*this, album(own));
    return;
  }
  if (!user_->chargeClass.empty()) return push(*this, chooser(user_->chargeClass));
  // Busy until the album or the chooser opens, or the request fails.
  isLoading = true;
  std::weak_ptr<Page> weak = self<Page>();
  auto user = user_;
  std::make_shared<SimpleTask>()->getChargeClasses(
      [weak, user](bool ok, std::optional<Json> reply) {
        auto page = weak.lock();
        if (!page) return;
        page->isLoading = false;
        if (!ServerReply::acceptedAsText(ok, reply)) {
          Toast::makeText(kClassesFailedText);
          return;
        }
        auto classes = chargeClassesOf(*reply);
        if (classes.size() == 1) return push(*page, album(classes.front()));
        push(*page, chooser(classes));
        // Kept in memory for the next tap; the record file is not written.
        user->chargeClass = std::move(classes);
        LoginedUser::setLoginedUser(user);
      });
}

void SchoolViewControllerV2::clickPzdy() {
  if (isLoading) return;
  isLoading = true;
  std::weak_ptr<Page> weak = self<Page>();
  DudOzUtils::clickPzst(self<Page>(), [weak](bool, std::optional<Json>) {
    if (auto page = weak.lock()) page->isLoading = false;
  });
}

void SchoolViewControllerV2::clickLLQ() {
  // The page opens whatever address is typed, and the teacher's way to it comes before any login
  // or rights check: only a deployment that asks for it gets it.
  if (!platform::Config::shared().boolean(kTypeAddressPageKey, false)) {
    QL_LOGI("the type-an-address page is switched off");
    return;
  }
  push(*this, std::make_shared<TestBrowser>());
}

void SchoolViewControllerV2::withTicket(
    std::function<void(SchoolViewControllerV2& page, const std::string& ticket)> open) {
  isLoading = true;
  std::weak_ptr<Page> weak = self<Page>();
  std::make_shared<SimpleTask>()->createTicket([weak, open](bool ok, std::optional<Json> reply) {
    auto page = weak.lock();
    if (!page) return;
    page->isLoading = false;
    auto ticket = PortalTicket::ticketOf(ok, reply, PortalTicket::ResultTest::Text);
    if (!ticket) {
      Toast::makeText(page->view(), kTicketFailedText, ToastDurationLong);
      return;
    }
    open(*page, *ticket);
  });
}

void SchoolViewControllerV2::clickJfsc() {
  if (isLoading) return;
  withTicket([](Page& page, const std::string& ticket) {
    // The mall's address is the client's own, on the configured portal.
    const std::string mall =
        platform::Config::shared().string(platform::Config::kPortal) + kPointsMallPath;
    TavuAppUtils::pushBrowserController(page.navigationController(),
                                        PortalTicket::withTicket(mall, ticket), kLoadingTitle);
  });
}

void SchoolViewControllerV2::addChance() {
  const auto userId = user_ ? user_->userId : std::nullopt;
  const auto today = DateUtils::getNowDate();
  if (ZelDao::findByCreationTime(userId, today).uuid) return;
  ZelItem item;
  item.userId = userId;
  item.type = 1;
  item.creationTime = today;
  item.uuid = TavuAppUtils::getUUID();
  // Sends nothing without a stored user; stores the record only when the partner accepts it.
  std::make_shared<SimpleTask>()->addZelChance(item);
}

}  // namespace ql
