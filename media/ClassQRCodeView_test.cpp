/*
 * Opens the page in a navigation controller on a fresh window and checks its layout for two screen
 * sizes. It then saves the card through the bar button and the action sheet and reads the saved
 * picture with zbarimg, so the QR code is checked by an outside decoder. The album's answers
 * arrive only when the loop is polled, which lets the tests see when each toast appears.
 */
#include "media/ClassQRCodeView.h"

#include <filesystem>

#include "foundation/AppColor.h"
#include "media/MediaTestSupport.h"
#include "media/QRRenderer.h"
#include "platform/config/Config.h"
#include "platform/device/Device.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "store/LoginedUser.h"
#include "testing/ScreenFixture.h"

namespace ql {
namespace {

class ClassQRCodeViewTest : public test::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    login("1001");
  }
  // Replaces the logged-in user; the school id set here ends up in the join link.
  void login(const std::string& schoolId) {
    auto user = std::make_shared<LoginedUser>();
    user->accountId = "t1";
    user->schoolId = schoolId;
    LoginedUser::setLoginedUser(user);
  }
  // Each call builds a new page and window, so the layout test can open once per screen size.
  std::shared_ptr<ClassQRCodeView> open(const std::string& classId = "2002") {
    page = std::make_shared<ClassQRCodeView>();
    page->classId = classId;
    page->className = "三年级二班";
    window = ui::Window::make();
    window->setRootViewController(ui::NavigationController::withRoot(page));
    window->makeKeyAndVisible();
    return page;
  }
  // What zbarimg reads from the saved picture.
  std::string scanSaved() {
    auto& album = platform::PhotoAlbum::shared();
    if (album.savedPictures().empty()) return "(nothing saved)";
    // --raw prints only the decoded text, followed by a newline.
    return test::run("zbarimg --raw -q " + test::shellQuoted(album.savedPictures().back()));
  }
  void save() {
    ui::driver::tapBarItem(page->navigationItem().rightBarButtonItem());
    ASSERT_TRUE(ui::driver::topSheet());
    ui::driver::pressSheet(0);
    // The album's answer runs only on this poll, so the toast appears here and not at the sheet
    // tap.
    loop().poll();
  }

  std::shared_ptr<ClassQRCodeView> page;
  std::shared_ptr<ui::Window> window;
};

TEST_F(ClassQRCodeViewTest, LaysOutTheCardForTheScreenWidth) {
  for (double width : {320.0, 375.0}) {
    SCOPED_TRACE(width);
    // 320 x 568 and 375 x 667; every frame below is derived from these two values.
    platform::Device::current().screenWidth = width;
    platform::Device::current().screenHeight = width == 320 ? 568 : 667;
    double SW = width, SH = platform::Device::current().screenHeight;
    open();
    EXPECT_EQ(page->title(), "班级二维码");
    EXPECT_EQ(page->view()->backgroundColor(),
              AppColor::sharedAppColor().colorWithString("#232736"));
    EXPECT_EQ(page->root->frame(), (ui::Rect{15, 50, SW - 30, SH - 200}));
    EXPECT_EQ(page->root->backgroundColor(), ui::Color::white());
    EXPECT_EQ(page->nameLabel->frame(), (ui::Rect{0, 30, SW - 30, 18}));
    EXPECT_EQ(page->nameLabel->text, "三年级二班");
    EXPECT_EQ(page->nameLabel->font, ui::Font::system(18));
    EXPECT_EQ(page->nameLabel->textColor, AppColor::sharedAppColor().colorWithString("#333333"));
    EXPECT_EQ(page->codeView->frame(), (ui::Rect{35, 70.5, SW - 100, SW - 100}));
    ASSERT_TRUE(page->codeView->image());
    // The QR image is drawn at the code view's side in pixels: 220 or 275.
    EXPECT_EQ(page->codeView->image()->pixelWidth(), SW - 100);
    EXPECT_EQ(page->captionLabel->frame(), (ui::Rect{0, SH - 230, SW - 30, 9}));
    EXPECT_EQ(page->captionLabel->text, "扫描二维码订购青萝学");
    EXPECT_EQ(page->captionLabel->font, ui::Font::system(9));
    auto item = page->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->customView, page->saveButton);
    EXPECT_EQ(page->saveButton->frame(), (ui::Rect{0, 0, 52, 30}));
    EXPECT_EQ(page->saveButton->title(ui::ControlState::Highlighted), "保存");
    EXPECT_EQ(page->saveButton->titleLabel().font, ui::Font::system(16));
  }
}

TEST_F(ClassQRCodeViewTest, SavesTheCardThatDecodesToTheLink) {
  open();
  // "取消" saves nothing.
  ui::driver::tapBarItem(page->navigationItem().rightBarButtonItem());
  auto sheet = ui::driver::topSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->title, "");
  EXPECT_EQ(sheet->buttons(), (std::vector<std::string>{"保存图片", "取消"}));
  // Index 1 is the cancel button, which the sheet lists after "保存图片".
  ui::driver::pressSheet(1);
  loop().poll();
  EXPECT_EQ(platform::PhotoAlbum::shared().attempts(), 0u);

  save();
  auto& album = platform::PhotoAlbum::shared();
  ASSERT_EQ(album.savedPictures().size(), 1u);
  auto saved = ui::Image::decode(test::readBytes(album.savedPictures()[0]));
  ASSERT_TRUE(saved);
  // The default 375 x 667 screen at scale 2: a 345 x 467-pt card becomes 690 x 934 pixels.
  EXPECT_EQ(saved.image->pixelWidth(), (375 - 30) * 2);
  EXPECT_EQ(saved.image->pixelHeight(), (667 - 200) * 2);
  EXPECT_EQ(test::toastTexts(), std::vector<std::string>{"已保存至系统相册"});
  auto link = platform::Config::shared().string("portal") +
              "/openNewUserByQRCode.htm?schoolId=1001&classId=2002";
  EXPECT_EQ(scanSaved(), link + "\n");

  // A failing album: the failure toast, only after the write answered.
  album.setFailing(true);
  ui::driver::tapBarItem(page->navigationItem().rightBarButtonItem());
  ui::driver::pressSheet(0);
  // Right after the tap only the earlier toast exists; the failure toast comes with the poll.
  EXPECT_EQ(test::toastTexts().size(), 1u);
  loop().poll();
  EXPECT_EQ(test::toastTexts(), (std::vector<std::string>{"已保存至系统相册", "保存失败"}));
}

TEST_F(ClassQRCodeViewTest, IdsAreEncodedAndAnEmptyTextGivesNoCode) {
  platform::Config::shared().set("portal", "https://portal.example.cn/qmr");
  login("s&1/2");
  open("c 3=4#");
  save();
  // Each reserved character is percent-encoded, so "&", "/", " ", "=" and "#" stay inside their
  // own parameter.
  EXPECT_EQ(scanSaved(),
            "https://portal.example.cn/qmr/"
            "openNewUserByQRCode.htm?schoolId=s%261%2F2&classId=c%203%3D4%23\n");

  // An empty text gives no image at all.
  EXPECT_EQ(QRRenderer::render("", 200), nullptr);
  auto code = QRRenderer::render("x", 200);
  ASSERT_TRUE(code);
  EXPECT_EQ(code->pixelWidth(), 200);
  EXPECT_EQ(code->scale(), 1);
  EXPECT_EQ(code->pixel(1, 1)[3], 0);  // the quiet zone is transparent
}

}  // namespace
}  // namespace ql
