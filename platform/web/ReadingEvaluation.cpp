/*
 * Answers a page's reading-evaluation bridge. Every message is recorded; startRecord sets the
 * recording flag, and stopRecord answers the page by evaluating a getRecordScore or
 * recordErrorCallback call, consuming the scripted outcome. logInf is only recorded. Texts reach
 * the script escaped as the body of a single-quoted string.
 */
#include "platform/web/ReadingEvaluation.h"

#include <atomic>

namespace ql::ui {
namespace {

std::atomic<size_t> attachCount{0};

// The text as the body of a single-quoted script string.
std::string scriptString(const std::string& text) {
  // Example: it's<b becomes it\'s\x3cb.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\':
        out.append("\\\\");
        break;
      case '\'':
        out.append("\\'");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '<':
        out.append("\\x3c");
        break;  // never closes a surrounding script element
      default:
        out.push_back(c);
    }
  }
  return out;
}

// "fn('text');" with the text escaped.
std::string callWith(const char* fn, const std::string& text) {
  std::string out(fn);
  // Example: callWith("f", "x") gives f('x');.
  out.append("('").append(scriptString(text)).append("');");
  return out;
}

}  // namespace

std::shared_ptr<ReadingEvaluationEngine> ReadingEvaluationEngine::attach(WebView& view) {
  auto engine = std::make_shared<ReadingEvaluationEngine>();
  // The view holds the handler weakly, so the caller must keep the returned engine.
  for (const char* name : {kStartRecord, kStopRecord, kLog})
    view.addScriptMessageHandler(name, engine);
  ++attachCount;
  return engine;
}

size_t ReadingEvaluationEngine::attachments() { return attachCount; }
void ReadingEvaluationEngine::resetAttachments() { attachCount = 0; }

void ReadingEvaluationEngine::setNextScore(std::string scoreJson) {
  score_ = std::move(scoreJson);
  error_.reset();
}

void ReadingEvaluationEngine::setNextError(std::string error) {
  error_ = std::move(error);
  score_.reset();
}

void ReadingEvaluationEngine::didReceiveScriptMessage(WebView& view, const ScriptMessage& message) {
  messages_.push_back(message);
  if (message.name == kStartRecord) {
    recording_ = true;
  } else if (message.name == kStopRecord) {
    // A stop without a start reports an error and leaves the scripted outcome for the next
    // recording.
    if (!recording_) {
      view.evaluateJavaScript(callWith("recordErrorCallback", "not recording"));
      return;
    }
    recording_ = false;
    // Each setter clears the other, so at most one outcome is set.
    if (score_) {
      view.evaluateJavaScript(callWith("getRecordScore", *score_));
    } else {
      view.evaluateJavaScript(callWith("recordErrorCallback", error_.value_or("no score")));
    }
    // The outcome is used once; a later stop with nothing scripted ends in "no score".
    score_.reset();
    error_.reset();
  }
}

}  // namespace ql::ui
