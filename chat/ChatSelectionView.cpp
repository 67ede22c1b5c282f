#include "chat/ChatSelectionView.h"

#include "foundation/AppColor.h"
#include "foundation/StyleUtil.h"
#include "store/LoginedUser.h"
#include "store/MsgGroupDao.h"

namespace ql {
namespace {

constexpr double kItemWidth = 60;
constexpr double kItemHeight = 90;

}  // namespace

std::shared_ptr<ChatSelectionView> ChatSelectionView::make(ui::Rect frame,
                                                           std::function<void(int)> selectionBlock,
                                                           int32_t toType,
                                                           const std::string& toId) {
  auto panel = std::make_shared<ChatSelectionView>(frame);
  panel->selectionBlock = std::move(selectionBlock);
  panel->initSubViews(toType, toId);
  return panel;
}

ChatSelectionView::ChatSelectionView(ui::Rect frame) : View(frame) {}

std::shared_ptr<ui::Button> ChatSelectionView::makeItem(int code, const std::string& title,
                                                        const std::string& picture, double x) {
  auto item = ui::Button::make({x, (height() - kItemHeight) / 2, kItemWidth, kItemHeight});
  item->setTag(code);
  item->setTitle(title);
  item->setTitleColor(UIColorRGB::colorWithString("#999999"));
  item->titleLabel().font = ui::Font::system(12);
  item->setImageNamed(picture + "_normal");
  item->setImageNamed(picture + "_sel", ui::ControlState::Highlighted);
  StyleUtil::centerButtonContent(item, 8);
  std::weak_ptr<ChatSelectionView> weak = self<ChatSelectionView>();
  item->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control& sender) {
    auto panel = weak.lock();
    if (panel && panel->selectionBlock) panel->selectionBlock(sender.tag());
  });
  return item;
}

void ChatSelectionView::initSubViews(int32_t toType, const std::string& toId) {
  pickPhotoButton = makeItem(kPickPhoto, "照片", "btn_chatting_photo", 92);
  addSubview(pickPhotoButton);
  takePictureButton = makeItem(kTakePicture, "拍照", "btn_chatting_photograph", 16);
  addSubview(takePictureButton);
  // It would share its place with the discussion items, so it is kept out of the panel.
  videoCameraButton = makeItem(kVideoCamera, "小视频", "btn_chatting_video", 167);

  const auto group = toType == 2 ? MsgGroupDao::getGroupById(toId) : std::nullopt;
  if (!offersDiscussionItems(toType, toId, group)) return;
  const int32_t model = group ? group->model : 0;  // a group not stored counts as open
  forbidButton = makeItem(kCloseDiscussion, "关闭讨论", "btn_chatting_closemsg", 167);
  forbidButton->setHidden(model == 1);
  addSubview(forbidButton);
  openButton = makeItem(kOpenDiscussion, "开启讨论", "btn_chatting_openmsg", 167);
  openButton->setHidden(model == 0);
  addSubview(openButton);
}

bool ChatSelectionView::offersDiscussionItems(int32_t toType, const std::string& toId,
                                              const std::optional<MsgGroupItem>& group) {
  if (!LoginedUser::isLogined()) return false;
  auto user = LoginedUser::getLoginedUser();
  // The class match alone is not the role: a teacher whose record keeps an old charge class but
  // who is no longer a class-charge teacher is an ordinary member.
  if (!user || user->isParent() || !user->isClassChargeTeacherBOOL() ||
      !user->isChargeTeacherOf(toId) || toType == 1)
    return false;
  // Only a class group; a group not stored does not prevent the items.
  return !group || group->type == 1;
}

void ChatSelectionView::setForbidButtonHidden(bool hidden) {
  if (!forbidButton || !openButton) return;
  forbidButton->setHidden(hidden);
  openButton->setHidden(!hidden);
}

}  // namespace ql
