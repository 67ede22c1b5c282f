#pragma once
// The one instance of a replaceable service: what `Service::shared()` answers and what its
// `setShared` replaces (a test's fake, another kit). Installing nothing puts the default back.
#include <memory>

namespace ql::platform {

template <class Service, class Default = Service>
class InstalledService {
 public:
  static std::shared_ptr<Service>& slot() {
    // Never destroyed: other statics may still reach the service while the process exits.
    static auto* installed = new std::shared_ptr<Service>(std::make_shared<Default>());
    return *installed;
  }
  static Service& get() { return *slot(); }
  static void set(std::shared_ptr<Service> service) {
    slot() = service ? std::move(service) : std::make_shared<Default>();
  }
};

}  // namespace ql::platform
