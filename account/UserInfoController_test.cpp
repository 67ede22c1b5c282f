/*
 * Drives the user-information screen against the local peer and a recording image cache. The tests
 * cover rows by role, the relation change, the avatar pipeline and its refusals. Each test writes
 * a record through logIn and then opens the screen on the navigation stack, so viewDidLoad reads
 * that record. The peer's HTTP side gives scripted replies and records each request.
 */
#include "account/UserInfoController.h"

#include "account/UserInfoCell.h"
#include "account/UserInfoControllerLayout.h"
#include "foundation/AppColor.h"
#include "foundation/FileUtil.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/Analytics.h"
#include "platform/services/ImageCache.h"
#include "platform/ui/Alert.h"
#include "platform/ui/TestDriver.h"
#include "store/AppHooks.h"
#include "store/LoginedUser.h"
#include "testing/ScreenFixture.h"
#include "testpeer/AccountScreenRoutes.h"

namespace ql {
namespace {

namespace fs = std::filesystem;

class UserInfoControllerTest : public test::PeerScreenFixture {
 protected:
  void SetUp() override {
    PeerScreenFixture::SetUp();
    // A recording cache replaces the shared one, so the removals and stored keys can be checked.
    cache = std::make_shared<platform::RecordingImageCache>();
    platform::ImageCache::setShared(cache);
  }
  void logIn(const std::string& ownerType, const std::function<void(LoginedUser&)>& fill = {}) {
    auto u = std::make_shared<LoginedUser>();
    u->accountId = peer::kZhangId;
    u->userId = "30002";
    u->username = "13900000004";
    u->name = "张伟";
    u->ownerType = ownerType;
    // Relation 61 is picker row 3, which the relation test uses as its unchanged case.
    u->relation = "61";
    u->studentName = "张小明";
    u->schoolName = "青萝市第一实验小学";
    u->phone = "13900000004";
    u->autoLogin = "true";
    // The fill callback runs last, so it can override any of the defaults above.
    if (fill) fill(*u);
    LoginedUser::setLoginedUserAndSaveToFile(u);
  }
  std::shared_ptr<UserInfoController> open() {
    return openOnStack(std::make_shared<UserInfoController>());
  }
  static std::vector<std::string> shown(const std::shared_ptr<UserInfoController>& s) {
    std::vector<std::string> out;
    // Title and value are joined, e.g. "账号：13900000004".
    for (const auto& [title, value] : s->rows()) out.push_back(title + value);
    return out;
  }
  std::shared_ptr<platform::RecordingImageCache> cache;
};

TEST_F(UserInfoControllerTest, RowsButtonAndRelationTexts) {
  struct Case {
    const char* name;
    std::string ownerType;
    bool open;
    std::vector<std::string> rows;
    double buttonTop;
    bool buttonHidden;
  };
  const std::vector<Case> cases = {
      {"teacher",
       "2",
       false,
       {"头像：", "账号：13900000004", "姓名：张伟", "学校：青萝市第一实验小学",
        "手机：13900000004"},
       285,
       false},
      {"parent",
       "3",
       false,
       {"头像：", "账号：13900000004", "亲属关系：奶奶", "学生姓名：张小明",
        "学校：青萝市第一实验小学", "手机：13900000004"},
       335,
       false},
      {"open parent",
       "3",
       true,
       {"头像：", "亲属关系：奶奶", "学生姓名：张小明", "学校：青萝市第一实验小学",
        "手机：13900000004"},
       335,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An open user is marked by userType "2". ownerType "2" gives the teacher layout and "3" the
    // parent layout.
    logIn(c.ownerType, [&](LoginedUser& u) { u.userType = c.open ? "2" : "1"; });
    // Each case gets a new screen that reads its own record.
    nav->popToRoot(false);
    auto s = open();
    EXPECT_EQ(shown(s), c.rows);
    EXPECT_EQ(s->layout()->modifyBtn->frame().y(), c.buttonTop);
    EXPECT_EQ(s->layout()->modifyBtn->isHidden(), c.buttonHidden);
    auto avatar =
        std::dynamic_pointer_cast<UserInfoCell>(s->cellForRow(*s->layout()->tableView, {0, 0}));
    ASSERT_TRUE(avatar);
    EXPECT_TRUE(avatar->value->isHidden());
    EXPECT_FALSE(avatar->rightIcon->isHidden());
    // Checks the table's own row rect, not only heightForRow.
    EXPECT_EQ(s->layout()->tableView->rectForRow({0, 0}).height(), 70);
    if (c.open) {  // the relation row opens nothing for open users
      // Row 1 is where an open parent's relation row sits.
      ui::driver::selectRow(s->layout()->tableView, {0, 1});
      EXPECT_TRUE(s->layout()->pickerView->isHidden());
    }
  }
  // The first page event, apart from the home page, is the start of this screen's page view.
  EXPECT_EQ(test::pageEventsBesidesHome().at(0),
            (platform::Analytics::PageEvent{true, "个人信息"}));
  const std::pair<int64_t, const char*> texts[] = {{51, "爸爸"},     {52, "妈妈"}, {60, "爷爷"},
                                                   {61, "奶奶"},     {62, "姥爷"}, {63, "姥姥"},
                                                   {70, "兄弟姐妹"}, {97, "亲友"}, {0, "亲友"}};
  for (auto [code, text] : texts) EXPECT_EQ(UserInfoController::getRelationDesc(code), text);
}

TEST_F(UserInfoControllerTest, RelationChangeEndToEnd) {
  logIn("3");
  auto s = open();
  auto& L = *s->layout();
  // Row 2 is the relation row of a non-open parent.
  ASSERT_TRUE(ui::driver::selectRow(L.tableView, {0, 2}));
  EXPECT_FALSE(L.pickerView->isHidden());
  EXPECT_TRUE(L.modifyBtn->isHidden());
  // The relation already shown: no alert, the picker stays.
  ui::driver::turnPicker(L.pickerView, 3);
  ui::driver::tap(L.pickerViewBarOKBtn);
  EXPECT_FALSE(ui::AlertView::top());
  EXPECT_FALSE(L.pickerView->isHidden());
  // A failure keeps the picker open.
  http().replyOnce("POST", "/api/modifyRelation.htm", peer::Reply::failure("不允许修改"));
  // Row 5 maps to 63, which differs from the shown 61, so the alert appears.
  ui::driver::turnPicker(L.pickerView, 5);
  ui::driver::tap(L.pickerViewBarOKBtn);
  ASSERT_TRUE(ui::AlertView::top());
  EXPECT_EQ(ui::AlertView::top()->title, "确定要修改亲属关系？");
  ui::driver::pressAlert(1);
  // The toast shows the server's message rather than the default failure text.
  ASSERT_TRUE(runUntil([&] { return lastToastText() == "不允许修改"; }));
  EXPECT_FALSE(L.pickerView->isHidden());
  // Success: code 63 at the peer, the row, the picker closed, the record file.
  ui::driver::tap(L.pickerViewBarOKBtn);
  ui::driver::pressAlert(1);
  ASSERT_TRUE(runUntil([&] { return lastToastText() == "修改成功"; }));
  EXPECT_EQ(http().lastRequest("/api/modifyRelation.htm")->param("relation"), "63");
  EXPECT_EQ(shown(s)[2], "亲属关系：姥姥");
  EXPECT_TRUE(L.pickerView->isHidden());
  EXPECT_FALSE(L.modifyBtn->isHidden());
  // Forgetting the in-memory user makes the next read come from the file.
  LoginedUser::forgetCurrent();
  EXPECT_EQ(LoginedUser::getLoginedUserFromFile()->relation, "63");
}

TEST_F(UserInfoControllerTest, AvatarPipeline) {
  logIn("3", [](LoginedUser& u) { u.headIcon = ""; });
  auto s = open();
  s->tapAvatar();  // no head picture yet: the menu
  auto sheet = ui::ActionSheet::top();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->buttons().at(0), "拍照");
  EXPECT_EQ(sheet->buttonTitleColors.at(0), AppColor::sharedAppColor().colorWithString("#363636"));
  ui::driver::pressSheet(0);
  // Lets the deferred main-loop call run, so the picker gets presented.
  advance(1);
  std::shared_ptr<ui::ImagePickerController> picker;
  // Looks for the picker's presenter on the screen, the navigation stack and the deck controller,
  // in that order.
  for (const ui::ViewController::Ptr& host :
       {ui::ViewController::Ptr(s), ui::ViewController::Ptr(nav),
        ui::ViewController::Ptr(AppDelegate::getDeckController())}) {
    if (!picker) {
      picker =
          std::dynamic_pointer_cast<ui::ImagePickerController>(host->presentedViewController());
    }
  }
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->sourceType, ui::ImageSource::Camera);
  EXPECT_TRUE(picker->allowsEditing);
  // A 1000 × 800 camera photo. Width is its longest side, and each scaled file's width is expected
  // to equal its box.
  auto photo = ui::Image::fromPixels(1000, 800, std::vector<uint8_t>(1000 * 800 * 4, 120));
  picker->deliver({ui::kMediaTypeImage, photo, photo, "", ui::ImageSource::Camera});
  ASSERT_TRUE(runUntil([&] { return lastToastText() == "头像设置成功！"; }));
  // One album write, since the source is the camera.
  EXPECT_EQ(platform::PhotoAlbum::shared().attempts(), 1u);

  // Four files with their boxes, uploaded in order to the signed address.
  auto r = http().lastRequest("/user/uploadAvatar.htm");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->query,
            (peer::Params{{"accountId", peer::kZhangId},
                          {"securyKey", peer::signatureOf({{"accountId", peer::kZhangId}})}}));
  const std::pair<const char*, int> files[] = {
      {"30002_160.jpg", 480}, {"30002.jpg", 240}, {"30002_60.jpg", 120}, {"30002_35.jpg", 105}};
  std::vector<const peer::FormPart*> parts;
  for (const auto& p : r->parts) {
    // Only file parts count; the plain form fields have no file name.
    if (!p.filename.empty()) parts.push_back(&p);
  }
  ASSERT_EQ(parts.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(parts[i]->name, "fileItems");
    EXPECT_EQ(parts[i]->filename, files[i].first);
    auto decoded = ui::Image::decode(parts[i]->content);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.image->size().width, files[i].second);
    // Each file also stays on disk below the documents folder.
    EXPECT_TRUE(fs::exists(FileUtil::documents() / "30002/upload/30002" / files[i].first));
  }
  // Cache keys of the reply address "/res/head/30002_60.jpg?v=1".
  const std::string a = "/res/head/30002_60.jpg?v=1", aCut = "/res/head/30002_60.jpg",
                    b = "/res/head/30002_160.jpg?v=1", bCut = "/res/head/30002_160.jpg";
  std::vector<std::string> removed;
  for (const auto& rm : cache->removals()) removed.push_back(rm.key);
  const std::string local = (FileUtil::documents() / "30002/upload/30002/30002_160.jpg").string();
  // The removal order follows the first key list in clearAvatarCache. The local key is the 480
  // file that headIcon held before the reply.
  EXPECT_EQ(removed, (std::vector<std::string>{a, b, aCut, bCut, local}));
  for (const auto& k : {a, aCut, b, bCut, local}) EXPECT_TRUE(cache->imageForKey(k)) << k;
  LoginedUser::forgetCurrent();
  // The record file keeps the cut 60-size address.
  EXPECT_EQ(LoginedUser::getLoginedUserFromFile()->headIcon, aCut);
}

TEST_F(UserInfoControllerTest, AvatarRefusalsAndPlainReplies) {
  // A user id that is not one plain name writes nothing.
  logIn("3", [](LoginedUser& u) { u.userId = "../x"; });
  auto s = open();
  auto photo = ui::Image::fromPixels(50, 50, std::vector<uint8_t>(50 * 50 * 4, 10));
  // A slash and ".." each make the id more than one plain name.
  EXPECT_FALSE(s->saveAvatars("a/b", photo));
  EXPECT_FALSE(s->saveAvatars("..", photo));
  // The library source leaves the album untouched, and the refused id ends the upload before any
  // request.
  s->imagePickerDidFinish(*std::make_shared<ui::ImagePickerController>(),
                          {ui::kMediaTypeImage, photo, photo, "", ui::ImageSource::PhotoLibrary});
  EXPECT_EQ(lastToastText(), UserInfoController::kAvatarFailedText);
  EXPECT_EQ(platform::PhotoAlbum::shared().attempts(), 0u);
  EXPECT_EQ(http().requestCount("/user/uploadAvatar.htm"), 0u);
  // A reply without "_60.jpg" leaves the cache and the head picture alone.
  s->loginedUser->headIcon = "/local.jpg";
  s->clearAvatarCache("/res/head/x.jpg");
  EXPECT_TRUE(cache->removals().empty());
  EXPECT_EQ(s->loginedUser->headIcon, "/local.jpg");
}

}  // namespace
}  // namespace ql
