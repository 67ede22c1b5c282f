#pragma once
// A recording stand-in installed as a platform service's shared one for the life of this object
// (a test case or its fixture), and the default put back after, so the cases of one test program
// never see each other's fake. `Service` has `setShared()`; `Fake` derives from it.
#include <memory>

namespace ql::test {

template <class Service, class Fake>
class InstalledFake {
 public:
  InstalledFake() : fake_(std::make_shared<Fake>()) { Service::setShared(fake_); }
  ~InstalledFake() { Service::setShared(nullptr); }
  InstalledFake(const InstalledFake&) = delete;
  InstalledFake& operator=(const InstalledFake&) = delete;

  Fake& operator*() const { return *fake_; }
  Fake* operator->() const { return fake_.get(); }

 private:
  std::shared_ptr<Fake> fake_;
};

}  // namespace ql::test
