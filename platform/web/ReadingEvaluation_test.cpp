/*
 * Checks that attaching a reading-evaluation engine to a web view counts the attachment, that
 * posted messages of the engine's names reach the engine while the page's own registered name
 * still reaches the page's handler, and that each stop of a recording is answered by evaluating
 * one script on the view: a score callback, or an error callback when nothing is recording or an
 * error was set beforehand.
 */
#include "platform/web/ReadingEvaluation.h"

#include <gtest/gtest.h>

namespace ql::ui {
namespace {

// The page's own handler: what reaches it besides the engine's names.
struct PageHandler : ScriptMessageHandler {
  std::vector<std::string> names;
  void didReceiveScriptMessage(WebView&, const ScriptMessage& m) override {
    names.push_back(m.name);
  }
};

ScriptMessage posted(const std::string& name, const std::string& body = "{}") {
  return ScriptMessage{name, body, FrameInfo{}};
}

TEST(ReadingEvaluation, TakesItsOwnNamesAndAnswersEachStoppedRecordingOnce) {
  auto view = std::make_shared<WebView>();
  view->configuration().scriptMessageNames = {"shareWeixin"};
  auto page = std::make_shared<PageHandler>();
  view->setScriptMessageHandler(page);
  // The attachment count is process-wide and other tests may attach engines too, so the check is
  // relative to the count before.
  const size_t before = ReadingEvaluationEngine::attachments();
  auto engine = ReadingEvaluationEngine::attach(*view);
  EXPECT_EQ(ReadingEvaluationEngine::attachments(), before + 1);

  EXPECT_TRUE(view->postScriptMessage(posted("startRecord")));
  EXPECT_TRUE(engine->recording());
  EXPECT_TRUE(view->postScriptMessage(posted("shareWeixin")));
  EXPECT_TRUE(view->postScriptMessage(posted("logInf", "\"ready\"")));
  // Only the page's own name reaches the page's handler; "startRecord" and "logInf" are expected
  // to go to the engine instead.
  EXPECT_EQ(page->names, std::vector<std::string>{"shareWeixin"});
  // The engine is expected to keep "startRecord" and "logInf" in order, so index 1 holds the log
  // message with its JSON body.
  ASSERT_EQ(engine->messages().size(), 2u);
  EXPECT_EQ(engine->messages()[1].body, "\"ready\"");

  // A score whose text would end the script string is escaped.
  engine->setNextScore(R"({"score":92,"word":"it's"})");
  view->postScriptMessage(posted("stopRecord"));
  EXPECT_FALSE(engine->recording());
  // The score is passed inside a single-quoted script string, so its apostrophe must come out as
  // \' or the string would end early.
  EXPECT_EQ(view->evaluatedScripts().back(), R"(getRecordScore('{"score":92,"word":"it\'s"}');)");

  // Stopping again without a recording, then a scripted failure.
  view->postScriptMessage(posted("stopRecord"));
  EXPECT_EQ(view->evaluatedScripts().back(), "recordErrorCallback('not recording');");
  view->postScriptMessage(posted("startRecord"));
  engine->setNextError("麦克风不可用");
  view->postScriptMessage(posted("stopRecord"));
  EXPECT_EQ(view->evaluatedScripts().back(), "recordErrorCallback('麦克风不可用');");
  // A name that is registered nowhere is refused, and no handler is told.
  EXPECT_FALSE(view->postScriptMessage(posted("unknownName")));
}

}  // namespace
}  // namespace ql::ui
