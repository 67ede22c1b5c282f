/*
 * Opens the screen for a module id and builds the tiles of the more-tools grid. `enterModule` is
 * the entry point. It caches the logged-in user and sends the listed partner ids to
 * `enterThirdPart` before any role check. It then drops experience accounts, and non-teachers
 * asking for a composer, and maps each remaining id either to a pushed screen or to
 * `enterClassAlbum`, `enterJsj` or `enterSchedule`. The asynchronous paths capture a shared_ptr to
 * the view and a weak_ptr to the navigation controller, so a reply outlives a dropped dispatcher
 * but never pushes onto a navigation controller that is gone. `isLoading` is raised by
 * `requestTicket` and by the class fetch of `enterClassAlbum`, and it is lowered first thing in
 * their replies; repeat entries are turned away meanwhile.
 */
#include "shell/ModuleView.h"

#include <set>

#include "album/ClassAlbumRootController.h"
#include "album/ClassChooseViewController.h"
#include "contacts/ContactViewController.h"
#include "foundation/ServerReply.h"
#include "foundation/SimpleTask.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "messages/boxes/ExamScoreViewController.h"
#include "messages/boxes/TeacherSay4Parent.h"
#include "messages/boxes/TeacherSayPage.h"
#include "messages/compose/AchievementMsgViewController.h"
#include "messages/compose/MessageEditViewController.h"
#include "messages/compose/SendBlessMsgView.h"
#include "messages/compose/SendHomeworkController.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/http/HttpTransport.h"
#include "platform/log/Log.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/ui/Gesture.h"
#include "portal/PortalTicket.h"
#include "store/LoginedUser.h"
#include "subscription/FeeServiceUserViewController.h"
#include "timetable/CourseTableViewController.h"
#include "timetable/ScheduleRecordViewController.h"

namespace ql {
namespace {

// A message editor with the given type and messageType. For example, id 101004 calls composer(1,
// 11), and the more-tools test reads messageType 11 back from the pushed screen.
std::shared_ptr<MessageEditViewController> composer(int type, int messageType) {
  auto c = std::make_shared<MessageEditViewController>();
  c->type = type;
  c->messageType = messageType;
  return c;
}

// The classes of a "classList" reply.
std::vector<Clazz> classesOf(const Json& reply) {
  // A missing classList falls back to an empty array, and a non-array value is swapped for a fresh
  // empty one in the loop. Either way the result is an empty vector rather than an error.
  std::vector<Clazz> out;
  const Json& list = reply.value("classList", Json::array());
  for (const auto& e : list.is_array() ? list : Json::array()) {
    Clazz c;
    c.classId = StringUtils::memberText(e, "classId");
    c.className = StringUtils::memberText(e, "className");
    out.push_back(c);
  }
  return out;
}

}  // namespace

// No module means no tile, so callers get null and must check before adding it.
ModuleView::Ptr ModuleView::initModuleView(ui::Rect frame, const Module* module, bool checked) {
  if (!module) return nullptr;
  // Positions derive from the tile width. For w = 120 the 40-point icon sits at x 40, and the
  // 15-point check mark sits at x 70, y 10, over the icon's top-right corner.
  const double w = frame.width();
  auto tile = std::make_shared<ModuleView>(frame);
  tile->isChecked = checked;
  tile->iconView = std::make_shared<ui::ImageView>(ui::Rect{(w - 40) / 2, 15, 40, 40});
  tile->iconView->setImageNamed(module->moduleId);
  tile->addSubview(tile->iconView);
  tile->nameLabel = std::make_shared<ui::Label>(ui::Rect{0, 60, w, 12});
  tile->nameLabel->setText(module->name);
  tile->nameLabel->alignment = ui::TextAlignment::Center;
  tile->nameLabel->font = ui::Font::system(12);
  tile->addSubview(tile->nameLabel);
  tile->checkImg = std::make_shared<ui::ImageView>(ui::Rect{(w - 40) / 2 + 30, 10, 15, 15});
  tile->checkImg->setImageNamed("school_icon_pressed");
  // The mark's visibility mirrors `isChecked` here and in `moduleClick`; the two must be changed
  // together.
  tile->checkImg->setHidden(!checked);
  tile->addSubview(tile->checkImg);
  return tile;
}

void ModuleView::moduleClick() {
  // Flips the flag and the mark in step, then pops the tile with no completion callback.
  isChecked = !isChecked;
  checkImg->setHidden(!isChecked);
  PopUtils::sharePopUtils().addPopAnimation1(std::static_pointer_cast<ui::View>(shared_from_this()),
                                             nullptr);
}

void ModuleView::enterModule(const std::shared_ptr<ui::NavigationController>& nav,
                             const std::string& moduleId) {
  // Refreshed on every call, before the guards, so the helpers reached from here see this call's
  // user. When a helper is called directly it falls back to `getLoginedUser` itself.
  loginedUser_ = LoginedUser::getLoginedUser();
  if (moduleId.empty() || !nav) return;
  static const std::set<std::string> partners = {"104004", "105001", "106000", "106001",
                                                 "106002", "106003", "106004", "106007"};
  // Partner ids skip the user, experience and teacher checks entirely. The partner test opens one
  // with `isExpUser` set to "true".
  if (partners.count(moduleId)) return enterThirdPart(nav, moduleId);
  auto user = loginedUser_;
  // With no user, or with an experience account, nothing opens and nothing is shown.
  if (!user || user->isExpUserBOOL()) return;
  const bool teacher = user->isTeacher();
  static const std::set<std::string> composers = {"101001", "101002", "101003", "101004", "101005"};
  // 101003 is also in this set, so it too stays shut for a parent even though its branch below
  // does not test the role.
  if (composers.count(moduleId) && !teacher) {
    // Only teachers write school-home messages; the lists never offer these to others.
    QL_LOGI("module {} is for teachers", moduleId);
    return;
  }
  ui::ViewController::Ptr screen;
  if (moduleId == "105007") {
    auto contacts = std::make_shared<ContactViewController>();
    contacts->showType = 4;
    screen = contacts;
  } else if (moduleId == "105008") {
    return enterClassAlbum(nav);
  } else if (moduleId == "105910") {
    return enterJsj(nav);
  } else if (moduleId == "101003") {
    screen = std::make_shared<AchievementMsgViewController>();
  } else if (moduleId == "104006") {
    // The explicit Ptr gives both arms of the conditional a common type. The role picks the
    // teacher page or the parent page.
    screen = teacher ? ui::ViewController::Ptr(std::make_shared<TeacherSayPage>())
                     : std::make_shared<TeacherSay4Parent>();
  } else if (moduleId == "101002") {
    screen = std::make_shared<SendHomeworkController>();
  } else if (moduleId == "101001") {
    screen = composer(2, 0);
  } else if (moduleId == "101005") {
    screen = composer(1, 12);
  } else if (moduleId == "101004") {
    screen = composer(1, 11);
  } else if (moduleId == "101010") {
    return enterSchedule(nav);
  } else if (moduleId == "102008") {
    screen = std::make_shared<ScheduleRecordViewController>();
  } else if (moduleId == "102007") {
    screen = std::make_shared<ExamScoreViewController>();
  } else if (moduleId == "102009") {
    screen = std::make_shared<FeeServiceUserViewController>();
  } else {
    // Any id not handled above logs and opens nothing; the dispatcher test uses "999999" and the
    // empty id for this.
    QL_LOGI("module {} opens nothing here", moduleId);
    return;
  }
  nav->push(screen, true);
}

void ModuleView::enterJsj(const std::shared_ptr<ui::NavigationController>& nav) {
  // A ticket or class fetch already under way on this view turns the entry away.
  if (isLoading) return;
  auto user = loginedUser_ ? loginedUser_ : LoginedUser::getLoginedUser();
  // With no user it returns before `requestTicket` raises `isLoading`, so the view is not left
  // busy.
  if (!user) return;
  if (!user->isTeacher()) {
    auto board = std::make_shared<SendBlessMsgView>();
    // A parent's board is keyed by the class id, or by the empty string when none is stored.
    board->groupId = user->classId.value_or("");
    return nav->push(board, true);
  }
  const std::string portal = platform::Config::shared().string(platform::Config::kPortal);
  const std::string accountId = user->accountId.value_or("");
  std::weak_ptr<ui::NavigationController> weakNav = nav;
  // The portal and account id are copied into the callback because it runs after this call has
  // returned.
  requestTicket(*user, [weakNav, portal, accountId](const std::string& ticket) {
    // The page reads its token first.
    const std::string page = PortalTicket::withTicket(portal + "/activityAreaMsg.htm", ticket) +
                             "&accountId=" + platform::percentEncode(accountId);
    if (auto n = weakNav.lock()) TavuAppUtils::pushBrowserController(n, page, "教师节活动专区");
  });
}

void ModuleView::requestTicket(const LoginedUser& user,
                               std::function<void(const std::string&)> withTicket) {
  // Raised before the request and lowered in the reply on success and failure alike, so a refusal
  // never leaves the view stuck.
  isLoading = true;
  auto keep = std::static_pointer_cast<ModuleView>(shared_from_this());  // alive until the reply
  PortalTicket::requestTicketReply(
      user, [keep, withTicket = std::move(withTicket)](std::optional<std::string> ticket,
                                                       const std::optional<Json>& reply) {
        keep->isLoading = false;
        // With no ticket, `withTicket` is never called. The toast shows the reply's message when
        // there is one; for example, {"result":0,"message":"票据失败"} toasts "票据失败". Otherwise it
        // shows `kTicketFailedText`.
        if (!ticket) return Toast::makeText(ServerReply::messageOr(reply, kTicketFailedText));
        withTicket(*ticket);
      });
}

void ModuleView::enterClassAlbum(const std::shared_ptr<ui::NavigationController>& nav) {
  if (isLoading) return;
  auto user = loginedUser_ ? loginedUser_ : LoginedUser::getLoginedUser();
  if (!user) return;
  // Both builders capture nothing, so they copy freely into the reply callback below.
  auto album = [](const std::string& id, const std::string& name) {
    auto a = std::make_shared<ClassAlbumRootController>();
    a->classId = id;
    a->className = name;
    return a;
  };
  auto chooser = [](std::vector<Clazz> classes) {
    auto c = std::make_shared<ClassChooseViewController>();
    c->classArray = std::move(classes);
    return c;
  };
  // A parent needs no fetch: the album opens on the user's own stored class id and name, empty
  // when unset.
  if (!user->isTeacher()) {
    return nav->push(album(user->classId.value_or(""), user->className.value_or("")), true);
  }
  // A stored list, even one with a single class, goes straight to the chooser without a request.
  if (!user->chargeClass.empty()) return nav->push(chooser(user->chargeClass), true);
  isLoading = true;
  std::weak_ptr<ui::NavigationController> weakNav = nav;
  auto keep = std::static_pointer_cast<ModuleView>(shared_from_this());  // alive until the reply
  std::make_shared<SimpleTask>()->getChargeClasses(
      [keep, weakNav, user, album, chooser](bool ok, std::optional<Json> reply) {
        keep->isLoading = false;
        auto n = weakNav.lock();
        // On failure it toasts and pushes nothing. `isLoading` was already cleared above, so a
        // retry can go through.
        if (!ServerReply::acceptedAsText(ok, reply)) {
          Toast::makeText(kClassesFailedText);
          return;
        }
        auto classes = classesOf(*reply);
        // If the navigation controller is gone, nothing is pushed and the fetched classes are not
        // kept.
        if (!n) return;
        // Exactly one class opens its album directly and is not stored. Zero classes fall through
        // to an empty chooser; the album test checks that 0, 0 and 2 classes are kept for one,
        // none and two.
        if (classes.size() == 1) {
          return n->push(album(classes[0].classId.value_or(""), classes[0].className.value_or("")),
                         true);
        }
        user->chargeClass = classes;
        // The same user object is set again, so the next entry finds `chargeClass` non-empty and
        // skips the fetch.
        LoginedUser::setLoginedUser(user);  // memory only
        n->push(chooser(classes), true);
      });
}

void ModuleView::enterThirdPart(const std::shared_ptr<ui::NavigationController>& nav,
                                const std::string& moduleId) {
  // Shares the busy guard with the other entries, though only the ticketed paths below raise it.
  if (isLoading) return;
  const auto& config = platform::Config::shared();
  // A missing `partnerModules`, a non-object value or an unknown id all leave `entry` without
  // fields, so every field read gives "".
  const Json partners = config.value("partnerModules").value_or(Json::object());
  const Json entry = partners.is_object() ? partners.value(moduleId, Json::object()) : Json();
  auto field = [&entry](const char* key) {
    return entry.is_object() ? StringUtils::memberText(entry, key).value_or("") : std::string();
  };
  const std::string name = field("name");
  std::string page = field("url");
  // The last non-empty source wins. `resourcePath` overrides `portalPath`, which overrides `url`.
  // For example, `portalPath` "/partnerService.htm" yields the portal address plus that path.
  if (!field("portalPath").empty())
    page = config.string(platform::Config::kPortal) + field("portalPath");
  if (!field("resourcePath").empty()) {
    page = config.string(platform::Config::kResourceHost) + field("resourcePath");
  }
  const std::string app = field("appScheme");
  // An entry with only a name, such as 106007 in the test, logs and returns before any ticket is
  // asked for.
  if (page.empty() && app.empty()) {
    QL_LOGI("partner module {} has no address configured", moduleId);
    return;
  }
  auto user = loginedUser_ ? loginedUser_ : LoginedUser::getLoginedUser();
  std::weak_ptr<ui::NavigationController> weakNav = nav;
  // The analytics event for the module id is recorded before the push, even if the navigation
  // controller is gone by then.
  auto openPage = [weakNav, moduleId, name](const std::string& address) {
    platform::Analytics::shared().event(moduleId);
    if (auto n = weakNav.lock()) TavuAppUtils::pushBrowserController(n, address, name);
  };
  // The partner-service page and the picture take no ticket.
  if (moduleId == "104004" || moduleId == "106004") return openPage(page);
  // Every path below asks for a ticket, which needs a user. Without one the fallback text is
  // toasted.
  if (!user) {
    Toast::makeText(kTicketFailedText);  // nothing can be signed
    return;
  }
  const std::string appLink = app + "://" + field("appPath");
  const std::string download = field("downloadSite");
  requestTicket(*user, [openPage, page, app, appLink, download](const std::string& ticket) {
    // Without an app scheme, the configured page opens in the browser with the ticket appended.
    if (app.empty()) return openPage(PortalTicket::appendTicket(page, ticket));
    // The partner app when the system opens it, else its download site in the browser.
    auto& application = platform::Application::shared();
    // When the system refuses the ticketed app link, the download site goes to the system as well,
    // not to the in-app browser.
    if (!application.openURL(PortalTicket::appendTicket(appLink, ticket))) {
      application.openURL(download);
    }
  });
}

void ModuleView::enterSchedule(const std::shared_ptr<ui::NavigationController>& nav) {
  // Neither reads nor raises `isLoading`. With no user, `isTeacher` is false and a timetable with
  // no classes is pushed at once.
  auto user = LoginedUser::getLoginedUser();
  auto timetable = std::make_shared<CourseTableViewController>();
  timetable->isTeacher = user && user->isTeacher();
  if (!timetable->isTeacher) return nav->push(timetable, true);
  // Stored classes are copied into the timetable, and no request is made.
  if (!user->chargeClass.empty()) {
    timetable->classArray = user->chargeClass;
    return nav->push(timetable, true);
  }
  std::weak_ptr<ui::NavigationController> weakNav = nav;
  auto keep = std::static_pointer_cast<ModuleView>(shared_from_this());  // alive until the reply
  // The fetched classes go to this timetable only. The user's `chargeClass` stays empty, as the
  // timetable test checks.
  std::make_shared<SimpleTask>()->getChargeClasses(
      [keep, weakNav, timetable](bool ok, std::optional<Json> reply) {
        if (ServerReply::acceptedAsText(ok, reply)) {
          timetable->classArray = classesOf(*reply);
        } else {
          // On failure the toast is shown, but the timetable is still pushed, with an empty class
          // list.
          Toast::makeText(kClassesFailedText);
        }
        if (auto n = weakNav.lock()) n->push(timetable, true);
      });
}

}  // namespace ql
