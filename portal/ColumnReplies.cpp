/*
 * Turns one JSON reply element into a `ColumnItem`, with one reader per reply family, each mapping
 * that family's keys onto the same fields. Texts go through a local helper over
 * `StringUtils::memberText` and integers through `StringUtils::memberInteger`, so every reader
 * treats mistyped members the same way. `objects` filters a reply list down to its object
 * elements, which a caller then hands one at a time to a reader. `picture` puts the picture base
 * in front of relative image paths, and `appPic` joins the two intro pictures of a column element.
 */
#include "portal/ColumnReplies.h"

#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Validators.h"
#include "platform/Json.h"

namespace ql {
namespace {

using Text = std::optional<std::string>;

// Every reader below uses this. It returns an optional, so a key that is missing leaves the field
// unset instead of giving it a text.
Text text(const Json& element, const char* key) { return StringUtils::memberText(element, key); }

}  // namespace

ColumnItem ColumnReplies::banner(const Json& element, const std::string& prefix) {
  ColumnItem item;
  item.columnId = text(element, "id");
  item.title = text(element, "ti");
  item.remark = text(element, "r");
  item.content = text(element, "c");
  item.source = text(element, "s");
  item.sourceAuthor = text(element, "a");
  item.hashCode = text(element, "h");
  item.cpId = text(element, "cpId");
  item.columnType = StringUtils::memberInteger(element, "t");
  item.channerPlace = StringUtils::memberInteger(element, "cp");
  item.needToken = StringUtils::memberInteger(element, "to");
  item.orderNum = StringUtils::memberInteger(element, "orderNum");
  // `picUrl` is set only when "p" is present, as prefix, "/" and value. For example,
  // "/res/columns" and "b1.png" give "/res/columns/b1.png". Without "p" it stays absent, even when
  // a prefix is given.
  if (auto p = text(element, "p")) item.picUrl = prefix + "/" + *p;
  return item;
}

ColumnItem ColumnReplies::activityBanner(const Json& element, const std::string& prefix) {
  // Reads the whole banner family first and then adds the three keys that only the activity tab
  // sends, so the two readers cannot differ on the shared keys.
  ColumnItem item = banner(element, prefix);
  item.clickedCount = StringUtils::memberInteger(element, "cc");
  item.startTime = text(element, "sTime");
  item.endTime = text(element, "eTime");
  return item;
}

ColumnItem ColumnReplies::column(const Json& element, int32_t type, int position) {
  ColumnItem item;
  item.columnType = type;
  item.columnId = text(element, "id");
  item.title = text(element, "title");
  item.remark = text(element, "remark");
  item.content = text(element, "content");
  item.source = text(element, "source");
  item.sourceAuthor = text(element, "sourceAuthor");
  item.cpId = text(element, "cpId");
  item.publishTime = text(element, "publishTime");
  item.thirdPartUrl = text(element, "thirdPartUrl");
  item.detailIntro = text(element, "intro");
  item.clickedCount = StringUtils::memberInteger(element, "clickedCount");
  item.needToken = StringUtils::memberInteger(element, "needToken");
  // For hot topics the order comes from the element's position. Elements sent with "orderNum" 9, 2
  // and 5 at positions 0, 1 and 2 get 0, 1 and 2.
  item.orderNum =
      type == ColumnTypes::kHotTopics ? position : StringUtils::memberInteger(element, "orderNum");
  // This family sends the picture through the picture-base rule, unlike `activityColumn`, which
  // keeps the value as sent.
  item.picUrl = picture(text(element, "pictureUrl"));
  auto nickname = text(element, "nickname");
  // A blank or absent nickname becomes "" instead of staying absent. Both "  " and a missing key
  // give "".
  item.nickname = Validators::isEmpty(nickname) ? "" : *nickname;
  item.appPic = appPic(element);
  return item;
}

ColumnItem ColumnReplies::hotTopic(const Json& element) {
  ColumnItem item;
  item.columnType = ColumnTypes::kHotTopics;
  item.columnId = text(element, "id");
  item.title = text(element, "ti");
  item.cpId = text(element, "cpId");
  return item;
}

ColumnItem ColumnReplies::partner(const Json& element) {
  ColumnItem item;
  item.columnType = ColumnTypes::kPartner;
  item.columnId = text(element, "id");
  // `cpId` copies the column id, so both fields hold the element's "id".
  item.cpId = item.columnId;
  item.title = text(element, "title");
  item.remark = text(element, "sections");
  item.picUrl = picture(text(element, "logoUrl"));
  item.publishTime = text(element, "modifyTime");
  item.source = text(element, "name");
  item.needToken = StringUtils::memberInteger(element, "needToken");
  item.orderNum = StringUtils::memberInteger(element, "displayOrder");
  item.clickedCount = StringUtils::memberInteger(element, "clickCount");
  item.detailIntro = text(element, "description");
  item.cpType = StringUtils::memberInteger(element, "cpType");
  // The study tab's type code and section name; the older study page ignores both.
  item.channerPlace = StringUtils::memberInteger(element, "thirdPartType");
  item.nickname = text(element, "typeName");
  // `moduleId` is assigned only when the key is present, so a partner without it keeps the field
  // absent. A numeric id is read in its text form.
  if (auto module = text(element, "moudleId")) item.moduleId = module;  // spelled so on the wire
  item.thirdPartUrl = text(element, "pageUrl");
  // Only `cpType` 1 swaps "pageUrl" for the scheme and sets `downloadUrl`. Any other type keeps
  // "pageUrl" and leaves `downloadUrl` absent. "1" sent as text counts as 1.
  if (item.cpType == 1) {
    // A native partner application opens by its URL scheme, or is downloaded.
    item.thirdPartUrl = text(element, "schemeIos");
    item.downloadUrl = text(element, "downloadIos");
  }
  return item;
}

ColumnItem ColumnReplies::activityColumn(const Json& element) {
  ColumnItem item;
  item.columnType = ColumnTypes::kActivity;
  item.columnId = text(element, "id");
  item.title = text(element, "title");
  item.remark = text(element, "remark");
  // Taken as sent, with no picture base. A relative "p.png" stays "p.png".
  item.picUrl = text(element, "pictureUrl");
  item.contentUrl = text(element, "content");
  item.modifyTime = text(element, "modifyTime");
  return item;
}

ColumnItem ColumnReplies::clickCount(const Json& element) {
  ColumnItem item;
  item.columnId = text(element, "id");
  // Reads only the id and the count. Other members of the element, such as a title, are left
  // unset.
  item.clickedCount = StringUtils::memberInteger(element, "c");
  return item;
}

std::optional<std::vector<const Json*>> ColumnReplies::objects(const Json& reply, const char* key) {
  // A reply that is not an object, a missing key or a non-array value all give none. An empty
  // array instead gives an empty vector.
  if (!reply.is_object()) return std::nullopt;
  auto it = reply.find(key);
  if (it == reply.end() || !it->is_array()) return std::nullopt;
  std::vector<const Json*> out;
  // The pointers point into `reply`, so they are usable only while that JSON value lives
  // unchanged. Elements that are not objects, such as numbers or strings, are skipped and keep no
  // place in the result.
  for (const auto& element : *it) {
    if (element.is_object()) out.push_back(&element);
  }
  return out;
}

std::string ColumnReplies::picture(const std::optional<std::string>& value) {
  // An absent value and an empty value both give "". Neither gets the picture base.
  if (!value || value->empty()) return "";
  // Not `getImageUrl`: that one tests a leading "http" only.
  if (TavuAppUtils::hasHttpPrefix(value)) return *value;
  // No separator is added: "x.png" becomes base + "x.png", and "/a/b.png" keeps its own slash.
  return TavuAppUtils::getImageBase() + *value;
}

std::optional<std::string> ColumnReplies::appPic(const Json& element) {
  // A missing or empty "introPics" gives none. A value that is present but is not an object also
  // gives none.
  if (Validators::isEmpty(text(element, "introPics"))) return std::nullopt;
  const Json& pics = element["introPics"];
  if (!pics.is_object()) return std::nullopt;
  std::string joined;
  bool any = false;
  // The order is fixed as pic1 then pic2, whatever the key order in the element. With only pic2
  // the result is that path alone, with no comma.
  for (const char* key : {"pic1", "pic2"}) {
    auto value = text(pics, key);
    if (!value) continue;
    if (any) joined += ",";
    joined += *value;
    any = true;
  }
  // An "introPics" object that has neither key yields "", not none.
  return joined;
}

}  // namespace ql
