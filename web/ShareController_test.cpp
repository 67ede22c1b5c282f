/*
 * Tests the winner's card screen opened on a stack. The label shows the content percent-decoded,
 * or exactly as delivered when decoding fails, while content itself is never changed. The card's
 * frames follow the layout's margins and grow with the text. Tapping the button sends the fixed
 * free-traffic text and portal page, anchored on the button, whatever the card shows.
 */
#include "web/ShareController.h"

#include <gtest/gtest.h>

#include "platform/config/Config.h"
#include "platform/services/ShareKit.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "testing/InstalledFake.h"
#include "testing/ScreenFixture.h"
#include "web/ShareControllerLayout.h"

namespace ql {
namespace {

class ShareControllerTest : public test::ScreenFixture {
 protected:
  // Content must be set before the screen is opened, because viewDidLoad reads it once to build
  // the label.
  std::shared_ptr<ShareController> open(const std::string& content) {
    auto card = std::make_shared<ShareController>();
    card->content = content;
    return openOnStack(card);
  }
};

TEST_F(ShareControllerTest, CardShowsTheDeliveredTextUnescaped) {
  struct Case {
    const char* content;
    const char* shown;
  } cases[] = {
      {"%E6%81%AD%E5%96%9C%E8%8E%B7%E5%BE%97100M%E6%B5%81%E9%87%8F", "恭喜获得100M流量"},
      {"a+b%20c", "a+b c"},              // "+" is no space here
      {"%E6%81%AD%E5", "%E6%81%AD%E5"},  // cut inside a character: as delivered
      {"50%off %ZZ", "50%off %ZZ"},      // not an escape: as delivered
      {"", ""},
  };
  // Every case opens a fresh screen, so no label carries text over from the previous one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    auto card = open(c.content);
    EXPECT_EQ(card->title(), "分享");
    EXPECT_EQ(card->layout()->contentLabel->text, c.shown);
    EXPECT_EQ(card->content, c.content);  // kept as delivered
  }
}

TEST_F(ShareControllerTest, CardGrowsWithItsText) {
  const double W = ui::Screen::bounds().width();
  const double H = ui::Screen::bounds().height();
  // A single escaped character fits on one line; the long text is the same two characters repeated
  // forty times.
  auto shortCard = open("%E5%A5%BD");
  std::string longText;
  for (int i = 0; i < 40; ++i) longText += "%E6%B5%81%E9%87%8F";  // 流量 x 40
  auto longCard = open(longText);
  for (const auto& card : {shortCard, longCard}) {
    const auto& l = *card->layout();
    EXPECT_EQ(l.dimView->frame(), (ui::Rect{0, 0, W, H}));
    EXPECT_EQ(l.dimView->backgroundColor(), ui::Color::black().withAlpha(0.5));
    const auto cardFrame = l.cardView->frame();
    EXPECT_EQ(cardFrame.x(), 20);
    EXPECT_EQ(cardFrame.width(), W - 40);
    EXPECT_GE(cardFrame.y(), 64);
    // The corner radius is a fortieth of the card width, which is the screen width less both
    // 20-point sides.
    EXPECT_DOUBLE_EQ(l.cardView->layer().cornerRadius, (W - 40) / 40);
    EXPECT_TRUE(l.cardView->clipsToBounds());
    EXPECT_EQ(l.backgroundView->frame(), (ui::Rect{0, 0, cardFrame.width(), cardFrame.height()}));
    EXPECT_EQ(l.contentLabel->numberOfLines, 0);
    const auto button = l.shareButton->frame();
    EXPECT_EQ(button.size, (ui::Size{120, 30}));
    // Adding half of the button's 120 width to its x gives half the card's width, so the button is
    // centred.
    EXPECT_DOUBLE_EQ(button.x() + 60, cardFrame.width() / 2);
    EXPECT_GT(button.y(), l.contentLabel->frame().maxY());
    // The card ends exactly the bottom margin below the button, for short and long text alike.
    EXPECT_DOUBLE_EQ(cardFrame.height() - button.maxY(), ShareControllerLayout::kBottomMargin);
    EXPECT_EQ(l.shareButton->currentTitle(), "分享给好友");
  }
  const auto& s = *shortCard->layout();
  const auto& l = *longCard->layout();
  // At 15 points the long text wraps onto several lines, against one line for the short card.
  EXPECT_GT(l.contentLabel->frame().height(), 3 * s.contentLabel->frame().height());
  // Everything below the label moves by the label's extra height, so the button's offset equals
  // the difference in label height.
  EXPECT_DOUBLE_EQ(l.shareButton->frame().y() - s.shareButton->frame().y(),
                   l.contentLabel->frame().height() - s.contentLabel->frame().height());
  EXPECT_GT(l.cardView->frame().height(), s.cardView->frame().height());
}

TEST_F(ShareControllerTest, ButtonSharesTheFixedFreeTrafficText) {
  // Installs a recording kit as the shared one, so each sheet the button asks for can be read
  // back.
  test::InstalledFake<platform::ShareKit, platform::RecordingShareKit> kit;
  const std::string page =
      platform::Config::shared().string(platform::Config::kPortal) + "/liuliang/shareH5.html";
  for (const char* content : {"%E5%A5%BD", "anything else"}) {
    kit->clear();
    auto card = open(content);
    // The content differs between the two cases but the request doesn't, which shows the card's
    // text never reaches the sheet.
    ASSERT_TRUE(ui::driver::tap(card->layout()->shareButton));
    ASSERT_EQ(kit->requests().size(), 1u);
    const auto& sheet = kit->requests()[0].sheet;
    EXPECT_EQ(sheet.content.text,
              "我抢到免费流量啦！青萝学客户端正在免费送流量，手慢了可就送完了，赶紧的！青萝学下载地"
              "址： " +
                  page);
    EXPECT_EQ(sheet.content.url, page);
    // The button's action passes itself along as the sender, so the free-traffic sheet is anchored
    // on it.
    EXPECT_EQ(sheet.anchor.lock(), card->layout()->shareButton);
    // Moments gets the activity's short title, which differs from the sheet text at its end.
    EXPECT_EQ(sheet.entry(platform::ShareTarget::WechatTimeline)->title,
              "我抢到免费流量啦！青萝学客户端正在免费送流量，手慢了可就送完了，赶紧的!");
  }
}

}  // namespace
}  // namespace ql
