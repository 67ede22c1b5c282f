/*
 * Reads and writes chat groups in the Msg_group table through BaseDao's Query and its reading and
 * writing wrappers. The add and modify methods first resolve the group's row key (Z_PK) by uuid
 * with findKey and then change that row by key, so a uuid that is not stored leads to an insert or
 * a NO. Writes call store().willChange() before their statements. The add and modify methods
 * return the result of store().commit(), while both remove methods return true without committing.
 * The modify, lookup and remove-by-id methods turn away a blank id before the store is touched.
 */
#include "store/MsgGroupDao.h"

#include "foundation/Validators.h"

namespace ql {

namespace {

// Both lookups select the same six columns in the same order: readGroup relies on columns 0 to 4
// and findKey on Z_PK at index 5. LIMIT 1 keeps only the first match.
constexpr const char* kFindById =
    "SELECT \"uuid\", \"name\", \"member_hash\", \"type\", \"model\", \"Z_PK\" FROM \"Msg_group\" "
    "WHERE \"uuid\" = ? LIMIT 1";
constexpr const char* kFindByHash =
    "SELECT \"uuid\", \"name\", \"member_hash\", \"type\", \"model\", \"Z_PK\" FROM \"Msg_group\" "
    "WHERE \"member_hash\" = ? LIMIT 1";
constexpr const char* kInsert =
    "INSERT INTO \"Msg_group\" (\"uuid\", \"name\", \"member_hash\", \"type\", \"model\") "
    "VALUES (?,?,?,?,?)";
// Refreshes only uuid, hash and name, so a stored group keeps its type and model. The values are
// bound as uuid, hash, name and key.
constexpr const char* kUpdateNames =
    "UPDATE \"Msg_group\" SET \"uuid\" = ?, \"member_hash\" = ?, \"name\" = ? WHERE \"Z_PK\" = ?";
constexpr const char* kUpdateType = "UPDATE \"Msg_group\" SET \"type\" = ? WHERE \"Z_PK\" = ?";
// coalesce keeps the stored name or hash where the bound value is NULL, which is what an item with
// an empty name or hash binds, as the partial-change test shows. The model is always written.
constexpr const char* kUpdateModel =
    "UPDATE \"Msg_group\" SET \"model\" = ?, \"name\" = coalesce(?, \"name\"), "
    "\"member_hash\" = coalesce(?, \"member_hash\") WHERE \"Z_PK\" = ?";
// IN only tests membership, so an account listed twice in a group still yields that group once.
// Groups of any type other than 1 are dropped.
constexpr const char* kClassGroups =
    "SELECT \"uuid\", \"name\", \"member_hash\", \"type\", \"model\", \"Z_PK\" FROM \"Msg_group\" "
    "WHERE \"type\" = 1 AND \"uuid\" IN "
    "(SELECT \"group_id\" FROM \"Msg_group_member\" WHERE \"account_id\" = ?)";
constexpr const char* kDeleteById = "DELETE FROM \"Msg_group\" WHERE \"uuid\" = ?";
// Removes every class group, whoever its members are.
constexpr const char* kDeleteClassGroups = "DELETE FROM \"Msg_group\" WHERE \"type\" = 1";

// Z_PK (column 5) and memberAccountIds are not read, so returned items carry no members.
MsgGroupItem readGroup(const BaseDao::Query& q) {
  MsgGroupItem item;
  item.uuid = q.text(0);
  item.name = q.text(1);
  item.memberHash = q.text(2);
  item.type = q.int32(3);
  item.model = q.int32(4);
  return item;
}

// The row key of the first group found by `sql` with `key`, or none.
std::optional<int64_t> findKey(const char* sql, const BaseDao::Text& key) {
  BaseDao::Query q(sql);
  q.bind(key);
  if (!q.next()) return std::nullopt;
  return q.integer(5);
}

std::optional<MsgGroupItem> findGroup(const char* sql, const BaseDao::Text& key) {
  BaseDao::Query q(sql);
  q.bind(key);
  if (!q.next()) return std::nullopt;
  return readGroup(q);
}

}  // namespace

bool MsgGroupDao::addOrModifyGroup(const MsgGroupItem& item) {
  return writing("addOrModifyGroup", false, [&] {
    // A blank uuid skips the lookup and always inserts a new row. Otherwise the lookup runs before
    // willChange, inside the same writing call.
    auto key = Validators::isEmpty(item.uuid) ? std::nullopt : findKey(kFindById, item.uuid);
    store().willChange();
    if (key) {
      // Type and model are not bound here, so a refresh carrying type 0 leaves a stored type 1 as
      // it was.
      Query(kUpdateNames).bind(item.uuid).bind(item.memberHash).bind(item.name).bind(*key).run();
    } else {
      Query(kInsert)
          .bind(item.uuid)
          .bind(item.name)
          .bind(item.memberHash)
          .bind(item.type)
          .bind(item.model)
          .run();
    }
    // The method's result is the commit's result.
    return store().commit();
  });
}

bool MsgGroupDao::modifyGroupType(const MsgGroupItem& item) {
  if (Validators::isEmpty(item.uuid)) return false;
  return writing("modifyGroupType", false, [&] {
    auto key = findKey(kFindById, item.uuid);
    // An unknown group returns NO before willChange, so nothing is marked as changed.
    if (!key) return false;
    store().willChange();
    Query(kUpdateType).bind(item.type).bind(*key).run();
    return store().commit();
  });
}

bool MsgGroupDao::modifyGroupModel(const MsgGroupItem& item) {
  if (Validators::isEmpty(item.uuid)) return false;
  return writing("modifyGroupModel", false, [&] {
    auto key = findKey(kFindById, item.uuid);
    if (!key) return false;
    store().willChange();
    // Bound in placeholder order: model, name, hash, key.
    Query(kUpdateModel).bind(item.model).bind(item.name).bind(item.memberHash).bind(*key).run();
    return store().commit();
  });
}

std::optional<MsgGroupItem> MsgGroupDao::getGroupById(const Text& uuid) {
  if (Validators::isEmpty(uuid)) return std::nullopt;
  // The empty optional is the fallback value handed to reading.
  return reading("getGroupById", std::optional<MsgGroupItem>(),
                 [&] { return findGroup(kFindById, uuid); });
}

std::optional<MsgGroupItem> MsgGroupDao::getGroupByMemberHash(const Text& hash) {
  if (Validators::isEmpty(hash)) return std::nullopt;
  return reading("getGroupByMemberHash", std::optional<MsgGroupItem>(),
                 [&] { return findGroup(kFindByHash, hash); });
}

// Runs a full lookup and drops the item. A blank id gives false.
bool MsgGroupDao::hasGroupById(const Text& uuid) { return getGroupById(uuid).has_value(); }

bool MsgGroupDao::hasGroupByMemberHash(const Text& hash) {
  return getGroupByMemberHash(hash).has_value();
}

std::vector<MsgGroupItem> MsgGroupDao::getClassGroupsByAccountId(const Text& accountId) {
  if (Validators::isEmpty(accountId)) return {};
  return reading("getClassGroupsByAccountId", std::vector<MsgGroupItem>(), [&] {
    std::vector<MsgGroupItem> groups;
    Query q(kClassGroups);
    q.bind(accountId);
    while (q.next()) groups.push_back(readGroup(q));
    return groups;
  });
}

bool MsgGroupDao::removeGeoupById(const Text& uuid) {
  if (Validators::isEmpty(uuid)) return false;
  return writing("removeGeoupById", false, [&] {
    store().willChange();
    Query(kDeleteById).bind(uuid).run();
    // True even when no row matched, and without a commit.
    return true;
  });
}

bool MsgGroupDao::removeClassGroup() {
  return writing("removeClassGroup", false, [&] {
    store().willChange();
    Query(kDeleteClassGroups).run();
    return true;
  });
}

}  // namespace ql
