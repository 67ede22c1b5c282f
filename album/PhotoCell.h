#pragma once
// One album entry as a row of a day page: the sender, the pictures or the video, the time, the
// praise, comment and delete controls, and a bubble with the praise line and the comment lines.
// Praise, comment and delete change the store and the day page first and then tell the server;
// a praise or comment the server refuses is taken back. The comment input (its own source file)
// opens a bar on the day page above the keyboard. Main loop only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/Label.h"
#include "platform/ui/MarkupTextView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "store/ClassAlbumItem.h"

namespace ql {

class ClassAlbumCollectionCell;
class LoginedUser;
class ResponderTextView;
class VideoView;

class PhotoCell : public ui::TableViewCell,
                  public ui::TextViewDelegate,
                  public ui::AlertViewDelegate {
 public:
  using Entry = std::shared_ptr<ClassAlbumItem>;

  // Posted by the day pager when a day page shrinks back to a card and when it opens.
  static constexpr const char* kDisableGestureNotification = "DisablePhotoCellGestureEnable";
  static constexpr const char* kEnableGestureNotification = "EnablePhotoCellGesture";
  // Posted by the album screen when the user leaves it: every open comment input closes.
  static constexpr const char* kKeyboardNotification = "TavuClassAlbumKeyboardNotification";
  static constexpr double kPictureSide = 80;
  static constexpr int kMaxPictureSide = 240;
  static constexpr double kNoTipSide = 116;
  static constexpr size_t kMaxCommentUnits = 50;
  static constexpr double kEmotionPanelHeight = 160;

  // A cell laid out for the entry (none: an empty cell).
  static std::shared_ptr<PhotoCell> make(const std::string& reuseIdentifier, const Entry& item);
  explicit PhotoCell(const std::string& reuseIdentifier);
  ~PhotoCell() override;

  // Lays the cell out for the entry anew; the views of the last layout go with the old root.
  void initPhotoCell(const Entry& item);

  // --- measures shared with the day page -------------------------------------------------
  // A single picture's size from its "w,h" tip: wider ones at most 240 wide, others at most 240
  // high and at least 80 wide.
  static ui::Size getImageViewSize(double w, double h);
  // The row height a single picture takes, and the size it is drawn at: 240 for a blank,
  // malformed or zero tip (drawn 240 x 240), 116 x 116 without a tip at all.
  struct PictureSize {
    double height = 0;
    ui::Size size;
  };
  static PictureSize calcImageHeight(const ClassAlbumItem& item);
  // The praise line's size: system font 12 within (W - 58) x H, wrapped by characters.
  static ui::Size getPraiseSize(const std::string& text);
  // The runs of the praise line and of the comment lines. Names and words stay literal text:
  // they never become markup, whatever they hold.
  static std::vector<ui::MarkupRun> praiseRuns(const std::vector<PraiseItem>& praises);
  static std::vector<ui::MarkupRun> commentRuns(const std::vector<CommentItem>& comments);
  // The two styles of both markup views.
  static void applyMarkupStyles(ui::MarkupTextView& view);

  // --- what the cell shows -----------------------------------------------------------------
  Entry classAlbumItem;
  std::weak_ptr<ClassAlbumCollectionCell> superCell;
  ui::Size imageViewSize;
  bool gestureEnable = false;
  bool isLoading() const { return isLoading_; }

  ui::View::Ptr root, picturesView, bottomView, praiseListView;
  std::shared_ptr<ui::Label> nameLabel, timeLabel, likeLabel, commentLabel;
  std::shared_ptr<ui::ParticleButton> likeButton;
  std::shared_ptr<ui::Button> commentImage, trashButton;
  std::shared_ptr<ui::ImageView> commentView;
  std::shared_ptr<ui::MarkupTextView> praiseNamesView, commentListView;
  std::vector<std::shared_ptr<ui::ImageView>> pictureViews;
  std::shared_ptr<VideoView> videoView;

  // --- actions -----------------------------------------------------------------------------
  void viewPhoto(const ui::View& tapped);
  void videoTap();
  void likeButtonClick();
  void trashButtonClick();
  void deleteData(const std::string& uuid);
  void alertViewClickedButton(ui::AlertView& alert, int index) override;
  void registerGestureNotification();
  void unRegisterGestureNotification();

  // --- comment input -----------------------------------------------------------------------
  void commentButtonClick();
  void initEditView();
  void changeTextViewStyle(const std::string& text);
  void sendComment();
  void setInputBarViewAnimation(ui::Rect keyboard);
  void registerNotification();
  void unRegisterNotification();
  void keyboardWillShow(const platform::Notification& n);
  void keyboardWillHide(const platform::Notification& n);
  void keyboardChange(const platform::Notification& n);
  // The face switch: no face button or panel is ever made, so nothing reaches it but code.
  void emotionButtonClick();
  void setEmotionPageView();
  void setMsgTextView();
  bool textViewShouldBeginEditing(ui::TextView&) override;
  bool textViewShouldChange(ui::TextView&, ui::TextRange, const std::string& text) override;
  void textViewDidChange(ui::TextView&) override;
  void touchesBegan(ui::Point) override;

  ui::View::Ptr inputBarView;
  std::shared_ptr<ResponderTextView> msgTextView;
  ui::Rect keyboardRect;
  double animationDuration = 0;
  bool isShowEmotion = false;
  std::shared_ptr<ui::Button> emotionButton;  // never made
  ui::View::Ptr emotionPageView;              // never made

  // Whether a praise request of that entry is unanswered.
  static bool isPraising(const std::string& uuid);

  std::string className() const override { return "PhotoCell"; }

 private:
  std::shared_ptr<ClassAlbumCollectionCell> page() const { return superCell.lock(); }
  bool isOwn() const;
  void addPictures(double& h, int& rows);
  void addVideoCell();
  std::shared_ptr<ui::ImageView> addPicture(ui::Rect frame, const std::string& location, int tag);
  void addControls();
  double addCommentView();
  double layoutCommentView();
  void reloadTable();
  void closeInput();
  // A praise or a comment of the user on the entry, made now. Album times are local wall-clock
  // times held as UTC instants, so "now" is the device's wall clock read as UTC.
  template <typename T>
  static T replyOfUser(const ClassAlbumItem& item, const LoginedUser& user);

  bool isLoading_ = false;
  std::shared_ptr<LoginedUser> loginedUser_;
  platform::ObserverToken disableObserver_, enableObserver_;
  std::vector<platform::ObserverToken> inputObservers_;
};

}  // namespace ql
