#pragma once
// The chat's "more" panel: a row of items (a picture above a short title) reported by their
// selection code through the block. Everybody gets the photo library and the camera; the class's
// charge teacher also gets closing or opening the class discussion in its class group. The panel
// changes nothing itself on a tap.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/View.h"
#include "store/MsgGroupItem.h"

namespace ql {

class ChatSelectionView : public ui::View {
 public:
  // Selection codes (each item's tag).
  static constexpr int kPickPhoto = 101;
  static constexpr int kTakePicture = 102;
  static constexpr int kCloseDiscussion = 104;
  static constexpr int kOpenDiscussion = 105;
  static constexpr int kVideoCamera = 106;  // prepared, never offered

  // toType: 1 one-to-one, 2 group; toId: the person's account id or the group id.
  static std::shared_ptr<ChatSelectionView> make(ui::Rect frame,
                                                 std::function<void(int code)> selectionBlock,
                                                 int32_t toType, const std::string& toId);
  explicit ChatSelectionView(ui::Rect frame = {});

  std::function<void(int code)> selectionBlock;
  std::shared_ptr<ui::Button> pickPhotoButton, takePictureButton;
  // Built only for the class's charge teacher; none otherwise.
  std::shared_ptr<ui::Button> forbidButton, openButton;
  std::shared_ptr<ui::Button> videoCameraButton;  // not placed in the panel

  // Hidden true: the close item hidden and the open item shown. Nothing without the items.
  void setForbidButtonHidden(bool hidden);
  // Whether the logged-in user is the class-charge teacher of this class group (whole ids); the
  // chat screen's discussion switch asks the same.
  static bool offersDiscussionItems(int32_t toType, const std::string& toId,
                                    const std::optional<MsgGroupItem>& group);

  std::string className() const override { return "ChatSelectionView"; }

 private:
  void initSubViews(int32_t toType, const std::string& toId);
  std::shared_ptr<ui::Button> makeItem(int code, const std::string& title,
                                       const std::string& picture, double x);
};

}  // namespace ql
