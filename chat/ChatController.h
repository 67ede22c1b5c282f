#pragma once
// The chat screen of one conversation of the logged-in user: with one person (toType 1) or in a
// chat group (toType 2). Rows oldest at the top above the input bar of its layout, older pages
// pulled from the store, pushed messages appended as they arrive, and text, pictures, voice clips
// and videos sent over the long connection with the acknowledgement, the failed look after 60 s and
// resend. Opening, history and receiving live in ChatController.cpp; sending in
// ChatControllerSend.cpp; the row actions (voice, menu, cards, deletion), the more panel and the
// class discussion switch in ChatControllerActions.cpp. Main loop only.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/ChatViewControllerLayout.h"
#include "chat/DiscussionControl.h"
#include "foundation/BaseViewController.h"
#include "media/AmrPlayer.h"
#include "media/AmrRecorder.h"
#include "media/VideoCameraReceivers.h"
#include "messages/boxes/BlessAlertOwner.h"
#include "platform/JsonFwd.h"
#include "platform/ui/Alert.h"
#include "platform/ui/SystemScreens.h"
#include "platform/ui/TableView.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailItem.h"
#include "store/MsgListItem.h"

namespace ql {

class ChatCellData;
class ChatTableViewCell;
struct MsgGroupItem;
struct MsgNotice;
namespace ui {
class PullHistoryLoader;
class ImageView;
}  // namespace ui
namespace platform {
struct Notification;
}

class ChatController : public BaseViewController,
                       public ChatLayoutHost,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public ui::TextViewDelegate,
                       public ui::AlertViewDelegate,
                       public AmrRecorderDelegate,
                       public BlessAlertOwner,
                       public ui::ImagePickerDelegate,
                       public AmrPlayerDelegate,
                       public VideoChatReceiver {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  using Rows = std::vector<std::shared_ptr<ChatCellData>>;

  // Set by the opener.
  std::string toId;
  int32_t toType = 0;                   // 1 person, 2 group
  int32_t groupType = 0;                // the list passes its row's; others leave 0
  std::optional<TimePoint> modifyTime;  // the list only

  ~ChatController() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "ChatController"; }

  const std::shared_ptr<ChatViewControllerLayout>& layout() const { return layout_; }
  const Rows& chatDataList() const { return chatDataList_; }
  const std::shared_ptr<ui::PullHistoryLoader>& historyLoader() const { return loader_; }
  const std::optional<MsgListItem>& msgListItem() const { return msgListItem_; }
  bool isVideoPlaying() const { return isVideoPlaying_; }
  bool haveNewMessage() const { return haveNewMessage_; }
  const std::shared_ptr<AmrRecorder>& recorder() const { return recorder_; }

  // Opening and history.
  void loadChatData(bool isFirst);
  void reloadData(bool scroll);
  void scrollToBottom();
  // Empties the rows (the members screen calls it).
  void clearList();
  void registerNotification();
  void removeNotification();

  // The tapped homework card: fetches the homework by the card's message id and presents its
  // detail (no opener, so no deletion). A card without an id has been deleted.
  void selectHomeworkMsg(const MsgDetailItem& item);
  // The class-discussion control: the opening's check (notice empty) and the kinds 14 and 15 on
  // receipt and acknowledgement. Filled by the discussion control; nothing yet.
  void discussionControl(const MsgDetailItem* notice);

  // Sending (ChatControllerSend.cpp).
  void sendTextMsg(const std::string& text) override;
  void sendImageMsg(const ui::ImagePtr& image);
  void sendAudioMsg(const std::string& relativePath, const std::string& name, double seconds);
  void sendVideoMsgData(const std::string& relativePath, const std::string& absolutePath) override;
  // Writes the large and small pictures; {"localPath": the small one's relative path}, or none
  // when they could not be written.
  std::optional<Json> compressChatImage(const ui::ImagePtr& image, const std::string& msgId);
  void sendMsgData(MsgDetailItem record);
  void sendMsgData(MsgDetailItem record, bool isResent);
  void resendMsg(const std::string& uuid);
  void viewImage(const std::shared_ptr<ui::ImageView>& picture);
  void imagePickerDidFinish(ui::ImagePickerController& picker,
                            const ui::PickedMedia& media) override;
  void changeTextViewStyle(const std::string& text) override;

  // The layout's host.
  void selectionViewBlock(int code) override;
  size_t chatDataCount() const override { return chatDataList_.size(); }
  ui::View::Ptr hostView() override { return view(); }
  int32_t hostToType() const override { return toType; }
  std::string hostToId() const override { return toId; }
  std::shared_ptr<ui::TableViewDataSource> tableSource() override;
  std::shared_ptr<ui::TableViewDelegate> tableDelegate() override;
  std::shared_ptr<ui::TextViewDelegate> textDelegate() override;

  // Table.
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;
  // Text view.
  bool textViewShouldBeginEditing(ui::TextView&) override;
  bool textViewShouldChange(ui::TextView&, ui::TextRange, const std::string& text) override;
  void textViewDidChange(ui::TextView&) override;
  // Row deletion by swipe.
  bool canEditRow(ui::TableView&, ui::IndexPath) override { return true; }
  void commitEditingStyle(ui::TableView&, ui::EditingStyle style, ui::IndexPath ip) override;
  // Alerts: tag 100 resends, 110 closes and 119 opens the class discussion.
  void alertViewClickedButton(ui::AlertView& alert, int index) override;
  // Voice.
  void amrRecorderRecordFinish(const std::string& filePath, const std::string& fileName,
                               double recordTime) override;

  // Row actions (ChatControllerActions.cpp). Rows are given by their index in chatDataList.
  void soundsPlay(int row);
  void amrPlayerPlayFinish(const std::string& amrFilePath) override;
  void menuDidSelect(int row, int code);
  void msgCardTap(int row);
  void selectGreetingMsg(const MsgDetailItem& item);
  // The navigation of the photo-library picker is about to show a screen.
  void pickerWillShowScreen(ui::ImagePickerController& picker);
  bool isPlaying() const { return isPlaying_; }
  int playIndex() const { return playIndex_; }

  // The class discussion switch.
  void sendForbidMsg(int32_t msgType, bool isResent);
  void checkGroupModel(bool isParent, const MsgGroupItem& group);
  DiscussionRole discussionRole() const;
  void applyDiscussion(const DiscussionDecision& decision);
  void setIsForbidModel(bool forbid);
  bool isForbidModel() const { return isForbidModel_; }

  // The greeting pop-up's operations on its owner.
  void showMask(const std::string& msgId);
  void choujiang() override;
  void chankan() override;
  void removeMask() override;
  std::optional<std::string> selectedMsgId;

  static constexpr int kGreetingBoardCode = 103;
  static constexpr int kResendAlertTag = 100;
  static constexpr int kCloseAlertTag = 110;
  static constexpr int kOpenAlertTag = 119;
  static constexpr const char* kTicketFailedText = "加载失败，请重试！";
  static constexpr const char* kCloseFailedText = "关闭讨论失败";
  static constexpr const char* kOpenFailedText = "开启讨论失败";
  static constexpr const char* kNoCameraText = "该设备不支持拍照";
  static constexpr const char* kGreetingBoardTitle = "祝福留言板";
  static constexpr const char* kActivityTitle = "教师节活动专区";
  static constexpr size_t kPageSize = 20;
  static constexpr double kTitleFreshSeconds = 300;
  static constexpr const char* kHomeworkPath = "/message/getHomeworkById.htm";
  static constexpr const char* kLoadingText = "正在加载数据...";
  static constexpr const char* kPageName = "微信聊天";
  static constexpr const char* kSendFailedText = "发送消息失败";
  static constexpr const char* kResendTitle = "重发该消息";
  static constexpr const char* kPushFailedText = "响应:服务器推送给客户端消息接收失败";
  static constexpr const char* kAckFailedText = "响应:消息发送反馈接收失败";
  static constexpr const char* kImageFailedText = "响应:获取大图失败";

 private:
  void initTitle();
  void markRead();
  void storeConversationRow();
  void initRightButton();
  void showFirstTimeNotice();
  void updateForbidBar();
  std::shared_ptr<ChatCellData> makeRow(const MsgDetailItem& record,
                                        std::optional<TimePoint> previousTime);
  void appendRow(const MsgDetailItem& record);
  std::optional<TimePoint> lastRowTime() const;
  // Notices.
  void getMsgToClient(const platform::Notification& n);
  void getMsgFromClientResp(const platform::Notification& n);
  void getBigImageResp(const platform::Notification& n);
  void videoEnded();
  // Sending.
  bool fillPayload(MsgDetailItem& record) const;
  MsgDetailItem newRecord(int32_t msgType) const;
  // Stamps a new record (not a resent one) as this user's, shows its row and hands it to the
  // message client: NO when its files are gone or the client refused it.
  bool postRecord(MsgDetailItem record, bool isResent);
  // Asks the portal for a ticket and opens the page it makes; without one, the reply's message
  // or the fallback toast.
  void openWithTicket(std::function<std::string(const std::string&)> page, std::string title);
  // Lowers the icon badge by n, never below 0.
  static void lowerBadge(int64_t n);
  std::shared_ptr<ChatCellData> rowById(const std::string& uuid) const;
  void showLargePicture(const std::string& path, const ui::View::Ptr& source);

  std::shared_ptr<ChatViewControllerLayout> layout_;
  Rows chatDataList_;
  std::shared_ptr<LoginedUser> user_;
  std::optional<MsgListItem> msgListItem_;
  std::optional<MsgDetailItem> nextKey_;  // the oldest message shown: the next page lies below
  std::shared_ptr<ui::PullHistoryLoader> loader_;
  std::shared_ptr<AmrPlayer> player_;
  std::shared_ptr<AmrRecorder> recorder_;
  bool isVideoPlaying_ = false;
  bool haveNewMessage_ = false;
  bool isForbidModel_ = false;
  bool observing_ = false;
  std::shared_ptr<ui::View> pendingPictureSource_;
  // Voice playback.
  bool isPlaying_ = false;
  int playIndex_ = -1;
  std::weak_ptr<ChatTableViewCell> currentCell_;
};

}  // namespace ql
