// The partner introduction page on the app's stack against the local peer: the product table,
// the click count, the try button without and with a login, and the education cloud's jump.
#include "web/ThirdPartIntroView.h"

#include <gtest/gtest.h>

#include "platform/config/Config.h"
#include "testing/LogCapture.h"
#include "testpeer/StudyRoutes.h"
#include "web/StudyFixture.h"

namespace ql {
namespace {

// The peer path that portal ticket requests go to.
constexpr const char* kIntroTicketPath = "/qmr/api/createTicket.htm";

class IntroPageTest : public test::StudyFixture {
 protected:
  // Each call replaces `page`, so every later check acts on the page opened last.
  std::shared_ptr<ThirdPartIntroView> openIntro(const std::string& appId) {
    page = std::make_shared<ThirdPartIntroView>();
    page->appId = appId;
    openOnStack(page);
    settle();
    return page;
  }
  // Taps the try button and then runs pending replies and animations, so the resulting browser or
  // toast is already in place.
  void tryIt() {
    page->tryButton->sendActions(ui::ControlEvent::TouchUpInside);
    settle();
    finishAnimations();
  }
  std::shared_ptr<ThirdPartIntroView> page;
};

TEST_F(IntroPageTest, ProductTableTextsPicturesAndButton) {
  struct Case {
    std::string id, title2;
    size_t pictures;
    std::string firstPicture;
    bool button;
  };
  // 106010 and 999999 have no table row, so they get no subtitle, no pictures, no button and an
  // empty title1.
  const std::vector<Case> cases = {
      {"106000", "适合1-12年级", 5, "intro_106000_1.jpg", true},
      {"106009", "适合小学、初中、高中", 4, "intro_106009_1.jpg", true},
      {"106008", "适合初中、高中", 2, "intro_106008_1.jpg", true},
      {"106001", "适合婴幼儿、学前、小学、初中、高中", 4, "intro_106001_3.jpg", false},
      {"106002", "适合小学、初中、高中学生及其家长", 4, "intro_106002_1.jpg", false},
      {"106003", "适合中学", 4, "intro_106003_1.jpg", true},
      {"104004", "适合幼儿、小学、初中、高中各年级的学生、教师及家长", 3, "intro_104004_1", false},
      {"106010", "", 0, "", false},
      {"999999", "", 0, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    openIntro(c.id);
    EXPECT_EQ(page->title(), "详情");
    EXPECT_EQ(page->title2Label->text, c.title2);
    EXPECT_EQ(page->introImgs.size(), c.pictures);
    EXPECT_EQ(page->imageStrip->subviews().size(), c.pictures);
    if (c.pictures) {
      EXPECT_EQ(page->introImgs.front(), c.firstPicture);
      auto last = std::dynamic_pointer_cast<ui::ImageView>(page->imageStrip->subviews().back());
      EXPECT_TRUE(last && last->image());  // our own placeholder pictures, with or without ".jpg"
      // The second picture sits at 10 + 1 * 130 = 140.
      EXPECT_EQ(page->imageStrip->subviews()[1]->frame(), (ui::Rect{140, 0, 127, 200}));
    }
    EXPECT_EQ(static_cast<bool>(page->tryButton), c.button);
    // title1 comes from configuration only for ids with a row, so it is empty exactly where title2
    // is.
    EXPECT_EQ(page->title1.empty(), c.title2.empty());
    if (c.button) {
      const double h = ThirdPartIntroView::calcLableHeight(page->detail, 13);
      // 345 is kDetailTop, so the button's y follows the measured detail height.
      EXPECT_EQ(page->tryButton->frame().y(), 345 + h + 20);
    }
    nav->pop(false);
  }
  // The first row's fourth name is stored without an extension.
  EXPECT_EQ(ThirdPartIntroView::productTable()[0].introImgs[3], "intro_106000_4");
}

TEST_F(IntroPageTest, ClickCountCountsThisVisit) {
  openIntro("106000");
  // The peer's count for 106000 is one less than shown, because the page adds one for this visit.
  EXPECT_EQ(page->label3->text, "点击量：42");
  auto asked = http().lastRequest(ThirdPartIntroView::kClickPath);
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->param("moduleId"), "106000");
  EXPECT_EQ(asked->signature, peer::SignatureOutcome::Accepted);
  openIntro("106003");  // not a number
  EXPECT_EQ(page->label3->text, "点击量：");
  openIntro("106001");  // refused
  EXPECT_EQ(page->label3->text, "点击量：");
}

TEST_F(IntroPageTest, WithoutALoginThePublicPageOrTheLoginScreen) {
  // With no login, 106000 and 106003 open their public pages with a trailing "?", while 106008 and
  // 106009 show the login screen; no ticket request is made.
  LoginedUser::logout();
  struct Case {
    std::string id, url, screen;
  };
  for (const Case& c :
       {Case{"106000", base() + peer::kIntroWelcomePage + "?", "BrowserControllerV2"},
        Case{"106003", base() + peer::kIntroPressPage + "?", "BrowserControllerV2"},
        Case{"106008", "", "LoginViewController"}, Case{"106009", "", "LoginViewController"}}) {
    SCOPED_TRACE(c.id);
    openIntro(c.id);
    tryIt();
    EXPECT_EQ(top()->screenName(), c.screen);
    EXPECT_EQ(browserUrl(), c.url);
    nav->popTo(page, false);
    nav->pop(false);
  }
  EXPECT_EQ(http().requestCount(kIntroTicketPath), 0u);
}

TEST_F(IntroPageTest, TicketPageRefusalsAndTheAudiobook) {
  openIntro("106000");
  // Two queued refusals: the first toast shows the reply's message, the second, which has none,
  // the generic text, and isLoading is cleared after each.
  http().replyOnce("POST", kIntroTicketPath,
                   peer::Reply::json(Json{{"result", 0}, {"message", "稍后"}}));
  http().replyOnce("POST", kIntroTicketPath, peer::Reply::json(Json{{"result", 0}}));
  for (const char* expected : {"稍后", "加载失败，请重试！"}) {
    tryIt();
    EXPECT_EQ(lastToastText(), expected);
    EXPECT_EQ(lastToastSeconds(), 1.5);
    EXPECT_FALSE(page->isLoading);
  }
  // With the queue spent the peer issues a ticket, and the login page opens with it as a token
  // parameter.
  tryIt();
  EXPECT_EQ(browserUrl().rfind(base() + peer::kIntroLoginPage + "?token=T20001-", 0), 0u)
      << browserUrl();
  nav->pop(false);

  // The audiobook: its install link until installed, then the app with a ticket.
  page->audioBookClick();
  // The first call finds no scheme and opens the install link; after installing, the second takes
  // the ticket path and leaves appId set to 106010.
  application->installScheme("qlaudiobook");
  page->audioBookClick();
  settle();
  auto o = opened();
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o[0].rfind("itms-services://?action=download-manifest&url=https://", 0), 0u);
  EXPECT_EQ(o[1].rfind("qlaudiobook://login?ticket=T20001-", 0), 0u);
  EXPECT_EQ(page->appId, "106010");
}

TEST_F(IntroPageTest, ProductJumpByRole) {
  test::LogCapture log;
  struct Case {
    const char* ownerType;
    const char* appId;
    std::string id, role, productId;
  };
  // Each case pairs an ownerType with the id and role the page must send; q20001 is a qilxId and
  // 20001 a userId, so only ownerType 1 counts as a student.
  for (const Case& c :
       {Case{"2", "106008", "q20001", "1", "1"}, Case{"3", "106009", "q20001", "3", "2"},
        Case{"1", "106009", "20001", "2", "2"}}) {
    SCOPED_TRACE(c.ownerType);
    logIn(c.ownerType);
    openIntro(c.appId);
    tryIt();
    auto jump = http().lastRequest(peer::kProductJumpPath);
    ASSERT_TRUE(jump);
    std::vector<std::string> keys;
    for (const auto& [k, v] : jump->form) keys.push_back(k);
    // The form's keys must arrive in the order productJump builds them.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "role", "qmrCode", "productId", "extend"}));
    EXPECT_EQ(jump->param("id"), c.id);
    EXPECT_EQ(jump->param("role"), c.role);
    EXPECT_EQ(jump->param("productId"), c.productId);
    EXPECT_EQ(jump->param("qmrCode"), "430000");
    EXPECT_EQ(jump->param("extend")->rfind("E", 0), 0u);
    EXPECT_EQ(http().lastRequest(ThirdPartIntroView::kExtendPath)->signature,
              peer::SignatureOutcome::Accepted);
    EXPECT_EQ(browserUrl(), base() + "/educloud/product/jump" + c.productId + ".html?id=" + c.id);
    nav->popTo(page, false);
    nav->pop(false);
  }
  log.stop();
  // The log must not contain the extend assertion's text.
  EXPECT_EQ(log.text().find("Ea100-"), std::string::npos);
}

TEST_F(IntroPageTest, ProductJumpFailures) {
  auto user = logIn("2");
  // Without a qilxId this non-student has no id, so the page toasts, makes no extend request and
  // clears isLoading.
  user->qilxId.reset();
  openIntro("106008");
  tryIt();
  EXPECT_EQ(lastToastText(), "您的帐号目前无法进入");
  EXPECT_EQ(http().requestCount(ThirdPartIntroView::kExtendPath), 0u);
  EXPECT_FALSE(page->isLoading);

  user->qilxId = "q20001";
  // A refused extend request shows the server's message.
  http().replyOnce("POST", ThirdPartIntroView::kExtendPath, peer::Reply::failure("未开通"));
  tryIt();
  EXPECT_EQ(lastToastText(), "未开通");
  struct Case {
    Json reply;
    const char* toast;
  };
  // Each jump reply without a numeric ret of 0 and an http url shows msg when present, else the
  // generic text, and the page stays on top.
  for (const Case& c :
       {Case{Json{{"ret", 1}, {"msg", "身份校验失败"}}, "身份校验失败"},
        Case{Json{{"ret", 1}}, "加载失败，请重试！"},
        Case{Json{{"ret", "0"}, {"body", {{"url", base()}}}}, "加载失败，请重试！"},
        Case{Json{{"ret", 0}, {"body", {{"url", "javascript:x"}}}}, "加载失败，请重试！"}}) {
    SCOPED_TRACE(c.reply.dump());
    http().replyOnce("POST", peer::kProductJumpPath, peer::Reply::json(c.reply));
    tryIt();
    EXPECT_EQ(lastToastText(), c.toast);
    EXPECT_EQ(top(), page);
  }
  // A second tap while the extension is out is ignored.
  page->btnClick(nullptr);
  page->btnClick(nullptr);
  settle();
  finishAnimations();
  EXPECT_EQ(http().requestCount(ThirdPartIntroView::kExtendPath), 6u);
}

}  // namespace
}  // namespace ql
