/*
 * Holds the process-wide table of 30 faces and converts text between bracketed face names and
 * `<img src='NN'>` markup, where NN is the face's index written with two digits. The constructor
 * fills three parallel views of the table: the name and markup lists, a name-to-markup object, and
 * one record per face for the keyboard. Both conversions find matches with an ICU regex and
 * replace each matched string everywhere in the text. Anything absent from the table is left as it
 * is.
 */
#include "chat/FaceFactory.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "platform/Json.h"
#include "platform/log/Log.h"

namespace ql {
namespace {

// The position in this list is the face's index, which fixes its icon bq<index>.png and its markup
// number.
constexpr const char* kNames[] = {"[呲牙]", "[调皮]", "[流汗]", "[偷笑]", "[再见]", "[大哭]",
                                  "[嘘]",   "[酷]",   "[抓狂]", "[委屈]", "[得意]", "[吐]",
                                  "[微笑]", "[猪]",   "[玫瑰]", "[便便]", "[炸弹]", "[菜刀]",
                                  "[爱心]", "[强]",   "[弱]",   "[握手]", "[胜利]", "[抱拳]",
                                  "[凋谢]", "[瓢虫]", "[勾引]", "[OK]",   "[爱你]", "[咖啡]"};

// Matching is case-insensitive, but the later lookup is exact. So "[ok]" matches this pattern yet
// stays unchanged, because only "[OK]" is in the table.
constexpr const char* kNamePattern = "\\[\\w+\\]";
// A number outside the table, such as '30' or the one-digit '7', matches here but is left
// unchanged.
constexpr const char* kMarkupPattern = "<img src='[0-9]+'>";

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement containing `from` is not replaced
  // again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Each match in order becomes what `lookup` gives for it, everywhere in the current text; a match
// it gives nothing for stays as it is.
template <class Lookup>
std::optional<std::string> replaceMatches(const std::optional<std::string>& text,
                                          const char* pattern, Lookup lookup) {
  if (!text) return std::nullopt;
  std::string out = *text;
  // Matches come from the original text while replacements go into `out`. A name that appears
  // twice is fully replaced on its first match, and the second replaceAll finds nothing.
  for (const auto& m : FaceFactory::arrayOfCaptureComponentsOfString(*text, pattern))
    if (auto to = lookup(m)) out = replaceAll(out, m, *to);
  return out;
}

}  // namespace

FaceFactory& FaceFactory::sharedFaceFactory() {
  // Made once (the language guards concurrent first calls) and kept for the life of the process.
  static FaceFactory* faces = new FaceFactory();
  return *faces;
}

FaceFactory::FaceFactory()
    : items_(std::make_unique<Json>(Json::array())), data_(std::make_unique<Json>(Json::object())) {
  for (size_t i = 0; i < std::size(kNames); ++i) {
    faceNameList_.emplace_back(kNames[i]);
    // For example, index 7 gives "<img src='07'>" and index 12 gives "<img src='12'>".
    faceMsgList_.push_back("<img src='" + std::string(i < 10 ? "0" : "") + std::to_string(i) +
                           "'>");
  }
  for (size_t i = 0; i < faceMsgList_.size(); ++i) {
    const std::string icon = "bq" + std::to_string(i) + ".png";
    Json record = Json::object();
    record["faceName"] = faceNameList_[i];
    record["faceIcon"] = icon;
    record["faceMsg"] = faceMsgList_[i];
    // Each record also maps its own index string to the icon, for example "7" to "bq7.png".
    record[std::to_string(i)] = icon;
    (*data_)[faceNameList_[i]] = faceMsgList_[i];
    items_->push_back(std::move(record));
  }
}

FaceFactory::~FaceFactory() = default;

std::optional<std::string> FaceFactory::getFaceMsgByName(const std::string& name) const {
  // An exact key lookup in the name-to-markup object; an unknown name gives no value.
  auto it = data_->find(name);
  if (it == data_->end()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<std::string> FaceFactory::replaceFaceName(
    const std::optional<std::string>& text) const {
  return replaceMatches(text, kNamePattern,
                        [this](const std::string& m) { return getFaceMsgByName(m); });
}

std::optional<std::string> FaceFactory::replaceFaceMsg(
    const std::optional<std::string>& text) const {
  return replaceMatches(text, kMarkupPattern,
                        [this](const std::string& m) -> std::optional<std::string> {
                          // A linear search; the markup's position in its list gives the name at
                          // the same position.
                          auto it = std::find(faceMsgList_.begin(), faceMsgList_.end(), m);
                          if (it == faceMsgList_.end()) return std::nullopt;
                          return faceNameList_[it - faceMsgList_.begin()];
                        });
}

std::vector<std::string> FaceFactory::arrayOfCaptureComponentsOfString(const std::string& text,
                                                                       const std::string& pattern) {
  std::vector<std::string> out;
  UErrorCode status = U_ZERO_ERROR;
  auto input = icu::UnicodeString::fromUTF8(text);
  icu::RegexMatcher matcher(icu::UnicodeString::fromUTF8(pattern), input, UREGEX_CASE_INSENSITIVE,
                            status);
  // On a pattern error the function logs and returns no matches, so callers leave the text
  // unchanged.
  if (U_FAILURE(status)) {
    QL_LOGE("face pattern failed: {}", u_errorName(status));
    return out;
  }
  // Both face patterns have no capture groups, so each match adds exactly one entry, the whole
  // match. With groups, a group that took no part in the match adds an empty string.
  const int32_t groups = matcher.groupCount();
  // Stops at the first error or when no more matches are found, keeping the entries gathered so
  // far.
  while (matcher.find(status) && U_SUCCESS(status)) {
    for (int32_t g = 0; g <= groups; ++g) {
      std::string captured;
      if (matcher.start(g, status) >= 0) matcher.group(g, status).toUTF8String(captured);
      out.push_back(std::move(captured));
    }
  }
  return out;
}

std::optional<std::string> FaceFactory::getFaceFileFromFaceMsg(const std::string& faceMsg) const {
  for (const auto& record : *items_)
    if (record["faceMsg"] == faceMsg) return record["faceIcon"].get<std::string>();
  return std::nullopt;
}

}  // namespace ql
