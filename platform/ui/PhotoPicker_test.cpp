/*
 * Presents a picker from a screen that is its delegate and records the size of each answer. For
 * each case it checks the cut to the maximum, that only one answer is accepted, and that the
 * picker is dismissed once the clock passes the transition.
 */
#include "platform/ui/PhotoPicker.h"

#include <gtest/gtest.h>

#include "platform/ui/Window.h"
#include "testing/Fixture.h"

namespace ql::ui {
namespace {

class AlbumScreen : public ViewController, public MultiPhotoPickerDelegate {
 public:
  std::vector<size_t> results;  // number of pictures per answer; SIZE_MAX for a cancel
  void multiPhotoPickerDidCancel(MultiPhotoPickerController& p) override {
    results.push_back(SIZE_MAX);
    // The delegate dismisses from inside the callback, which is why the picker holds itself during
    // the call.
    p.dismiss(true);
  }
  void multiPhotoPickerDidFinish(MultiPhotoPickerController& p,
                                 const std::vector<ImagePtr>& pictures) override {
    results.push_back(pictures.size());
    p.dismiss(true);
  }
};

class PhotoPickerTest : public test::Fixture {
 protected:
  void SetUp() override {
    test::Fixture::SetUp();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
  }
  std::shared_ptr<MultiPhotoPickerController> open(int max) {
    auto picker = std::make_shared<MultiPhotoPickerController>();
    picker->maximumCount = max;
    picker->columns = 3;
    picker->setDelegate(screen);
    screen->present(picker, true);
    // Moving the clock past the present runs viewDidAppear, so top() returns this picker.
    advance(kTransitionSeconds);
    return picker;
  }
  static std::vector<ImagePtr> pictures(int n) {
    std::vector<ImagePtr> out;
    for (int i = 0; i < n; ++i) out.push_back(Image::withColor(Color::red(), {4, 4}));
    return out;
  }
  std::shared_ptr<Window> window = Window::make();
  std::shared_ptr<AlbumScreen> screen = std::make_shared<AlbumScreen>();
};

TEST_F(PhotoPickerTest, DeliversAtMostTheMaximumOnceAndCancelsWithNothing) {
  struct Case {
    int max, given;
    size_t got;
  };
  // max 9 given 3 gets 3, max 2 given 5 gets 2, max 0 given 2 gets 0.
  for (auto [max, given, got] : {Case{9, 3, 3}, Case{2, 5, 2}, Case{0, 2, 0}}) {
    screen->results.clear();
    auto picker = open(max);
    ASSERT_EQ(MultiPhotoPickerController::top(), picker);
    EXPECT_TRUE(picker->deliver(pictures(given)));
    EXPECT_FALSE(picker->cancel()) << "one answer only";
    // An answered picker is no longer top even though it is still presented.
    EXPECT_FALSE(MultiPhotoPickerController::top());
    advance(kTransitionSeconds);
    EXPECT_EQ(screen->results, std::vector<size_t>{got}) << max << " of " << given;
    EXPECT_FALSE(screen->presentedViewController());
  }
  screen->results.clear();
  // The cancel is recorded at once, without moving the clock.
  EXPECT_TRUE(open(9)->cancel());
  EXPECT_EQ(screen->results, std::vector<size_t>{SIZE_MAX});
}

}  // namespace
}  // namespace ql::ui
