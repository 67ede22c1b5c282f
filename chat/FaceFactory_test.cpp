#include "chat/FaceFactory.h"

#include <gtest/gtest.h>

namespace ql {
namespace {

TEST(FaceFactoryTest, ReplaceFaceMsgTable) {
  auto& faces = FaceFactory::sharedFaceFactory();
  ASSERT_EQ(faces.faceNameList().size(), 30u);
  EXPECT_EQ(faces.faceMsgList()[12], "<img src='12'>");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"好<img src='12'>", "好[微笑]"},
      {"<img src='00'><img src='29'>", "[呲牙][咖啡]"},
      {"<img src='30'>", "<img src='30'>"},            // past the table
      {"<img src='1'>", "<img src='1'>"},              // one digit is no markup
      {"<img src=\"12\">", "<img src=\"12\">"},        // double quotes
      {"<IMG SRC='12'>", "<IMG SRC='12'>"},            // found, but not an exact markup
      {"<img src='27'>x<img src='27'>", "[OK]x[OK]"},  // repeats
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(faces.replaceFaceMsg(in), out) << in;
  EXPECT_EQ(faces.replaceFaceMsg(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace ql
