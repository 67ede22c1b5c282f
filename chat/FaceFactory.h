#pragma once
// The one table of the thirty chat faces and the converter between their forms: the name the user
// sees ("[微笑]"), the markup stored and sent ("<img src='12'>") and the picture ("bq12.png").
// It depends on nothing of the chat screens, so the message client uses it too.
#include <optional>
#include <string>
#include <vector>

namespace ql {

class FaceFactory {
 public:
  static FaceFactory& sharedFaceFactory();

  const std::vector<std::string>& faceNameList() const { return faceNameList_; }
  const std::vector<std::string>& faceMsgList() const { return faceMsgList_; }

  // Markup to names: every match of <img src='[0-9]+'> (any case) that is exactly one of the
  // thirty markups becomes that face's name; other matches stay. None gives none.
  std::optional<std::string> replaceFaceMsg(const std::optional<std::string>& text) const;

 private:
  FaceFactory();
  std::vector<std::string> faceNameList_;
  std::vector<std::string> faceMsgList_;
};

}  // namespace ql
