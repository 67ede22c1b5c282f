#pragma once
// What the detail screens' tests share: the app's stack with the peer, a logged-in teacher who
// has received and sent messages in the peer's boxes, Beijing time on the manual clock, the
// pictures the screens name, and the screen presented as the root of its own navigation
// controller, as the lists present it. Test code only.
#include <memory>
#include <string>
#include <vector>

#include "foundation/NetworkState.h"
#include "messages/boxes/MessageDetailBase.h"
#include "messages/compose/Message.h"
#include "platform/device/Device.h"
#include "platform/services/ImageDownloader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "store/LoginedUser.h"
#include "testing/ScreenFixture.h"
#include "testpeer/MessageBoxRoutes.h"

namespace ql::test {

// A list or hub as the details see it: records every id it is told, and whether the detail was
// still presented at that moment.
class RecordingOpener : public MessageDetailOpener, public UnreadCountPage {
 public:
  explicit RecordingOpener(std::function<bool()> presented) : presented_(std::move(presented)) {}
  void removeRows(const std::string& messageId) override {
    removed.push_back(messageId);
    presentedWhenTold.push_back(presented_());
  }
  std::map<std::string, std::string>& unreadDictionary() override { return counts; }

  std::vector<std::string> removed;
  std::vector<bool> presentedWhenTold;
  std::map<std::string, std::string> counts;

 private:
  std::function<bool()> presented_;
};

class DetailFixture : public PeerScreenFixture {
 protected:
  void SetUp() override {
    PeerScreenFixture::SetUp();
    platform::Device::current().timeZone = "Asia/Shanghai";
    NetworkState::setNetworkEnabled(true);
    auto user = std::make_shared<LoginedUser>();
    user->accountId = peer::kWangId;
    user->name = "王芳";
    LoginedUser::setLoginedUser(user);
    for (const char* name :
         {"btn_nav_delete_normal", "btn_yuyin_play_normal", "btn_yuyin_play_start1",
          "btn_yuyin_play_start2", "btn_yuyin_play_start3"})
      ui::Image::registerNamed(name, {30, 30});
    // The open bin is told from the closed one by its size.
    ui::Image::registerNamed("btn_nav_delete_open", {30, 32});
    platform::ImageDownloader::install();
    pushMainFrame();
  }
  void TearDown() override {
    ui::ImageLoader::setShared(nullptr);
    PeerScreenFixture::TearDown();
  }

  std::shared_ptr<peer::MessageBoxes> boxes() { return peer::MessageBoxes::of(http()); }
  std::shared_ptr<RecordingOpener> makeOpener() {
    return std::make_shared<RecordingOpener>([] { return presentedNav() != nullptr; });
  }
  static std::shared_ptr<Message> record(const std::string& id, const std::string& title,
                                         const std::string& content) {
    auto m = std::make_shared<Message>();
    m->messageId = id;
    m->title = title;
    m->content = content;
    m->fromUserName = "李强";
    m->receiverName = "三年级(1)班";
    m->creationTime = "12-09 08:30";
    return m;
  }
  template <class Screen>
  std::shared_ptr<Screen> present(std::shared_ptr<Screen> screen) {
    nav->present(ui::NavigationController::withRoot(screen), false);
    ui::View::runPendingPasses();
    return screen;
  }
  // Taps the delete button and answers the confirmation (1 "确定", 0 "取消").
  static void confirmDeletion(const std::shared_ptr<MessageDetailBase>& screen, int button) {
    ASSERT_TRUE(ui::driver::tapBarItem(screen->navigationItem().rightBarButtonItem()));
    auto alert = ui::driver::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "确定要删除？");
    EXPECT_EQ(alert->message, "");
    EXPECT_EQ(alert->buttons(), (std::vector<std::string>{"取消", "确定"}));
    ASSERT_TRUE(ui::driver::pressAlert(button));
  }
  bool deletionAnswered(const std::shared_ptr<MessageDetailBase>& screen) {
    return runUntil([&] { return screen->state() != MessageDetailBase::State::Deleting; });
  }
};

}  // namespace ql::test
