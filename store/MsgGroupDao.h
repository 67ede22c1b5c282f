#pragma once
// Chat groups: their names, member hash, class-group type and class-discussion state.
#include <optional>
#include <vector>

#include "store/BaseDao.h"
#include "store/MsgGroupItem.h"

namespace ql {

class MsgGroupDao : public BaseDao {
 public:
  // A stored group gets the item's uuid, hash and name and keeps its type and model; a new one
  // is inserted whole. Commits.
  static bool addOrModifyGroup(const MsgGroupItem& item);
  // NO when the group is not stored.
  static bool modifyGroupType(const MsgGroupItem& item);
  // Sets the model; name and hash change only where the item carries them. NO when the group
  // is not stored.
  static bool modifyGroupModel(const MsgGroupItem& item);
  static std::optional<MsgGroupItem> getGroupById(const Text& uuid);
  static std::optional<MsgGroupItem> getGroupByMemberHash(const Text& hash);
  static bool hasGroupById(const Text& uuid);
  static bool hasGroupByMemberHash(const Text& hash);
  // The class groups (type 1) among the groups the account is a member of.
  static std::vector<MsgGroupItem> getClassGroupsByAccountId(const Text& accountId);
  // Neither commits.
  static bool removeGeoupById(const Text& uuid);
  static bool removeClassGroup();
};

}  // namespace ql
