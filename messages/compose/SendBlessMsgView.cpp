/*
 * Shows a board of greetings and sends a new one into a group chat. On load it builds the layout
 * and asks for the greeting list; readWishes turns the reply into Message rows in dataSource_,
 * which the row count, height and cell methods read. Each row is 72 high when wishHeight measures
 * its text over 20, and 54 otherwise. submit checks the typed text, builds an outgoing chat record
 * of msgType 8 for groupId, hands it to ChatMng and, when that succeeds, pushes a ChatController
 * on the same group.
 */
#include "messages/compose/SendBlessMsgView.h"

#include "chat/ChatController.h"
#include "foundation/DateUtils.h"
#include "foundation/ServerReply.h"
#include "foundation/SimpleTask.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "foundation/Utf16.h"
#include "foundation/Validators.h"
#include "messages/boxes/MessageCell.h"
#include "messages/compose/Message.h"
#include "messages/compose/SendBlessMsgViewLayout.h"
#include "msgclient/ChatMng.h"
#include "platform/Json.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/NavigationController.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailItem.h"

namespace ql {
namespace {

constexpr const char* kDefaultHead = "icon_touxiang_default";

// Measures the text in the 15-point system font within the screen width less 67, capped at 200
// high. Callers compare the result with 20 to choose between one and two lines.
double wishHeight(const std::string& text) {
  return StringUtils::getTextSize(text, ui::Font::system(15),
                                  {ui::Screen::bounds().width() - 67, 200})
      .height;
}

bool isWebAddress(const std::string& url) {
  // rfind with position 0 only matches at the start, and the comparison is case sensitive.
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

SendBlessMsgView::SendBlessMsgView() = default;
SendBlessMsgView::~SendBlessMsgView() = default;

std::string SendBlessMsgView::counterText(size_t count) {
  return "祝福留言板，共" + std::to_string(count) + "条祝福";
}

void SendBlessMsgView::viewDidLoad() {
  BaseViewController::viewDidLoad();
  extendedLayout = false;  // the layout starts under the navigation bar
  setTitle(kTitle);
  view()->setBackgroundColor(ui::Color::white());
  layout_ = std::make_shared<SendBlessMsgViewLayout>();
  layout_->m_InitView(self<SendBlessMsgView>());
  // The board shows zero until a list reply is read.
  layout_->countLabel->setText(counterText(0));
  // A touch outside the controls ends editing.
  auto endEditing = std::make_shared<ui::TapGestureRecognizer>();
  endEditing->addTarget<SendBlessMsgView>(
      self<SendBlessMsgView>(),
      [](SendBlessMsgView& s, ui::GestureRecognizer&) { s.view()->endEditing(true); });
  view()->addGestureRecognizer(endEditing);
  // Sends nothing for a teacher (and then never answers): the board stays at zero.
  auto screen = self<SendBlessMsgView>();
  std::make_shared<SimpleTask>()->getBlessMsgList(
      [screen](bool ok, std::optional<Json> reply) { screen->readWishes(ok, reply); });
}

void SendBlessMsgView::readWishes(bool ok, const std::optional<Json>& reply) {
  // A reply that is not accepted toasts and leaves the board as it is. A missing or non-array list
  // returns silently, and rows that are not objects are skipped.
  if (!ServerReply::acceptedAsText(ok, reply)) {
    Toast::makeText(view(), "获取祝福列表失败");
    return;
  }
  auto it = reply->find("mpGroupBlessMsgArray");
  if (it == reply->end() || !it->is_array()) return;
  std::vector<Message> wishes;
  for (const auto& row : *it)
    if (row.is_object()) wishes.push_back(messageFromGreeting(row));
  // Each accepted list replaces the whole board.
  dataSource_ = std::move(wishes);
  layout_->countLabel->setText(counterText(dataSource_.size()));
  layout_->tableView->reloadData();
}

void SendBlessMsgView::textViewDidChange(ui::TextView& textView) {
  layout_->placeholderLabel->setHidden(!textView.text().empty());
}

int SendBlessMsgView::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(dataSource_.size());
}

double SendBlessMsgView::heightForRow(ui::TableView&, ui::IndexPath ip) {
  // Rows outside the list get the one-line height.
  if (ip.row < 0 || ip.row >= static_cast<int>(dataSource_.size())) return 54;
  return wishHeight(dataSource_[static_cast<size_t>(ip.row)].content) > 20 ? 72 : 54;
}

std::shared_ptr<ui::TableViewCell> SendBlessMsgView::cellForRow(ui::TableView& table,
                                                                ui::IndexPath ip) {
  static constexpr const char* kReuse = "blessCell";
  auto cell = std::dynamic_pointer_cast<MessageCell>(table.dequeueReusableCell(kReuse));
  if (!cell) cell = std::make_shared<MessageCell>(ui::CellStyle::Default, kReuse);
  // A row outside the list returns the cell unfilled.
  if (ip.row < 0 || ip.row >= static_cast<int>(dataSource_.size())) return cell;
  const Message& m = dataSource_[static_cast<size_t>(ip.row)];
  const bool twoLines = wishHeight(m.content) > 20;
  cell->unreadPoint->setHidden(true);
  cell->imgWorkIcon->setHidden(true);
  cell->voiceWorkIcon->setHidden(true);
  cell->title1->setText(m.fromUserName);
  cell->title2->setText(m.content);
  cell->title2->font = ui::Font::system(15);
  cell->title2->numberOfLines = twoLines ? 2 : 1;
  const auto f = cell->title2->frame();
  // The label height follows the line count: 34 for two lines, 15 for one.
  cell->title2->setFrame({f.x(), f.y(), f.width(), twoLines ? 34.0 : 15.0});
  cell->time->setText(m.creationTime);
  // Only web addresses are fetched; anything else keeps the default head.
  if (isWebAddress(m.fromUserHeadIcon))
    cell->icon->setImageURL(m.fromUserHeadIcon, kDefaultHead);
  else
    cell->icon->setImageNamed(kDefaultHead);
  return cell;
}

void SendBlessMsgView::submit() {
  view()->endEditing(true);
  const std::string text = layout_->contentTextView->text();
  if (Validators::isEmpty(text)) {
    Toast::makeText(view(), "请填写祝福内容");
    return;
  }
  // Length is counted in UTF-16 units, so a character outside the BMP counts as two.
  if (Utf16::length(text) > kMaxUnits) {
    Toast::makeText(view(), "字数限制在50字以内");
    return;
  }
  auto user = LoginedUser::getLoginedUser();
  // Without a user, or for an experience user, nothing is sent and no toast is shown.
  if (!user || user->isExpUserBOOL()) return;
  MsgDetailItem record;
  record.msgType = 8;
  record.content = text;
  record.realContentData = text;
  record.uuid = TavuAppUtils::getUUID();
  // The 2 here matches the chat's toType below, addressing groupId as the same kind of target.
  record.prepareOutgoing(user->accountId, 2, groupId);
  record.receiveTime = DateUtils::now();
  // On failure the text stays and no chat is opened.
  if (!ChatMng::sendMsg(record, record.uuid)) {
    Toast::makeText(view(), "发送消息失败");
    return;
  }
  auto chat = std::make_shared<ChatController>();
  chat->toId = groupId;
  chat->toType = 2;
  // The chat opens only when the screen sits in a navigation stack.
  if (auto nav = navigationController()) nav->push(chat, true);
}

}  // namespace ql
