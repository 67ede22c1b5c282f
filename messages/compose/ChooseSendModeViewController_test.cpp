/*
 * Opens the chooser on a navigation stack as a logged-in user and checks its title and tile
 * layout. It then taps each tile and checks that the tile's composer is pushed only after the
 * fixture's clock advances, set up as the click methods set it.
 */
#include "messages/compose/ChooseSendModeViewController.h"

#include "messages/compose/MessageEditViewController.h"
#include "messages/compose/SendVoiceController.h"
#include "platform/ui/TestDriver.h"
#include "store/LoginedUser.h"
#include "testing/ScreenFixture.h"
#include "testpeer/DemoSchool.h"

namespace ql {
namespace {

class ChooseSendModeViewControllerTest : public test::PeerScreenFixture {};

TEST_F(ChooseSendModeViewControllerTest, ATilePushesItsComposerOnlyWhenItsPopHasEnded) {
  auto user = std::make_shared<LoginedUser>();
  user->accountId = peer::kWangId;
  LoginedUser::setLoginedUser(user);
  auto chooser = std::make_shared<ChooseSendModeViewController>();
  openOnStack(chooser);
  ui::View::runPendingPasses();
  const double W = ui::Screen::bounds().width();
  EXPECT_EQ(chooser->title(), "请选择模式");
  EXPECT_EQ(chooser->messageTile->frame(), (ui::Rect{0, 0, W / 2, 57}));
  EXPECT_EQ(chooser->voiceTile->frame(), (ui::Rect{W / 2, 0, W / 2 - 1, 57}));
  EXPECT_EQ(chooser->messageTile->titleLabel->text, "发短信");
  // With W = 375 this puts x at 68.75: a 50-wide icon centred in a 187.5 span, 15 from the tile's
  // top.
  EXPECT_EQ(chooser->voiceTile->logView->frame(), (ui::Rect{(W / 2 - 50) / 2, 15, 50, 50}));

  ASSERT_TRUE(ui::driver::tap(chooser->messageTile));
  // Still the chooser, because the push waits in the pop animation's completion.
  EXPECT_EQ(nav->topViewController(), chooser);
  advance(3);
  auto composer = std::dynamic_pointer_cast<MessageEditViewController>(nav->topViewController());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->type, 3);
  // An unanimated pop plus one tick returns the chooser to the top before the voice tile is
  // tapped.
  nav->pop(false);
  advance(1);

  ASSERT_TRUE(ui::driver::tap(chooser->voiceTile));
  EXPECT_EQ(nav->topViewController(), chooser);
  advance(3);
  auto voice = std::dynamic_pointer_cast<SendVoiceController>(nav->topViewController());
  ASSERT_TRUE(voice);
  EXPECT_EQ(voice->preViewController.lock(), chooser);
}

}  // namespace
}  // namespace ql
