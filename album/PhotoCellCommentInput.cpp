// The comment input of an album entry cell: a bar with a growing text field at the bottom of the
// day page, above the keyboard; the return key sends. The comment is stored and shown at once
// and taken back when the server refuses it.
#include <fmt/format.h>

#include <algorithm>

#include "album/ClassAlbumCollectionCell.h"
#include "album/ClassAlbumTask.h"
#include "album/PhotoCell.h"
#include "foundation/AppColor.h"
#include "foundation/MUITextView.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "foundation/Utf16.h"
#include "foundation/Validators.h"
#include "platform/device/Device.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "store/ClassAlbumDao.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

ui::Rect screen() { return ui::Screen::bounds(); }

void setCommentedLook(ui::Button& button) {
  button.setImageNamed("icon_xc_pl_sel.png");
  button.setImageNamed("icon_xc_pl.png", ui::ControlState::Highlighted);
}

}  // namespace

void PhotoCell::commentButtonClick() {
  if (gestureEnable) initEditView();
}

void PhotoCell::initEditView() {
  if (inputBarView && inputBarView->isHidden()) {
    inputBarView->setHidden(false);
    msgTextView->becomeFirstResponder();
    return;
  }
  auto p = page();
  if (!p) return;
  registerNotification();
  if (inputBarView) inputBarView->removeFromSuperview();
  const double W = screen().width(), H = screen().height();
  inputBarView = std::make_shared<ui::View>(ui::Rect{0, H - 47, W, 47});
  inputBarView->setBackgroundColor(ui::Color::white());
  ui::Sublayer border;
  border.name = "topBorder";
  border.frame = {0, 0, W, 0.5};
  border.borderWidth = 0.5;
  border.borderColor = UIColorRGB::colorWithString("#c8c7cc");
  inputBarView->layer().sublayers.push_back(border);

  msgTextView = std::make_shared<ResponderTextView>(ui::Rect{8, 6, W - 16, 35});
  msgTextView->setTextDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self<PhotoCell>()));
  const double version = platform::Device::current().systemVersionNumber();
  if (version >= 7.0 && version < 8.0) msgTextView->textContainerInset = {8, 0, 5, 0};
  msgTextView->font = ui::Font::system(15);
  msgTextView->layer().borderColor = UIColorRGB::colorWithString("#d1d1d1");
  msgTextView->layer().borderWidth = 1;
  msgTextView->setCornerRadius(8);
  msgTextView->setBackgroundColor(ui::Color::white());
  msgTextView->returnKeyType = ui::ReturnKeyType::Done;
  msgTextView->autocapitalization = false;
  msgTextView->autocorrection = false;
  inputBarView->addSubview(msgTextView);
  p->addSubview(inputBarView);
  msgTextView->becomeFirstResponder();
}

void PhotoCell::changeTextViewStyle(const std::string& text) {
  double h = 0;
  if (!Validators::isEmpty(text)) {
    h = StringUtils::getTextSize(text, ui::Font::system(15), {screen().width() - 31, 1000}).height +
        16;
  }
  if (h < 35) {
    h = 35;
  } else if (h > 73) {
    h = 70;
  }
  const double b = h + 12;
  const double y =
      screen().height() - b - (isShowEmotion ? kEmotionPanelHeight : keyboardRect.height());
  if (msgTextView)
    StyleUtil::setViewFrame(msgTextView, StyleUtil::kKeep, StyleUtil::kKeep, StyleUtil::kKeep, h);
  if (inputBarView) StyleUtil::setViewFrame(inputBarView, StyleUtil::kKeep, y, StyleUtil::kKeep, b);
}

void PhotoCell::setInputBarViewAnimation(ui::Rect keyboard) {
  if (!inputBarView) return;
  auto bar = inputBarView;
  const double W = screen().width(), H = screen().height();
  const double b = bar->height();
  ui::Animator::shared().animate(animationDuration, 0, "commentInputBar",
                                 [&] {
                                   bar->setFrame({0, H - keyboard.height() - b, W, b});
                                 },
                                 {});
}

void PhotoCell::registerNotification() {
  unRegisterNotification();
  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<PhotoCell> weak = self<PhotoCell>();
  auto to = [weak](void (PhotoCell::*handler)(const platform::Notification&)) {
    return [weak, handler](const platform::Notification& n) {
      if (auto c = weak.lock()) ((*c).*handler)(n);
    };
  };
  inputObservers_.push_back(
      center.addObserver(kKeyboardNotification, to(&PhotoCell::keyboardWillHide)));
  inputObservers_.push_back(
      center.addObserver(ui::kKeyboardWillShowNotification, to(&PhotoCell::keyboardWillShow)));
  inputObservers_.push_back(
      center.addObserver(ui::kKeyboardWillHideNotification, to(&PhotoCell::keyboardWillHide)));
  inputObservers_.push_back(
      center.addObserver(ui::kKeyboardDidChangeFrameNotification, to(&PhotoCell::keyboardChange)));
}

// Also ends the gesture observations: an opened input keeps the cell's gesture flag as it is
// until the cell is laid out again.
void PhotoCell::unRegisterNotification() {
  inputObservers_.clear();
  unRegisterGestureNotification();
}

void PhotoCell::keyboardWillShow(const platform::Notification& n) {
  keyboardRect = ui::Keyboard::endFrame(n);
  animationDuration = ui::Keyboard::animationDuration(n);
  setInputBarViewAnimation(keyboardRect);
}

void PhotoCell::keyboardChange(const platform::Notification& n) {
  if (!isShowEmotion) setInputBarViewAnimation(ui::Keyboard::endFrame(n));
}

void PhotoCell::keyboardWillHide(const platform::Notification& n) {
  if (auto window = ui::Window::keyWindow()) window->endEditing(true);
  if (inputBarView) inputBarView->removeFromSuperview();
  keyboardRect = ui::Keyboard::endFrame(n);
  animationDuration = ui::Keyboard::animationDuration(n);
  if (!isShowEmotion) setInputBarViewAnimation({});
}

void PhotoCell::closeInput() {
  if (msgTextView) msgTextView->resignFirstResponder();
  if (inputBarView) inputBarView->removeFromSuperview();
}

void PhotoCell::touchesBegan(ui::Point) { closeInput(); }

bool PhotoCell::textViewShouldBeginEditing(ui::TextView&) {
  if (isShowEmotion) {
    isShowEmotion = false;
    setEmotionPageView();
  }
  return true;
}

bool PhotoCell::textViewShouldChange(ui::TextView&, ui::TextRange, const std::string& text) {
  if (TavuAppUtils::isEmojiInputMode()) return false;
  if (text == "\n") {
    sendComment();
    return false;
  }
  return true;
}

void PhotoCell::textViewDidChange(ui::TextView& view) { changeTextViewStyle(view.text()); }

void PhotoCell::sendComment() {
  if (!msgTextView) return;
  const std::string words = msgTextView->text();
  if (words.empty() || Validators::isEmpty(StringUtils::trim(words))) {
    closeInput();
    return;
  }
  if (Utf16::length(words) > kMaxCommentUnits) {
    Toast::makeText(std::string("评论请不要超过50个文字"), ToastPositionMiddle);
    return;
  }
  msgTextView->setText("");
  closeInput();
  if (!classAlbumItem || !loginedUser_) return;
  const Entry item = classAlbumItem;
  // A uuid of its own, so that a refused comment can be taken back.
  auto comment = replyOfUser<CommentItem>(*item, *loginedUser_);
  comment.uuid = TavuAppUtils::getUUID();
  comment.words = words;
  ClassAlbumDao::addComment(comment);
  item->commented = true;
  setCommentedLook(*commentImage);
  if (!item->commentArray) item->commentArray.emplace();
  item->commentArray->insert(item->commentArray->begin(), comment);
  reloadTable();

  std::weak_ptr<ClassAlbumCollectionCell> weakPage = superCell;
  std::make_shared<ClassAlbumTask>()->comment(
      item->uuid, item->userId, item->classId, words,
      [item, comment, weakPage](bool ok, std::optional<Json> reply) {
        if (ServerReply::accepted(ok, reply)) return;
        // The server does not hold it: the next merge would drop it silently.
        ClassAlbumDao::deleteComment(comment.uuid);
        if (!item->commentArray) item->commentArray.emplace();
        auto& list = *item->commentArray;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const CommentItem& c) { return c.uuid == comment.uuid; }),
                   list.end());
        item->commented = std::any_of(list.begin(), list.end(), [&](const CommentItem& c) {
          return c.replyUserId == comment.replyUserId;
        });
        if (auto p = weakPage.lock()) p->classAlbumTable->reloadData();
        Toast::makeText(std::string("评论失败，请重试"));
      });
}

void PhotoCell::emotionButtonClick() {
  isShowEmotion = !isShowEmotion;
  setInputBarViewAnimation(isShowEmotion ? ui::Rect{0, 0, screen().width(), kEmotionPanelHeight}
                                         : keyboardRect);
  setEmotionPageView();
  setMsgTextView();
}

void PhotoCell::setEmotionPageView() {
  if (emotionPageView) emotionPageView->setHidden(!isShowEmotion);
  if (!emotionButton) return;
  emotionButton->setImageNamed(isShowEmotion ? "btn_chatting_setmode_msg_normal"
                                             : "btn_chatting_setmode_emoji_normal");
  emotionButton->setImageNamed(
      isShowEmotion ? "btn_chatting_setmode_msg_sel" : "btn_chatting_setmode_emoji_sel",
      ui::ControlState::Highlighted);
}

void PhotoCell::setMsgTextView() {
  if (!msgTextView) return;
  msgTextView->setHidden(false);
  if (isShowEmotion) {
    msgTextView->resignFirstResponder();
  } else {
    msgTextView->becomeFirstResponder();
  }
}

}  // namespace ql
