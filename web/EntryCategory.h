#pragma once
// The six categories of an activity work and what each accepts: a video, pictures up to a limit,
// an introduction up to a length (in UTF-16 units), and the attributes it offers. The works screen,
// its category chooser and the introduction editor all read this one table.
#include <optional>
#include <string>
#include <vector>

namespace ql {

struct EntryCategory {
  int code = 0;               // 1 ... 6, sent as "type"
  const char* name = "";      // the name the screen shows and compares
  const char* title = "";     // the chooser's row
  bool video = false;         // a video is required (and the only way in)
  int pictureLimit = 0;       // 0: no pictures
  size_t introLimit = 0;      // 0: no introduction
  bool personalOnly = false;  // only the attribute "个人"

  static const std::vector<EntryCategory>& all();
  // None for a name or code that is no category.
  static const EntryCategory* byName(const std::string& name);
  static const EntryCategory* byCode(int code);
  // The attributes "个人", "班级", "家庭" (code = index + 1).
  static const std::vector<std::string>& attributes();
};

}  // namespace ql
