#pragma once
// The one service that posts school-home messages: a message of any of the five kinds as a signed
// query without a body, a voice homework and a homework with its files as multipart uploads, and
// the receipt flag of a message a parent has received. It checks each message before anything is
// sent, reports the module's page view and keeps no state; every callback runs on the main loop,
// exactly once per call. It never refuses a second send: the composers guard themselves.
//
// "securyKey" is the server's request checksum over the signed set each request names, not an
// authentication: the server stays the authority over who may send what.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseTask.h"
#include "foundation/HttpRequest.h"
#include "messages/compose/Message.h"

namespace ql {

struct MsgDetailItem;

class SendTavuMsgTask : public BaseTask {
 public:
  // (sent, text): the check's text, the server's "message" (may be absent on success), or the
  // failure text.
  using SendCallback = std::function<void(bool ok, std::optional<std::string> text)>;
  using ReplyCallback = HttpRequest::Completion;
  // Grade id -> that grade's class ids, in order.
  using GradeClasses = std::map<std::string, std::vector<std::string>>;

  // A new task each call.
  static std::shared_ptr<SendTavuMsgTask> defaultMsgTask();

  // Checks, reports the page view, then posts. A failed check toasts its text and calls back
  // (false, text) before returning. `message.smsSign` stays as sent.
  void sendMessage(Message& message, const std::optional<GradeClasses>& gradeId2ClassArray,
                   SendCallback callback);
  // The page view of the message's module (none for a colleague message).
  virtual void handleStatistic(const Message& message);
  // The clip named by `item.content` (relative to the documents folder, confined to it).
  // Failed checks call back (false, {"error": text}) with no toast; the upload's answer comes
  // through unchanged.
  void sendVoiceMessage(const Message& message, const MsgDetailItem& item, ReplyCallback callback);
  // One part per file under "fileItems", named by `fileNames` in the same order. Checks as the
  // voice homework; the page view "101002" follows the callback whatever the outcome.
  void sendHomework(const Message& message, std::vector<UploadFile> files,
                    const std::vector<std::string>& fileNames, const std::string& voiceLength,
                    const std::string& picTip, ReplyCallback callback);
  // The receipt flag; the HTTP client's answer comes through unchanged.
  void readMessage(const std::string& messageId, ReplyCallback callback);

  virtual ~SendTavuMsgTask() = default;

  static constexpr size_t kMaxContentUnits = 500;
  static constexpr const char* kNoUserText = "请登录客户端";
  static constexpr const char* kEmptyContentText = "内容不能为空";
  static constexpr const char* kTooLongText = "您输入的字数超过500字";
  static constexpr const char* kNoSubjectText = "请选择科目";
  static constexpr const char* kNoClassText = "请选择班级";
  static constexpr const char* kNoGradeOrClassText = "请选择年级或班级";
  static constexpr const char* kNoReceiverText = "请选择接收人";
  static constexpr const char* kNoVoiceText = "录音不能为空";
  static constexpr const char* kUnknownKindText = "发送失败";
  static constexpr const char* kFailedText = "发送失败，请检查网络连接";
  static constexpr const char* kHomeworkModule = "101002";
};

}  // namespace ql
