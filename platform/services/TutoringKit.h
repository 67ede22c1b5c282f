#pragma once
// The partner tutoring service's kit: it shows its own screens (photo question search, live
// questions and answers, buying tutoring time) over the screen the app names as its home, once it
// is handed the user's one-time token and the service's sign with the app id and the city. Linux
// has no such kit, so the default only logs (never the token or the sign); tests install the
// recording fake.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace ql::platform {

class TutoringKit {
 public:
  enum class Screen { PhotoSearch, LiveAnswers, BuyTime };
  // The four values every start hands over.
  struct Credentials {
    std::string token, appId, sign, city;
  };

  virtual ~TutoringKit() = default;
  static TutoringKit& shared();
  // Replaces the one in use (an empty pointer restores the default).
  static void setShared(std::shared_ptr<TutoringKit> kit);

  // The screen the kit's screens are shown over.
  virtual void setHomeScreen(const std::shared_ptr<ui::ViewController>& screen);
  virtual void start(Screen screen, const Credentials& values);

  static const char* nameOf(Screen screen);
};

// Records every call in order.
class RecordingTutoringKit : public TutoringKit {
 public:
  struct Call {
    std::string operation;  // "setHomeScreen" or "start"
    std::weak_ptr<ui::ViewController> home;
    Screen screen = Screen::PhotoSearch;
    Credentials values;
  };
  void setHomeScreen(const std::shared_ptr<ui::ViewController>& screen) override;
  void start(Screen screen, const Credentials& values) override;
  std::vector<Call> calls() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
};

}  // namespace ql::platform
