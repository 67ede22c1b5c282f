// The script pages' image hook against the peer: scheme-less addresses get "http:", pictures
// arrive decoded, failures reach the completion.
#include "web/ScriptPageImageLoader.h"

#include <gtest/gtest.h>

#include "platform/services/ImageDownloader.h"
#include "testing/ScreenFixture.h"

namespace ql {
namespace {

class ScriptPageImageTest : public test::PeerScreenFixture {};

TEST_F(ScriptPageImageTest, FetchesFromThePeerAndReportsFailures) {
  EXPECT_EQ(ScriptPageImageLoader::fetchAddress("//host/a.png"), "http://host/a.png");
  EXPECT_EQ(ScriptPageImageLoader::fetchAddress("https://host/a.png"), "https://host/a.png");
  const std::string base = peer().resourceUrl();
  const std::string noScheme = base.substr(base.find("//")) + "/res/sample.jpg";
  struct Result {
    bool done = false;
    ui::ImagePtr image;
    std::optional<std::string> error;
  };
  auto fetch = [&](const std::string& url) {
    auto result = std::make_shared<Result>();
    ScriptPageImageLoader::setImageWithURL(
        url, [result](ui::ImagePtr image, std::optional<std::string> error, bool finished) {
          result->done = finished;
          result->image = image;
          result->error = error;
        });
    EXPECT_TRUE(runUntil([&] { return result->done; }));
    return *result;
  };
  auto ok = fetch(noScheme);
  EXPECT_TRUE(ok.image);
  EXPECT_FALSE(ok.error);
  EXPECT_GE(http().requestCount("/res/sample.jpg"), 1u);
  auto missing = fetch(base + "/res/none.jpg");
  EXPECT_FALSE(missing.image);
  EXPECT_TRUE(missing.error);
}

}  // namespace
}  // namespace ql
