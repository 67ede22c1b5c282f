// The home page's column data: the banners and alert picture meant for this user, the request
// for block types with nothing stored, the rebuild on "refresh_column_list" and the built-in
// default columns that stand in for a block with nothing stored.
#include <algorithm>

#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "portal/ColumnAudience.h"
#include "portal/ColumnReplies.h"
#include "portal/ColumnTask.h"
#include "portal/SchoolViewControllerV2.h"
#include "store/ColumnDao.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

// The built-in defaults' partner pages, configured by host (the paths are fixed).
std::string partnerPage(const char* key, const std::string& path) {
  // A missing "homeDefaultColumns" object, or a missing key in it, gives an empty host, so the
  // result is only the path. For example, with no "syncPreviewHost" the first lesson's content is
  // "/toWapPlay.action?id=2302".
  const Json hosts =
      platform::Config::shared().value("homeDefaultColumns").value_or(Json::object());
  return StringUtils::memberText(hosts, key).value_or("") + path;
}

// Only the type is set here; every other field keeps the default it has in ColumnItem, and each
// built-in block fills in the fields it needs.
ColumnItem defaultColumn(int32_t type) {
  ColumnItem item;
  item.columnType = type;
  return item;
}

}  // namespace

// Without a stored user the answer is false, whatever the content; otherwise the grade check is
// left to ColumnAudience.
bool SchoolViewControllerV2::isRightGrade(const std::optional<std::string>& content) const {
  return user_ && ColumnAudience::isRightGrade(*user_, content);
}

// The bool argument is not read. Each call reads the stored banner and alert columns again and
// picks those meant for the current audience.
void SchoolViewControllerV2::setupColumns(bool) {
  // Clearing first makes each call replace the banner list as a whole. alertColumn_ is not
  // cleared, so a previous alert survives a call that finds no match.
  banners_.clear();
  // The stored user is kept even when automatic login is off; isRightGrade and columnClicked read
  // user_ later.
  user_ = LoginedUser::getLoginedUser();
  // A stored record without automatic login is a visitor.
  const auto audience = LoginedUser::isLogined() ? user_ : nullptr;
  // One pass over the stored columns. Banners are matched at the full region level and alert
  // pictures at city level; columns of any other type are skipped.
  for (const auto& column : ColumnDao::findBannersAndAlertImg()) {
    if (column.columnType == ColumnTypes::kBanner) {
      if (ColumnAudience::isMeantFor(audience, column, ColumnAudience::Region::Full)) {
        // Matching banners keep their stored order, which the carousel shows.
        banners_.push_back(column);
      }
    } else if (column.columnType == ColumnTypes::kAlertPicture) {
      // The last match wins; with none, the earlier choice stays.
      if (ColumnAudience::isMeantFor(audience, column, ColumnAudience::Region::City)) {
        alertColumn_ = column;
      }
    }
  }
}

// Only the block types in type4NeedLoad_ are asked for. The callback stores each returned package
// and holds the page only weakly, so a closed page still gets its columns stored.
void SchoolViewControllerV2::getColumnsListFromServer() {
  Json types = Json::array();
  for (const auto& type : type4NeedLoad_) types.push_back(type);
  // The reply belongs to the account of the request: after a login or logout in between it
  // would be stored under the wrong account, so it is dropped.
  const std::string account = ColumnDao::currentAccountId();
  std::weak_ptr<SchoolViewControllerV2> weak = self<SchoolViewControllerV2>();
  std::make_shared<ColumnTask>()->getColumnListByTypes(
      types, 0, [weak, account](bool ok, std::optional<Json> reply) {
        // A failed transport or a reply ServerReply does not accept stores nothing.
        if (!ServerReply::accepted(ok, reply)) return;
        if (ColumnDao::currentAccountId() != account) {
          QL_LOGD("missing home columns answered after the account changed; dropped");
          return;
        }
        // Without a "columnPackageArray" of objects the whole reply is dropped.
        auto packages = ColumnReplies::objects(*reply, "columnPackageArray");
        if (!packages) return;
        // Locked once for the whole reply. A null page skips only the bottom advert; every package
        // is still stored.
        auto page = weak.lock();
        for (const Json* package : *packages) {
          // The type comes from StringUtils::toInteger and is narrowed to 32 bits; a package with
          // an unknown type is still stored under that number.
          const int32_t type =
              static_cast<int32_t>(StringUtils::toInteger(package->value("columnType", Json())));
          auto array = package->find("columnArray");
          // A package without an array is skipped, and the loop goes on to the next package.
          if (array == package->end() || !array->is_array()) continue;
          std::vector<ColumnItem> items;
          // Only object elements take a position, so for [object, 5, object] the two items get
          // positions 0 and 1.
          int position = 0;
          for (const auto& element : *array) {
            if (!element.is_object()) continue;
            items.push_back(ColumnReplies::column(element, type, position++));
            // Visitors get no bottom advert; the entry is still stored.
            if (type == ColumnTypes::kBottomAdvert && page && LoginedUser::isLogined()) {
              // Called once for each advert element, in array order.
              page->initBottomAd(items.back());
            }
          }
          // The sort is stable, so equal orderNum values keep the server's order: orderNum 2, 1, 2
          // become 1, 2, 2, and the two 2s keep their relative order.
          if (type == ColumnTypes::kFeature) {
            std::stable_sort(items.begin(), items.end(),
                             [](const auto& a, const auto& b) { return a.orderNum < b.orderNum; });
          }
          // Each package is stored as its own batch, even an empty one when the array held no
          // objects.
          ColumnDao::addColumnItemBatch2(std::move(items));
        }
      });
}

void SchoolViewControllerV2::updateColumns() {
  auto fresh =
      ColumnDao::findColumnType2Columns({typeTbyx, typeStcs, typeFjyd, typeJrgz, typeZthd});
  // Only the types the store returns are overwritten; a type with no stored rows keeps its earlier
  // list, built-in defaults included.
  for (auto& [type, list] : fresh) type2Colums_[type] = std::move(list);
  // The fields are references to members, so a Block is valid only while this call runs.
  struct Block {
    const std::string& type;
    std::shared_ptr<ui::View>& view;
    void (SchoolViewControllerV2::*layout)();
    void (SchoolViewControllerV2::*defaults)();
  };
  // Blocks are handled in this order.
  const Block blocks[] = {{typeTbyx, tbyxView, &SchoolViewControllerV2::initTbyxLayout,
                           &SchoolViewControllerV2::initDefaultTbyx},
                          {typeStcs, stcsView, &SchoolViewControllerV2::initStcsLayout,
                           &SchoolViewControllerV2::initDefaultStcs},
                          {typeFjyd, fjydView, &SchoolViewControllerV2::fjydLayout,
                           &SchoolViewControllerV2::initDefaultFjyd},
                          {typeZthd, zthdView, &SchoolViewControllerV2::zthdLayout,
                           &SchoolViewControllerV2::initDefaultHdzt},
                          {typeJrgz, jrgzView, &SchoolViewControllerV2::jrgzLayout,
                           &SchoolViewControllerV2::initDefaultJrgz}};
  for (const auto& block : blocks) {
    // operator[] adds an empty entry for a missing type. An empty block gets its built-in defaults
    // but no layout call, so its current view stays where it is.
    if (type2Colums_[block.type].empty()) {
      (this->*block.defaults)();
      continue;
    }
    // The old view is taken off before its layout method runs; a block that has no view yet skips
    // this step.
    if (block.view) block.view->removeFromSuperview();
    (this->*block.layout)();
  }
}

// Types other than these four are ignored, and a type listed twice rebuilds the same defaults
// twice.
void SchoolViewControllerV2::initDefaultcolumn(const std::vector<std::string>& types) {
  for (const auto& type : types) {
    if (type == typeTbyx) initDefaultTbyx();
    if (type == typeStcs) initDefaultStcs();
    if (type == typeFjyd) initDefaultFjyd();
    if (type == typeZthd) initDefaultHdzt();
  }
}

void SchoolViewControllerV2::initDefaultTbyx() {
  struct Lesson {
    const char* title;
    const char* picture;
    int32_t clicks;
    const char* path;
  };
  // The two lessons are kept in table order.
  std::vector<ColumnItem> list;
  for (const Lesson& lesson :
       {Lesson{"第一课 沁园春 长沙", "img_tbyx_mrkc_02", 1130, "/toWapPlay.action?id=2302"},
        Lesson{"第一章 勾股定理", "img_tbyx_spjj_03", 888, "/toWapPlay.action?id=7154"}}) {
    ColumnItem item = defaultColumn(ColumnTypes::kSyncPreview);
    item.title = lesson.title;
    item.picUrl = lesson.picture;
    item.clickedCount = lesson.clicks;
    item.content = partnerPage("syncPreviewHost", lesson.path);
    list.push_back(std::move(item));
  }
  // Replaces any list stored for the block; nothing is appended.
  type2Colums_[typeTbyx] = std::move(list);
}

void SchoolViewControllerV2::initDefaultStcs() {
  ColumnItem item = defaultColumn(ColumnTypes::kClassTest);
  item.picUrl = "img_stcs";
  item.content = partnerPage("learningPartnerHost", "/lb_homepage_redirect?missionId=1189");
  type2Colums_[typeStcs] = {item};
}

void SchoolViewControllerV2::initDefaultFjyd() {
  ColumnItem item = defaultColumn(ColumnTypes::kGradedReading);
  item.picUrl = "img_fjyd";
  // An empty path leaves the content as the configured "readingPage" value alone, or empty when
  // none is configured.
  item.content = partnerPage("readingPage", "");
  type2Colums_[typeFjyd] = {item};
}

void SchoolViewControllerV2::initDefaultHdzt() {
  std::vector<ColumnItem> list;
  for (const char* picture : {"img_djch_01", "img_djch_02"}) {
    ColumnItem item = defaultColumn(ColumnTypes::kFeature);
    item.picUrl = picture;
    item.content = "";
    list.push_back(std::move(item));
  }
  // The third item sets remark instead of content.
  ColumnItem last = defaultColumn(ColumnTypes::kFeature);
  last.picUrl = "img_djch_03.jpg";
  last.remark = "";
  list.push_back(std::move(last));
  type2Colums_[typeZthd] = std::move(list);
}

void SchoolViewControllerV2::initDefaultJrgz() {
  struct Topic {
    const char* title;
    const char* content;
    const char* publishTime;
    const char* columnId;
  };
  // Static, so the table is built once and shared by every call; each call still builds fresh
  // items from it.
  static const Topic topics[] = {
      {"开学在即，如何从假期综合症中解救孩子", "column/20160224/8A52DCBC52AB014F0153110520D57F47",
       "2016-02-24 09:08:00.110", "8A52DCBD52AB028F0153110DFA513495"},
      {"必看：学霸整理的超实用的答题技巧", "column/20160225/8A52DCBD52AB033A01531765013C1556",
       "2016-02-25 09:08:00.110", "8A52DCBD52AB033A0153176501461557"},
      {"百名优秀教师推荐 开学必读书目", "column/20160224/8A52DCBD52AB028F0153110DFA053494",
       "2016-02-24 09:08:00.110", "8A52DCBC52AB014F0153110520DE7F48"},
      {"在这四个时间点复习，效率翻倍！", "column/20160222/8A52DCBC52AB014F015306ADFDB639CC",
       "2016-02-25 09:08:00.110", "8A52DCBC52AB014F015306ADFDCB39CD"}};
  std::vector<ColumnItem> list;
  for (const Topic& topic : topics) {
    ColumnItem item = defaultColumn(ColumnTypes::kHotTopics);
    item.title = topic.title;
    item.content = topic.content;
    item.publishTime = topic.publishTime;
    item.columnId = topic.columnId;
    list.push_back(std::move(item));
  }
  // The four topics are stored in table order, replacing any earlier list.
  type2Colums_[typeJrgz] = std::move(list);
}

}  // namespace ql
