#pragma once
// The views of the school-home message details: the grey background, the white card that
// collapses into the bin on deletion, its rows (title, sender or recipients, kind, sending time,
// divider, content), the homework's scroll view, voice button and picture, the open bin and the
// delete button. Views only; the screens wire the actions.
#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace ql {

struct Message;

// What differs between the detail screens' cards.
struct MessageDetailLook {
  std::string kindText;      // "类型：通知"
  double cardHeight = 0;     // the white card's height
  bool scrollsRows = false;  // the rows sit in a paging scroll view inside the card
  // The rows sit in a vertical scroll view over the visible area, ending 12 below the text, so a
  // long text can be read.
  bool scrollsText = false;
};

class MessageDetailLayout {
 public:
  // Builds the background, the card and its rows onto `parent` (the screen's view).
  void m_InitView(const ui::View::Ptr& parent, const Message& message, bool isOutbox,
                  const MessageDetailLook& look);
  // The homework's voice button (with a clip) and picture (with a picture) below the content, and
  // the scroll content size. The picture is asked of the image cache.
  void addHomeworkViews(const Message& message);
  // The open bin, hidden, above the card.
  void addOpenBin(const ui::View::Ptr& parent);
  // The delete button of the navigation bar.
  std::shared_ptr<ui::Button> makeTrashButton();

  double contentBottom() const;
  // The picture's size from "w,h": wider than 240 scales down to 240 (integer height). Anything
  // that is not two positive integers gives 0 x 0.
  static ui::Size pictureSize(const std::string& picTip);
  // The picture's address with "/" for every "\".
  static std::string slashed(const std::string& url);

  ui::View::Ptr background;
  ui::View::Ptr genieView;
  std::shared_ptr<ui::ScrollView> scrollView;  // homework and scrolling texts
  std::shared_ptr<ui::Label> titleLabel, senderLabel, kindLabel, timeLabel, contentLabel;
  ui::View::Ptr divider;
  std::shared_ptr<ui::Button> voiceSoundsBtn;   // homework with a clip
  std::shared_ptr<ui::ImageView> homeWorkImg;   // homework with a picture
  std::shared_ptr<ui::Button> trashButtonOpen;  // with an opener
  std::shared_ptr<ui::Button> trashButton;      // the bar's right item while shown

  static constexpr double kMaxPictureWidth = 240;
  static constexpr const char* kVoiceNormal = "btn_yuyin_play_normal";
};

}  // namespace ql
