#pragma once
// The one table of the thirty chat faces and the converter between their forms: the name the user
// sees ("[微笑]"), the markup stored and sent ("<img src='12'>") and the picture ("bq12.png").
// It depends on nothing of the chat screens, so the message client, the conversation list and the
// album comments use it too. Built once and never changed afterwards, so any thread may read it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/JsonFwd.h"

namespace ql {

class FaceFactory {
 public:
  static FaceFactory& sharedFaceFactory();

  // The thirty names and markups, in table order (the face keyboard's order fixes the indexes).
  const std::vector<std::string>& faceNameList() const { return faceNameList_; }
  const std::vector<std::string>& faceMsgList() const { return faceMsgList_; }
  // The face records in table order, each an object of four texts: "faceName", "faceIcon" (the
  // picture), "faceMsg", and the index in decimal ("0" to "29") whose value is the picture again.
  const Json& items() const { return *items_; }
  // Name to markup, thirty entries.
  const Json& data() const { return *data_; }

  // The markup of an exact name ("[微笑]" -> "<img src='12'>"); none for any other text.
  std::optional<std::string> getFaceMsgByName(const std::string& name) const;
  // `items`, for the face keyboard's pages.
  const Json& getFaceIconList() const { return items(); }
  // Names to markup: every match of \[\w+\] (any case) that is exactly one of the thirty names
  // becomes its markup, wherever it occurs; other matches stay. None gives none.
  std::optional<std::string> replaceFaceName(const std::optional<std::string>& text) const;
  // Markup to names: every match of <img src='[0-9]+'> (any case) that is exactly one of the
  // thirty markups becomes that face's name; other matches stay. None gives none.
  std::optional<std::string> replaceFaceMsg(const std::optional<std::string>& text) const;
  // Every match of a pattern (compiled case-insensitive, searched from the start, no overlaps):
  // for each match the whole match and then each group, "" for a group that took no part. The
  // pattern is always one fixed in code, never one built from outside text.
  static std::vector<std::string> arrayOfCaptureComponentsOfString(const std::string& text,
                                                                   const std::string& pattern);
  // The picture of the face whose markup is exactly `faceMsg`; none for any other text.
  std::optional<std::string> getFaceFileFromFaceMsg(const std::string& faceMsg) const;

  FaceFactory(const FaceFactory&) = delete;
  FaceFactory& operator=(const FaceFactory&) = delete;

 private:
  FaceFactory();
  ~FaceFactory();
  std::vector<std::string> faceNameList_;
  std::vector<std::string> faceMsgList_;
  std::unique_ptr<Json> items_;
  std::unique_ptr<Json> data_;
};

}  // namespace ql
