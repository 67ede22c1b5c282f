#pragma once
// The chat screen of one conversation of the logged-in user: with one person (toType 1) or in a
// chat group (toType 2). Rows oldest at the top above the input bar of its layout, older pages
// pulled from the store, pushed messages appended as they arrive, and text, pictures, voice clips
// and videos sent over the long connection with the acknowledgement, the failed look after 60 s and
// resend. Opening, history and receiving live in ChatController.cpp; sending in
// ChatControllerSend.cpp. Main loop only.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/ChatViewControllerLayout.h"
#include "foundation/BaseViewController.h"
#include "media/AmrPlayer.h"
#include "media/AmrRecorder.h"
#include "platform/JsonFwd.h"
#include "platform/ui/Alert.h"
#include "platform/ui/SystemScreens.h"
#include "platform/ui/TableView.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailItem.h"
#include "store/MsgListItem.h"

namespace ql {

class ChatCellData;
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
                       public ui::ImagePickerDelegate,
                       public AmrPlayerDelegate {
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
  void sendVideoMsgData(const std::string& relativePath, const std::string& absolutePath);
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
  // Alerts: tag 100 resends.
  void alertViewClickedButton(ui::AlertView& alert, int index) override;
  // Voice.
  void amrRecorderRecordFinish(const std::string& filePath, const std::string& fileName,
                               double recordTime) override;

  static constexpr int kResendAlertTag = 100;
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
};

}  // namespace ql
