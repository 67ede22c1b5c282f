// The catalogue of tools and the home blocks' module ids.
#include "portal/Module.h"

#include <gtest/gtest.h>

#include "portal/home/ModuleIds.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

// A plain fixture; the catalogue is read straight from Module::getAllModules.
class ModuleTest : public test::Fixture {};

// Checks the fourteen ids in catalogue order and four names by position. It also checks that home
// blocks 1412 and 1416 map to module ids 110012 and 110016.
TEST_F(ModuleTest, CatalogueInOrderWithConfiguredPartnerNames) {
  std::vector<std::string> ids, names;
  for (const auto& m : Module::getAllModules()) {
    ids.push_back(m.moduleId);
    names.push_back(m.name);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"101002", "101001", "101005", "101004", "101010",
                                           "102008", "102007", "102009", "104004", "106002",
                                           "106001", "106000", "106003", "105001"}));
  EXPECT_EQ(names[0], "发作业");
  EXPECT_EQ(names[7], "订购查询");
  EXPECT_EQ(names[8], "合作服务");
  EXPECT_EQ(names[13], "辅导助手");
  EXPECT_EQ(ModuleIds::blockModuleId(1412), "110012");
  EXPECT_EQ(ModuleIds::blockModuleId(1416), "110016");
}

}  // namespace
}  // namespace ql
