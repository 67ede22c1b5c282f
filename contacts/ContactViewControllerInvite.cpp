// The invitation mode of the contacts screen: the class's invitation code and texts, the single
// and the class-wide invitation SMS with the daily counter, and the invitation strip.
#include "contacts/ContactViewController.h"
#include "contacts/ContactViewControllerLayout.h"
#include "contacts/SendSmsTask.h"
#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/ServerReply.h"
#include "foundation/SimpleTask.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/http/HttpTransport.h"
#include "platform/ui/Alert.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailDao.h"
#include "web/ShareUtils.h"

namespace ql {
namespace {

// Fallback one-to-one text that getInviteCode puts into the template when the server's
// "oneToOneInventText" is missing or empty.
constexpr const char* kDefaultInviteText =
    "邀请您体验班级群聊！还在一个个添加联系人？太OUT啦，群里都是自己人！作业、通知实时看，"
    "沟通方便快捷，一起来吧！";
constexpr const char* kSendFailedText = "邀请短信发送异常，请重试.";
constexpr const char* kTemplatePendingText = "邀请模板获取中，请稍后";
constexpr const char* kNobodyText = "没有需要邀请的用户.";
// inviteAllButtonClick compares this cap with the counter stored under key4InviteControl_ and
// refuses a class-wide send once num is 3 or more. Single invitations never raise that counter.
constexpr int kDailyInvitations = 3;

// Joins the configured "portal" with the path configured under key, or with the fallback; e.g.
// portalPath("inviteBasePath", "/mp") gives the portal followed by "/mp".
std::string portalPath(const char* key, const char* fallback) {
  const auto& config = platform::Config::shared();
  return config.string("portal") + config.string(key, fallback);
}

}  // namespace

// Scans the tab's users in order. It stops at the first parent (ownerType 3), or at the first
// non-parent while a strip is shown; a non-parent with no strip is passed over. E.g. [teacher,
// parent] with no strip reaches the parent and asks for its class's code. With a strip it stops at
// the teacher. A tab without a parent asks nothing.
void ContactViewController::askInviteCode(const AddressTab& tab) {
  const double H = ui::Screen::bounds().height();
  for (const auto& entry : tab.users) {
    if (entry.ownerType == 3) {
      if (moreInviteView_) moreInviteView_->removeFromSuperview();
      moreInviteView_.reset();
      if (layout_ && layout_->contactTableView)
        StyleUtil::setViewHeight(layout_->contactTableView, H - 150);
      // A parent without a class id falls back to the logged-in user's class id. With no user it
      // falls back to empty, which getInviteCode ignores.
      const std::string classId = Validators::isEmpty(entry.classId)
                                      ? (user_ ? user_->classId.value_or("") : "")
                                      : *entry.classId;
      getInviteCode(classId);
      return;
    }
    if (moreInviteView_) {
      // A teacher before any parent: the strip goes and no code is asked.
      moreInviteView_->removeFromSuperview();
      moreInviteView_.reset();
      if (layout_ && layout_->contactTableView)
        StyleUtil::setViewHeight(layout_->contactTableView, H - 150);
      return;
    }
  }
}

void ContactViewController::getInviteCode(const std::string& classId) {
  // Nothing is asked without a user, for an empty class id, or for a class whose code is already
  // cached. Only a successful reply caches a code, so a refused class is asked again on the next
  // pass.
  if (!user_ || classId.empty() || inviteCodes_.count(classId)) return;
  std::weak_ptr<ContactViewController> weak = self<ContactViewController>();
  std::make_shared<SimpleTask>()->getInviteCode(
      classId, [weak, classId](bool ok, std::optional<Json> reply) {
        auto s = weak.lock();
        if (!s) return;
        if (!ServerReply::accepted(ok, reply)) {
          // The toast shows the server's "message" when it is a string, else a fixed text. Nothing
          // is cached and the templates stay as they were.
          const bool textMessage =
              reply && reply->contains("message") && (*reply)["message"].is_string();
          Toast::makeText(textMessage ? (*reply)["message"].get<std::string>()
                                      : std::string("获取邀请码失败！"));
          return;
        }
        const Json m = reply->value("message", Json::object());
        if (!m.is_object()) return;
        // The reply's "message" object must carry a non-empty "inventCode"; otherwise neither the
        // code nor any template changes.
        const std::string code = StringUtils::memberText(m, "inventCode").value_or("");
        if (code.empty()) return;
        s->inviteCodes_[classId] = code;
        s->moreInviteTemplate_ = StringUtils::memberText(m, "moreInventText").value_or("");
        std::string oneToOne = StringUtils::memberText(m, "oneToOneInventText").value_or("");
        if (oneToOne.empty()) oneToOne = kDefaultInviteText;
        // The template ends with "&toAccountId=" so that an invitee's id can follow. E.g. user
        // "王芳" gives "王芳", then the one-to-one text, then the portal plus
        // "/mp/inventLogin/addInventReation.htm?accountId=", then her percent-encoded account id.
        const std::string text =
            s->user_->name.value_or("") + oneToOne + portalPath("inviteBasePath", "/mp") +
            "/inventLogin/addInventReation.htm?accountId=" +
            platform::percentEncode(s->user_->accountId.value_or("")) + "&toAccountId=";
        // Both the single and the class-wide templates get this same text. Until it runs, both are
        // empty and every send toasts the pending text.
        s->inviteTemplate_ = text;
        s->inviteAllTemplate_ = text;
      });
}

void ContactViewController::inviteButtonClick(const std::string& name, const UserItem& userItem) {
  const std::string inviter = user_ ? user_->name.value_or("") : "";
  (void)name;
  // The preview is the template with the invitee's encoded id appended, or empty while no template
  // has arrived.
  const std::string message =
      inviteTemplate_.empty()
          ? std::string()
          : inviteTemplate_ + platform::percentEncode(userItem.accountId.value_or(""));
  auto alert = ui::AlertView::make("来自" + inviter + "的邀请", message, nullptr,
                                   std::string("发送"), {"取消"});
  std::weak_ptr<ContactViewController> weak = self<ContactViewController>();
  const std::string id = userItem.accountId.value_or("");
  // Index 0 is "发送", the alert's first button. The guards run at tap time, so a template that
  // arrives while the alert is open is used.
  alert->onClick = [weak, id](int index) {
    auto s = weak.lock();
    if (!s || index != 0 || !s->user_) return;
    if (s->isLoading_) {
      Toast::makeText("短信发送中，请稍后.");
      return;
    }
    if (s->inviteTemplate_.empty()) {
      Toast::makeText(kTemplatePendingText);
      return;
    }
    s->sendInvitation({id}, s->inviteTemplate_, false);
  };
  alert->show();
}

// Guards in order: no user, a send in flight, the daily cap, no current tab, nobody left to
// invite, no template. Each guard but the first toasts and returns.
void ContactViewController::inviteAllButtonClick() {
  if (!user_) return;
  if (isLoading_) {
    Toast::makeText("邀请短信发送中，请稍后.");
    return;
  }
  auto counter = MsgDetailDao::getMsgById(key4InviteControl_);
  if (counter && counter->num >= kDailyInvitations) {
    Toast::makeText("今天邀请次数已达上限，明天再来试试吧");
    return;
  }
  const AddressTab* tab = currentTab();
  if (!tab) {
    Toast::makeText(kNobodyText);
    return;
  }
  std::vector<std::string> ids;
  // Recipients come from the whole current tab, not the searched sections, and skip entries
  // already invited or without an account id.
  for (const auto& entry : tab->users)
    if (!entry.isInvited && entry.accountId && !entry.accountId->empty())
      ids.push_back(*entry.accountId);
  if (ids.empty()) {
    Toast::makeText(kNobodyText);
    return;
  }
  if (inviteAllTemplate_.empty()) {
    Toast::makeText(kTemplatePendingText);
    return;
  }
  sendInvitation(ids, inviteAllTemplate_, true);
}

void ContactViewController::sendInvitation(const std::vector<std::string>& ids,
                                           const std::string& content, bool countsToday) {
  // isLoading_ blocks further sends until the reply arrives, and it is cleared only if the screen
  // still exists. A failed reply marks nothing and counts nothing.
  isLoading_ = true;
  std::weak_ptr<ContactViewController> weak = self<ContactViewController>();
  SendSmsTask::sendSms(ids, content, [weak, ids, countsToday](bool ok, std::optional<Json> reply) {
    auto s = weak.lock();
    if (!s) return;
    s->isLoading_ = false;
    if (!ServerReply::accepted(ok, reply)) {
      Toast::makeText(kSendFailedText);
      return;
    }
    Toast::makeText(ServerReply::messageOr(reply, "邀请短信发送成功"));
    s->markInvited(ids);
    if (!countsToday) return;
    MsgDetailItem counter;
    // The counter row is read back, or started from a default item, given the key and raised by
    // one, so the first class-wide send stores 1.
    if (auto stored = MsgDetailDao::getMsgById(s->key4InviteControl_)) counter = *stored;
    counter.uuid = s->key4InviteControl_;
    counter.num = counter.num + 1;
    MsgDetailDao::addOrModifyMsg(counter);
  });
}

// Flags matching entries in every tab of the book, not only the current one, so a parent listed in
// several tabs is marked everywhere. It then reloads the current tab from the updated book.
void ContactViewController::markInvited(const std::vector<std::string>& ids) {
  if (!addressBook()) return;
  for (const auto& name : addressBook()->names()) {
    for (auto& entry : addressBook()->find(name)->users) {
      if (std::find(ids.begin(), ids.end(), entry.accountId.value_or("")) != ids.end())
        entry.isInvited = true;
    }
  }
  loadContactData(currentTabIndex());
}

// Does nothing unless the user has a class id. Any earlier strip is removed first, so only one is
// attached. inviteFullContent_ takes moreInviteTemplate_ as it stands now, which is empty before
// getInviteCode has succeeded.
void ContactViewController::initMoreInviteView(const std::string& code) {
  if (!user_ || Validators::isEmpty(user_->classId)) return;
  const double W = ui::Screen::bounds().width();
  const double H = ui::Screen::bounds().height();
  if (moreInviteView_) moreInviteView_->removeFromSuperview();
  moreInviteView_ = std::make_shared<ui::View>(ui::Rect{0, H - 108, W, 44});
  moreInviteView_->setBackgroundColor(
      AppColor::sharedAppColor().colorWithString("#333333").withAlpha(0.92));
  auto label = std::make_shared<ui::Label>(ui::Rect{8, 0, W - 90, 44});
  label->font = ui::Font::system(14);
  label->textColor = ui::Color::white();
  label->numberOfLines = 0;
  label->setText("我在玩青萝学，邀请码:" + code + "，快来加入感受更多精彩内容吧！");
  moreInviteView_->addSubview(label);
  inviteFullContent_ = "邀请码：" + code + "。" + moreInviteTemplate_ + " app下载地址：" +
                       portalPath("shareDownloadPath", "/ty/shareH5.html");
  auto button = ui::Button::make(ui::Rect{W - 88, 7, 80, 30});
  button->setTitle("更多邀请");
  ButtonStyleUtil::setButtonStyle2(AppColor::sharedAppColor().colorWithString("#1fa3ed"),
                                   AppColor::sharedAppColor().colorWithString("#2e8dc2"), {button});
  button->titleLabel().font = ui::Font::system(18);
  std::weak_ptr<ContactViewController> weak = self<ContactViewController>();
  // The button's own action holds the button only weakly; a strong capture there would keep the
  // button alive through itself.
  std::weak_ptr<ui::Button> anchor = button;
  button->addAction(ui::ControlEvent::TouchUpInside, [weak, anchor](ui::Control&) {
    auto s = weak.lock();
    if (s) {
      // The share text is read at tap time, so a later call of initMoreInviteView changes what
      // this button shares.
      ShareUtils::shareShareUtils().initShareActionSheet4Invite(anchor.lock(),
                                                                s->inviteFullContent_);
    }
  });
  moreInviteView_->addSubview(button);
  view()->addSubview(moreInviteView_);
}

}  // namespace ql
