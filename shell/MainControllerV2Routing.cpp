// The main frame's routing of the shell's open-app notification: tapped pushes by their push type
// or campaign address, opened links by their "module", the ticket browser and the spring greeting.
#include <set>

#include "chat/ChatMsgViewController.h"
#include "contacts/ContactViewController.h"
#include "foundation/DateUtils.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "foundation/Utf16.h"
#include "foundation/Validators.h"
#include "messages/boxes/TeacherSay4Parent.h"
#include "messages/boxes/TeacherSayPage.h"
#include "msgclient/ChatMng.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "portal/ActivitysViewController.h"
#include "portal/ColumnListViewController.h"
#include "portal/HotPostViewController.h"
#include "portal/PortalTicket.h"
#include "shell/MainControllerV2.h"
#include "store/LoginedUser.h"
#include "web/DudOzUtils.h"
#include "web/EntryEditViewController.h"
#include "web/ShareController.h"
#include "web/ShareUtils.h"

namespace ql {
namespace {

// A string member of the payload, or the empty text when memberText finds none, so callers can
// compare it without checking that the key exists.
std::string text(const Json& payload, const char* key) {
  return StringUtils::memberText(payload, key).value_or("");
}

// A link value decoded, or the empty text when it cannot be (it then counts as absent).
std::string decoded(const Json& payload, const char* key) {
  return MainControllerV2::percentDecode(text(payload, key)).value_or("");
}

// Every "<br>" made a line break.
std::string lineBreaks(const std::string& text) {
  std::string out;
  size_t from = 0;
  // Scans left to right without overlap, so "a<br>b<br>" gives "a\nb\n": from moves past the four
  // characters of each tag, and the tail after the last tag is appended once the loop ends.
  for (size_t at = text.find("<br>"); at != std::string::npos; at = text.find("<br>", from)) {
    out.append(text, from, at - from);
    out += '\n';
    from = at + 4;
  }
  out.append(text, from, std::string::npos);
  return out;
}

// The value of one hex digit in either case, or -1 for any other character, which percentDecode
// then treats as an invalid escape.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Copies every byte except "%" as it is, so "+" stays "+". Each "%" must be followed by two hex
// digits that form one byte, so "%E5%A5%BD" gives the three bytes of "好". The bytes are checked as
// UTF-8 only after they are all joined, because one character can span several escapes.
std::optional<std::string> MainControllerV2::percentDecode(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      out += value[i];
      continue;
    }
    // Fewer than two characters after the "%" fails the whole value rather than keeping the "%":
    // for "%4", i + 2 is 2, which reaches the size 2.
    if (i + 2 >= value.size()) return std::nullopt;
    const int hi = hexValue(value[i + 1]), lo = hexValue(value[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    // Skips the two digits just consumed; the loop's ++i then moves past the last of them.
    i += 2;
  }
  // Escapes that are each well formed can still join into bytes that are not UTF-8, and such a
  // value counts as undecodable.
  if (!Utf16::isValidUtf8(out)) return std::nullopt;
  return out;
}

// The notification's object must hold a Json object; any other payload is dropped. Pushes are
// routed only while someone is logged in, while links are routed for visitors too and sort out
// visitors themselves.
void MainControllerV2::onReceiveOpenAppNotification(const platform::Notification& notification) {
  const Json* payload = std::any_cast<Json>(&notification.object);
  if (!payload || !payload->is_object()) return;
  const std::string openType = text(*payload, "openType");
  if (LoginedUser::isLogined() && openType == "push") {
    handlePushViewController(*payload);
  } else if (openType == "openUrl") {
    openAppFromThirdPart(*payload);
  }
}

// Needs both the frame's navigation controller and a logged-in user. A payload with "pushType" is
// routed by that alone and never falls through to the "地址" campaign handling.
void MainControllerV2::handlePushViewController(const Json& payload) {
  auto nav = navigationController();
  auto user = LoginedUser::getLoginedUser();
  if (!nav || !user) return;
  if (auto pushType = StringUtils::memberText(payload, "pushType")) {
    static const std::set<std::string> kMessageKinds{"MESSAGE", "NOTICE", "HOMEWORK", "COMMENT",
                                                     "EXAM_SCORE"};
    // A user who is not a teacher gets the message box for any of the five kinds; a teacher gets a
    // page only for "MESSAGE", and the other kinds open nothing.
    if (!user->isTeacher() && kMessageKinds.count(*pushType)) {
      nav->push(std::make_shared<TeacherSay4Parent>(), true);
    } else if (user->isTeacher() && *pushType == "MESSAGE") {
      nav->push(std::make_shared<TeacherSayPage>(), true);
    }
    // Checked apart from the role branches and absent from kMessageKinds, so "WECHAT" opens the
    // chat screen for teachers and non-teachers alike, and nothing is pushed twice.
    if (*pushType == "WECHAT") nav->push(std::make_shared<ChatMsgViewController>(), true);
    return;
  }
  auto address = StringUtils::memberText(payload, "地址");
  if (!address) return;
  const std::string title = text(payload, "标题");
  // Marker words are matched exactly, and an unknown word opens nothing.
  if (*address == "流量营销") {
    // The traffic page is built on the configured portal base and goes through browserHttpUrl like
    // any other address, so it can get a ticket.
    browserHttpUrl(
        user, platform::Config::shared().string(platform::Config::kPortal) + "/app/traffic.htm",
        "福利季");
  } else if (TavuAppUtils::hasHttpPrefix(address)) {
    // An http address without a "标题" opens nothing rather than a browser with an empty title.
    if (!title.empty()) browserHttpUrl(user, *address, title);
  } else if (*address == "流量大派送") {
    nav->push(std::make_shared<ActivitysViewController>(), true);
  } else if (*address == "精彩活动") {
    nav->push(std::make_shared<ColumnListViewController>(), true);
  }
}

// Every path returns true, handled or not. The camera and DudOz modules act before any login
// check; every other module depends on who is logged in.
bool MainControllerV2::openAppFromThirdPart(const Json& payload) {
  auto user = LoginedUser::getLoginedUser();
  auto nav = navigationController();
  const std::string module = text(payload, "module");
  if (module == "DudOz") {
    // The first tab's controller is the host DudOz acts on, or null when the frame has no tabs; a
    // type other than "DG" or "TY" does nothing.
    auto home = viewControllers().empty() ? nullptr : viewControllers()[0];
    const std::string type = text(payload, "type");
    if (type == "DG") {
      DudOzUtils::dgDudOz(home, {});
    } else if (type == "TY") {
      DudOzUtils::clickPzst(home, {});
    }
    return true;
  }
  if (module == "camera") {
    callCamera();
    return true;
  }
  // A stored user without auto-login counts as a visitor, just as having no user at all does.
  const bool visitor = !user || !user->isAutoLogin();
  if (module == "epEntry") {
    const auto userId = StringUtils::memberText(payload, "userId");
    // An absent or empty "userId" is checked before the visitor test, so such a link does nothing
    // even for a visitor.
    if (Validators::isEmpty(userId)) return true;
    // A link acts only for the user it names: a visitor logs in first, another user's link opens
    // nothing.
    if (visitor) {
      showLoginScreen();
      return true;
    }
    // The link's "userId" is an account id; either of the record's ids names the same user.
    if (user->accountId != userId && user->userId != userId) {
      QL_LOGI("activity-work link for another user ignored");
      return true;
    }
    auto editor = std::make_shared<EntryEditViewController>();
    editor->userId = *userId;
    editor->types = text(payload, "canUseType");
    // The work's details are copied only when the link carries a "uuid"; without one the editor
    // gets just the user id and the usable types.
    if (Validators::isNotEmpty(StringUtils::memberText(payload, "uuid"))) {
      editor->type = static_cast<int>(StringUtils::toInteger(payload.value("type", Json())));
      editor->httpPre = text(payload, "httpPre");
      editor->imageCount =
          static_cast<int>(StringUtils::toInteger(payload.value("imgNum", Json())));
      editor->videoCount =
          static_cast<int>(StringUtils::toInteger(payload.value("videoNum", Json())));
      // Decoded first so that both escaped and literal "<br>" tags become line breaks; a content
      // that cannot be decoded leaves the editor's content empty.
      editor->content = lineBreaks(decoded(payload, "content"));
      editor->group = static_cast<int>(StringUtils::toInteger(payload.value("group", Json())));
      editor->uuid = text(payload, "uuid");
    }
    // Pushed without animation, unlike the screens opened for tapped pushes.
    if (nav) nav->push(editor, false);
    return true;
  }
  // Of the remaining modules a visitor may only share; any other module, known or not, brings up
  // the login screen.
  if (visitor) {
    if (module == "share") {
      callShareWindow(payload);
    } else {
      showLoginScreen();
    }
    return true;
  }
  if (module == "hotPost") {
    if (nav) nav->push(std::make_shared<HotPostViewController>(), false);
  } else if (module == "circle") {
    // Straight to the tab: titles, button and the current index stay as they were.
    setSelectedIndex(2);
  } else if (module == "activityWinner") {
    auto card = std::make_shared<ShareController>();
    // The content is passed exactly as the link gave it, still percent-encoded.
    card->content = text(payload, "content");
    if (nav) nav->push(card, false);
  } else if (module == "share") {
    callShareWindow(payload);
  } else if (module == "renrenShare") {
    callRenRenShare();
  } else if (module == "wechat") {
    callWeixinMessage(payload, user);
  }
  return true;
}

// The camera is started only by posting; whoever observes kCameraNotification does the work.
void MainControllerV2::callCamera() { TavuAppUtils::postNotificationName(kCameraNotification); }

bool MainControllerV2::redPacketOpen() {
  static constexpr const char* kFormat = "yyyy-MM-dd HH:mm:ss.SSS";
  // The bounds are read as UTC and compared with the clock shifted by the zone's offset, which
  // together make the window one of local time.
  const auto start = DateUtils::string2DateUTC("2016-02-01 00:00:00.000", kFormat);
  const auto end = DateUtils::string2DateUTC("2016-02-08 23:59:59.999", kFormat);
  const auto now = DateUtils::getNowDate();
  // Both bounds count as inside: the check fails only strictly before the start or strictly after
  // the end, and a bound that fails to parse is not checked at all.
  if (start && DateUtils::before(now, *start)) {
    Toast::makeText(std::string("活动还未开始"));
    return false;
  }
  if (end && DateUtils::before(*end, now)) {
    Toast::makeText(std::string("活动已经结束"));
    return false;
  }
  return true;
}

void MainControllerV2::callWeixinMessage(const Json& payload,
                                         const std::shared_ptr<LoginedUser>& user) {
  if (!redPacketOpen()) return;
  // Checks the raw content, so an absent greeting gets the same toast as a user without classes.
  if (text(payload, "content").empty() || !user || Validators::isEmpty(user->classId)) {
    Toast::makeText(std::string("用户未登录或者无关联班级"));
    return;
  }
  const std::string greeting = decoded(payload, "content");
  // The length counts UTF-16 units, so at most 25 pass and a character outside the BMP costs two:
  // 24 letters and one emoji make 26 and are refused.
  if (Utf16::length(greeting) >= 26) {
    Toast::makeText(std::string("祝福语不能超过25字"));
    return;
  }
  const std::string classIds = user->classId.value_or("");
  // Only the first class id is targeted: "C7,C8" gives "C7", and a list without a comma is taken
  // whole because substr(0, npos) keeps everything.
  const std::string target = classIds.substr(0, classIds.find(','));
  // A greeting that failed to decode, or a class list that starts with a comma, ends here without
  // a toast.
  if (greeting.empty() || target.empty()) return;
  confirmGreeting(greeting, target, user);
}

void MainControllerV2::confirmGreeting(const std::string& greeting, const std::string& target,
                                       const std::shared_ptr<LoginedUser>& user) {
  // A link must not post into the class group unseen: the user reads the text and sends it.
  auto alert = ui::AlertView::make("发送祝福", greeting, nullptr, std::string(kCancelSendText),
                                   {kConfirmSendText});
  // Captured by value together with the text, the target and the user, so the callback needs
  // nothing from the frame and keeps the user alive until it runs.
  const int cancel = alert->cancelButtonIndex();
  alert->onClick = [greeting, target, user, cancel](int index) {
    if (index == cancel) return;
    MsgDetailItem record;
    record.uuid = TavuAppUtils::getUUID();
    record.msgType = 16;
    record.content = greeting;
    record.realContentData = greeting;
    // prepareOutgoing takes the sender's account id, a receiver type and the chosen class id as
    // the receiver.
    record.prepareOutgoing(user->accountId, 2, target);
    record.receiveTime = DateUtils::getNowDate();
    // A send refused at once, for instance with no message connection, gets a toast; no retry is
    // made.
    if (!ChatMng::sendMsg(record, record.uuid)) {
      Toast::makeText(std::string("祝福消息发送失败！"));
    }
  };
  alert->show();
}

void MainControllerV2::callShareWindow(const Json& payload) {
  // All three fields are decoded and required; one that cannot be decoded counts as empty, and the
  // share is then dropped without notice.
  const std::string content = decoded(payload, "content");
  const std::string title = decoded(payload, "title");
  const std::string url = decoded(payload, "url");
  if (content.empty() || title.empty() || url.empty()) return;
  std::optional<std::string> imageUrl;
  // The image is optional: an absent key gives none, and a present value that cannot be decoded
  // also ends as none.
  if (StringUtils::memberText(payload, "imageUrl")) {
    imageUrl = percentDecode(text(payload, "imageUrl"));
  }
  auto& share = ShareUtils::shareShareUtils();
  // Only type "weixin" selects the red-packet sheet; any other type, or none, gets the third-party
  // sheet.
  if (text(payload, "type") == "weixin") {
    share.initShareActionSheet4RedPacket(nullptr, content, title, url, imageUrl);
  } else {
    share.initShareActionSheet4ThirdPart(nullptr, content, title, url, imageUrl);
  }
}

void MainControllerV2::callRenRenShare() {
  auto contacts = std::make_shared<ContactViewController>();
  contacts->showType = 4;
  // Pushed animated, and only if the frame has a navigation controller.
  if (auto nav = navigationController()) nav->push(contacts, true);
}

void MainControllerV2::browserHttpUrl(const std::shared_ptr<LoginedUser>& user,
                                      const std::string& urlStr, const std::string& title) {
  // One-time tickets go only to the portal's and the other trusted pages.
  if (!PortalTicket::isTrustedPage(urlStr)) {
    // Only the host is logged, so the page's query never reaches the log.
    QL_LOGI("page on another host opens without a ticket: {}", PortalTicket::hostOf(urlStr));
    TavuAppUtils::pushBrowserController(navigationController(), urlStr, title);
    return;
  }
  // A trusted page needs a user to request the ticket; without one nothing opens.
  if (!user) return;
  // The reply comes later, so the callback holds only a weak reference and does nothing if the
  // frame is gone; a failed request, with no ticket, opens no page either.
  std::weak_ptr<MainControllerV2> weak = self<MainControllerV2>();
  PortalTicket::requestTicket(*user, [weak, urlStr, title](std::optional<std::string> ticket) {
    auto self = weak.lock();
    if (!self || !ticket) return;
    TavuAppUtils::pushBrowserController(self->navigationController(),
                                        PortalTicket::appendTicket(urlStr, *ticket), title);
  });
}

}  // namespace ql
