#include "chat/FaceFactory.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "platform/log/Log.h"

namespace ql {
namespace {

constexpr const char* kNames[] = {"[呲牙]", "[调皮]", "[流汗]", "[偷笑]", "[再见]", "[大哭]",
                                  "[嘘]",   "[酷]",   "[抓狂]", "[委屈]", "[得意]", "[吐]",
                                  "[微笑]", "[猪]",   "[玫瑰]", "[便便]", "[炸弹]", "[菜刀]",
                                  "[爱心]", "[强]",   "[弱]",   "[握手]", "[胜利]", "[抱拳]",
                                  "[凋谢]", "[瓢虫]", "[勾引]", "[OK]",   "[爱你]", "[咖啡]"};

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

FaceFactory& FaceFactory::sharedFaceFactory() {
  static FaceFactory* faces = new FaceFactory();
  return *faces;
}

FaceFactory::FaceFactory() {
  for (size_t i = 0; i < std::size(kNames); ++i) {
    faceNameList_.emplace_back(kNames[i]);
    faceMsgList_.push_back("<img src='" + std::string(i < 10 ? "0" : "") + std::to_string(i) +
                           "'>");
  }
}

std::optional<std::string> FaceFactory::replaceFaceMsg(
    const std::optional<std::string>& text) const {
  if (!text) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  auto input = icu::UnicodeString::fromUTF8(*text);
  icu::RegexMatcher matcher(icu::UnicodeString::fromUTF8("<img src='[0-9]+'>"), input,
                            UREGEX_CASE_INSENSITIVE, status);
  if (U_FAILURE(status)) {
    QL_LOGE("face pattern failed: {}", u_errorName(status));
    return text;
  }
  std::vector<std::string> matches;
  while (matcher.find(status) && U_SUCCESS(status)) {
    std::string m;
    matcher.group(status).toUTF8String(m);
    matches.push_back(std::move(m));
  }
  std::string out = *text;
  for (const auto& m : matches) {
    auto it = std::find(faceMsgList_.begin(), faceMsgList_.end(), m);
    if (it != faceMsgList_.end())
      out = replaceAll(out, m, faceNameList_[it - faceMsgList_.begin()]);
  }
  return out;
}

}  // namespace ql
