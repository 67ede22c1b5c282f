#include "testing/Fixture.h"

#include <stdlib.h>

#include "platform/config/Config.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/sandbox/Sandbox.h"

namespace ql::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qltest-XXXXXX").string();
  char* made = ::mkdtemp(pattern.data());
  if (!made) throw std::runtime_error("mkdtemp failed");
  path_ = made;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void Fixture::SetUp() {
  platform::Sandbox::current().setRoot(temp_.path() / "app");
  platform::Device::reset();
  loop().useManualClock();
  platform::Config::shared().load();
}

void Fixture::TearDown() { loop().poll(); }

}  // namespace ql::test
