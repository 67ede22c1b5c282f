#pragma once
// The reading-evaluation engine stand-in: attached to a page's web view, it takes the page's
// "startRecord", "stopRecord" and "logInf" messages on a bridge of its own and answers a stopped
// recording with "getRecordScore('<score>');" or "recordErrorCallback('<error>');". Tests script
// the outcome of the next evaluation; every attachment and message is recorded. Main loop only.
#include <memory>
#include <string>
#include <vector>

#include "platform/web/WebView.h"

namespace ql::ui {

class ReadingEvaluationEngine : public ScriptMessageHandler,
                                public std::enable_shared_from_this<ReadingEvaluationEngine> {
 public:
  static constexpr const char* kStartRecord = "startRecord";
  static constexpr const char* kStopRecord = "stopRecord";
  static constexpr const char* kLog = "logInf";

  // Registers the three names on `view` with this engine as their handler. The web view holds the
  // engine weakly: whoever attaches it keeps it.
  static std::shared_ptr<ReadingEvaluationEngine> attach(WebView& view);
  // How many attachments this process has made (tests).
  static size_t attachments();
  // Back to none, as at process start (tests).
  static void resetAttachments();

  // The outcome of the next stopped recording: a score (JSON text) or an error text. Without
  // either, the recording ends in the error "no score".
  void setNextScore(std::string scoreJson);
  void setNextError(std::string error);

  bool recording() const { return recording_; }
  const std::vector<ScriptMessage>& messages() const { return messages_; }

  void didReceiveScriptMessage(WebView& view, const ScriptMessage& message) override;

 private:
  bool recording_ = false;
  std::optional<std::string> score_, error_;
  std::vector<ScriptMessage> messages_;
};

}  // namespace ql::ui
