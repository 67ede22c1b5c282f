/*
 * Gives each picture and film test a logged-in user and a fresh works screen, then drives that
 * screen only through its visible controls. Each helper advances one step after it acts, so the
 * screen can react before the test looks. Call open() first: every row, tile and folder helper
 * reads works.
 */
#pragma once
// The works screen on the app's stack against the local peer, for a logged-in parent whose
// account the link names; helpers act as the user does (rows, chooser, attribute picker, photo
// picker) and make real pictures with the kit's codec. Test code only.
#include <gtest/gtest.h>

#include "foundation/FileUtil.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/SystemScreens.h"
#include "platform/ui/TestDriver.h"
#include "store/LoginedUser.h"
#include "testing/ScreenFixture.h"
#include "testpeer/CampusRoutes.h"
#include "testpeer/DemoSchool.h"
#include "web/EntryCategory.h"
#include "web/EntryEditCell.h"
#include "web/EntryEditViewController.h"
#include "web/EntryEditViewControllerLayout.h"
#include "web/EntryTypeViewController.h"

namespace ql::test {

class EntryEditFixture : public PeerScreenFixture {
 protected:
  void SetUp() override {
    PeerScreenFixture::SetUp();
    // The user is saved to file as well as set, under the same account id that open() gives the
    // screen as its user.
    auto user = std::make_shared<LoginedUser>();
    user->accountId = peer::kWangId;
    user->userId = "U1";
    user->username = "13800000001";
    user->ownerType = "3";
    user->autoLogin = "true";
    LoginedUser::setLoginedUserAndSaveToFile(user);
  }

  // types defaults to six category codes. more runs on the new controller before openOnStack, so
  // anything it sets is in place when the screen is pushed.
  std::shared_ptr<EntryEditViewController> open(
      const std::string& types = "1,2,3,4,5,6",
      std::function<void(EntryEditViewController&)> more = {}) {
    auto s = std::make_shared<EntryEditViewController>();
    s->userId = peer::kWangId;
    s->types = types;
    if (more) more(*s);
    works = openOnStack(s);
    advance(1);
    return works;
  }
  // Rows live in section 0. The cast gives null when the row's cell is not an EntryEditCell.
  std::shared_ptr<EntryEditCell> cell(int row) {
    return std::dynamic_pointer_cast<EntryEditCell>(
        works->layout()->tableView->cellForRow({0, row}));
  }
  std::string shown(int row) { return cell(row)->actLabel->text; }
  // Through the chooser, as the user picks a category.
  void choose(const std::string& name) {
    // Row 0 opens the category chooser, where a category's row is its code minus one. Picking one
    // must return the stack to the works screen.
    ASSERT_TRUE(ui::driver::selectRow(works->layout()->tableView, {0, 0}));
    advance(1);
    auto chooser = std::dynamic_pointer_cast<EntryTypeViewController>(nav->topViewController());
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(
        ui::driver::selectRow(chooser->tableView, {0, EntryCategory::byName(name)->code - 1}));
    advance(1);
    ASSERT_EQ(nav->topViewController(), works);
  }
  void chooseAttribute(int row) {
    // Row 1 shows the layout's picker. The picker is turned to the given row and confirmed without
    // an advance step.
    ASSERT_TRUE(ui::driver::selectRow(works->layout()->tableView, {0, 1}));
    ASSERT_TRUE(works->layout()->picker);
    ui::driver::turnPicker(works->layout()->picker, row);
    ASSERT_TRUE(ui::driver::tap(works->layout()->pickerConfirm));
  }
  // Through the add control and the multi-photo picker.
  void addPictures(const std::vector<ui::ImagePtr>& pictures) {
    // Row 3's own add button shows only while no picture is chosen. After that the grid's add
    // tile, tag 1000, opens the picker instead.
    auto c = cell(3);
    if (!c->addButton->isHidden()) {
      ASSERT_TRUE(ui::driver::tap(c->addButton));
    } else {
      ASSERT_TRUE(ui::driver::tap(works->imageGrid()->viewWithTag(1000)));
    }
    advance(1);
    auto picker = ui::MultiPhotoPickerController::top();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->columns, 3);
    // The pictures reach the screen's delegate callbacks as if the user had picked them.
    picker->deliver(pictures);
    advance(1);
  }
  // Through the row, the sheet and the video picker.
  void pickFilm(const std::filesystem::path& path) {
    // Row 2's add button raises a sheet tagged 1, and its first button leads to the video picker.
    ASSERT_TRUE(ui::driver::tap(cell(2)->addButton));
    auto sheet = ui::ActionSheet::top();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->tag, 1);
    EXPECT_EQ(sheet->buttonFont->size, 14);
    ASSERT_TRUE(ui::driver::pressSheet(0));
    advance(1);
    // The picker is presented by the outermost container, so the walk climbs parent controllers
    // before asking for the presented one.
    ui::ViewController::Ptr outer = works;
    while (auto p = outer->parentViewController()) outer = p;
    auto picker =
        std::dynamic_pointer_cast<ui::ImagePickerController>(outer->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->videoMaximumDuration, 60);
    EXPECT_TRUE(picker->allowsEditing);
    ui::PickedMedia media;
    media.mediaType = ui::kMediaTypeMovie;
    media.movieURL = path.string();
    picker->deliver(media);
    advance(1);
  }
  // A solid w by h picture of one shade, four bytes per pixel.
  static ui::ImagePtr picture(int w, int h, uint8_t shade = 120) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, shade);
    return ui::Image::fromPixels(w, h, std::move(rgba));
  }
  static std::vector<ui::ImagePtr> pictures(size_t n) {
    std::vector<ui::ImagePtr> out;
    // Every picture is 16 by 12, and each gets its own shade of 40 plus its index.
    for (size_t i = 0; i < n; ++i) out.push_back(picture(16, 12, static_cast<uint8_t>(40 + i)));
    return out;
  }
  // Tiles come before the add tile in the grid's subviews, so index i is picture i.
  ui::View::Ptr tile(size_t i) { return works->imageGrid()->subviews().at(i); }
  static bool markShown(const ui::View::Ptr& tile, size_t child) {
    return !tile->subviews().at(child)->isHidden();
  }
  std::filesystem::path workDir() { return FileUtil::documents() / works->workFolder(); }

  // The screen last opened. Each open() replaces it.
  std::shared_ptr<EntryEditViewController> works;
};

}  // namespace ql::test
