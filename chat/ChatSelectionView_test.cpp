/*
 * Tests the chat's more panel against the real object store and a logged-in user record, on a 320
 * by 568 screen. open() builds a panel inside the window and appends each reported code to codes.
 * shows() counts a button only if it exists, is placed in the view tree and is not hidden. Each
 * case logs in a user and stores groups before the panel is built, because the panel decides which
 * items to offer only while it is being built.
 */
#include "chat/ChatSelectionView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/device/Device.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "store/LoginedUser.h"
#include "store/MsgGroupDao.h"
#include "store/ObjectStore.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

// The more panel against the real store (stored groups) and the logged-in user's record.
class ChatSelectionViewTest : public test::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    platform::Device::current().screenWidth = 320;
    platform::Device::current().screenHeight = 568;
    ASSERT_TRUE(ObjectStore::shared().open());
    window = ui::Window::make();
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    LoginedUser::forgetCurrent();
    ObjectStore::shared().close();
    Fixture::TearDown();
  }

  // The account id is fixed. ownerType "3" marks a parent in the cases below. loggedIn false
  // stores autoLogin "false", and the "logged out" case relies on this to leave the panel without
  // discussion items.
  static void logIn(const std::string& ownerType, const std::string& chargeClassId,
                    bool loggedIn = true, const std::string& chargeFlag = "true") {
    auto user = std::make_shared<LoginedUser>();
    user->accountId = "t1001";
    user->ownerType = ownerType;
    user->chargeClassId = chargeClassId;
    user->isClassChargeTeacher = chargeFlag;
    user->autoLogin = loggedIn ? "true" : "false";
    LoginedUser::setLoginedUser(user);
  }
  // Type 1 makes a class group. Model 1 marks a closed discussion, which hides the close item and
  // shows the open item.
  static void storeGroup(const std::string& id, int32_t type, int32_t model) {
    MsgGroupItem group;
    group.uuid = id;
    group.name = "三年级二班";
    group.type = type;
    group.model = model;
    ASSERT_TRUE(MsgGroupDao::addOrModifyGroup(group));
  }
  std::shared_ptr<ChatSelectionView> open(int32_t toType, const std::string& toId) {
    auto panel = ChatSelectionView::make(
        {0, 568 - 224, 320, 160}, [this](int code) { codes.push_back(code); }, toType, toId);
    window->addSubview(panel);
    return panel;
  }
  static bool shows(const std::shared_ptr<ui::Button>& b) {
    return b && b->superview() && !b->isHidden();
  }

  std::shared_ptr<ui::Window> window;
  std::vector<int> codes;
};

TEST_F(ChatSelectionViewTest, DiscussionItemsOnlyForTheChargeTeacherInTheClassGroup) {
  struct Case {
    const char* name;
    std::string ownerType, chargeClassId;
    bool loggedIn;
    std::string chargeFlag;
    int32_t toType;
    std::string toId;
    bool close, open;  // shown
  };
  // g12 is a class group with an open discussion, g13 a class group with a closed one, and g14 an
  // ordinary group.
  storeGroup("g12", 1, 0);
  storeGroup("g13", 1, 1);
  storeGroup("g14", 0, 0);
  // The charge class ids are matched as whole, trimmed, comma-separated ids. " g7 , g12 "
  // therefore matches g12, while "xg12,g123" does not. The charge flag "false" overrides a
  // matching class.
  const std::vector<Case> cases = {
      {"charge teacher, discussion open", "2", "g12", true, "true", 2, "g12", true, false},
      {"charge teacher, discussion closed", "2", "g12,g13", true, "true", 2, "g13", false, true},
      {"a group not stored counts as open", "2", "g99", true, "true", 2, "g99", true, false},
      {"ids trimmed", "2", " g7 , g12 ", true, "true", 2, "g12", true, false},
      {"logged out", "2", "g12", false, "true", 2, "g12", false, false},
      {"parent", "3", "g12", true, "true", 2, "g12", false, false},
      {"one to one", "2", "g12", true, "true", 1, "g12", false, false},
      {"not a class group", "2", "g14", true, "true", 2, "g14", false, false},
      {"only inside a longer id", "2", "xg12,g123", true, "true", 2, "g12", false, false},
      {"not charge", "2", "", true, "true", 2, "g12", false, false},
      {"the class matches, the flag says no", "2", "g12", true, "false", 2, "g12", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    logIn(c.ownerType, c.chargeClassId, c.loggedIn, c.chargeFlag);
    auto panel = open(c.toType, c.toId);
    EXPECT_TRUE(shows(panel->pickPhotoButton));
    EXPECT_TRUE(shows(panel->takePictureButton));
    EXPECT_EQ(shows(panel->forbidButton), c.close);
    EXPECT_EQ(shows(panel->openButton), c.open);
    // The close and open items are always built together, or not at all.
    EXPECT_EQ(static_cast<bool>(panel->forbidButton), c.close || c.open);
    // The panel is removed so that each case starts with an empty window.
    panel->removeFromSuperview();
  }
}

TEST_F(ChatSelectionViewTest, ItemsFramesCodesAndTaps) {
  // Registered so that the image names set by the panel can be read back.
  for (const char* picture :
       {"btn_chatting_photo_normal", "btn_chatting_photo_sel", "btn_chatting_closemsg_normal"})
    ui::Image::registerNamed(picture);
  storeGroup("g12", 1, 0);
  logIn("2", "g12");
  auto panel = open(2, "g12");
  struct Item {
    std::shared_ptr<ui::Button> button;
    int code;
    const char* title;
    double x;
  };
  const std::vector<Item> items = {{panel->pickPhotoButton, 101, "照片", 92},
                                   {panel->takePictureButton, 102, "拍照", 16},
                                   {panel->forbidButton, 104, "关闭讨论", 167},
                                   {panel->openButton, 105, "开启讨论", 167}};
  for (const auto& item : items) {
    SCOPED_TRACE(item.title);
    EXPECT_EQ(item.button->frame(), ui::Rect(item.x, 35, 60, 90));
    EXPECT_EQ(item.button->tag(), item.code);
    EXPECT_EQ(item.button->currentTitle(), item.title);
    EXPECT_EQ(item.button->currentTitleColor()->toString(), ui::Color::hex("#999999").toString());
    EXPECT_EQ(item.button->titleLabel().font, ui::Font::system(12));
  }
  EXPECT_EQ(panel->pickPhotoButton->image(ui::ControlState::Normal)->name(),
            "btn_chatting_photo_normal");
  EXPECT_EQ(panel->pickPhotoButton->image(ui::ControlState::Highlighted)->name(),
            "btn_chatting_photo_sel");
  // The short video is prepared but never offered.
  EXPECT_EQ(panel->videoCameraButton->tag(), 106);
  EXPECT_FALSE(panel->videoCameraButton->superview());

  // One call per tap; the panel changes nothing itself.
  for (const auto& b : {panel->pickPhotoButton, panel->takePictureButton, panel->forbidButton})
    EXPECT_TRUE(ui::driver::tap(b));
  // Tapping a hidden item fails and reports no code.
  EXPECT_FALSE(ui::driver::tap(panel->openButton));  // hidden
  EXPECT_EQ(codes, (std::vector<int>{101, 102, 104}));
  // Tapping the close item did not hide it, because the code goes only to the block.
  EXPECT_TRUE(shows(panel->forbidButton));

  // Later changes come through the hidden-state setter.
  panel->setForbidButtonHidden(true);
  EXPECT_FALSE(shows(panel->forbidButton));
  EXPECT_TRUE(shows(panel->openButton));
  EXPECT_TRUE(ui::driver::tap(panel->openButton));
  EXPECT_EQ(codes.back(), 105);
  panel->setForbidButtonHidden(false);
  EXPECT_TRUE(shows(panel->forbidButton));
  EXPECT_FALSE(shows(panel->openButton));

  // Without the discussion items the setter does nothing.
  logIn("3", "g12");
  auto plain = open(2, "g12");
  plain->setForbidButtonHidden(true);
  plain->setForbidButtonHidden(false);
  EXPECT_FALSE(plain->forbidButton);
  EXPECT_FALSE(plain->openButton);
  // Only the photo item and the camera item were added to the view.
  EXPECT_EQ(plain->subviews().size(), 2u);
}

}  // namespace
}  // namespace ql
