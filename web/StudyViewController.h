#pragma once
// The study tab "学习": the partner applications the application server lists, kept in the store
// per account (column type 1415), drawn as two columns of cards in titled sections, refreshed at
// every appearance and opened with a one-time ticket. The main frame makes a new one at every tab
// build, so the logged-in record read at loading holds for the screen's life. Main loop only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/JsonFwd.h"
#include "store/ColumnItem.h"
#include "web/PartnerOpener.h"

namespace ql {

namespace ui {
class ScrollView;
class GestureRecognizer;
class ImageView;
}  // namespace ui

class LoginedUser;

class StudyViewController : public BaseViewController, public PartnerHost {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  std::string screenName() const override { return "StudyViewController"; }

  void getAppListLocal();
  // Asks for the partner list; with `drawNow` the reply is drawn at once, else at the next
  // appearance. The reply replaces the stored list either way.
  void getAppListFromServer(bool drawNow);
  void getAppTypeListAndDataMap();
  void layoutAppListView();
  void handerAppCellTap(ui::GestureRecognizer& tap);
  // A summary's height in system 11 within `width`, at most 200, last visible line truncated.
  static double getTitleHeight(const std::string& text, double width);

  // Opening a partner (native by its scheme, else with a ticket or by one of the name rules).
  void localAppClick(const std::string& scheme, const std::string& name,
                     const std::string& downloadUrl, const std::string& cpId);
  void viewDetailPage(const std::string& name, const std::string& address, bool isNative,
                      const std::string& cpId);

  // The partners a list reply keeps, sorted by type code (stable): none when the reply is not a
  // success with a non-empty "exThirdPartCpArray" list. Partners without a section name or a
  // summary are left out.
  static std::optional<std::vector<ColumnItem>> keptPartners(bool ok,
                                                             const std::optional<Json>& reply);
  // A logo into `view`: a web address from the image cache, else a low-priority download stored
  // under the same key; web logos are masked with rounded corners, anything else leaves the view
  // empty.
  static void showLogo(const std::shared_ptr<ui::ImageView>& view, const std::string& picUrl);

  const std::shared_ptr<LoginedUser>& loginedUser() const { return loginedUser_; }
  const std::shared_ptr<ui::ScrollView>& containerView() const { return containerView_; }
  const std::vector<ColumnItem>& appList() const { return appList_; }
  const std::vector<std::string>& appTypeList() const { return appTypeList_; }
  const std::map<std::string, std::vector<ColumnItem>>& appType2AppList() const {
    return appType2AppList_;
  }
  bool isLoading() const { return isLoading_; }

  // The opening's host: the busy flag, the record read at loading, this screen.
  bool partnerBusy() const override { return isLoading_; }
  void setPartnerBusy(bool busy) override { isLoading_ = busy; }
  std::shared_ptr<LoginedUser> partnerLogin() override;
  std::shared_ptr<ui::ViewController> partnerScreen() override;

  static constexpr const char* kLoadingText = "加载应用中...";
  static constexpr const char* kPartnerType = "1415";
  static constexpr const char* kStudyPage = "study";
  static constexpr double kCardHeight = 74;
  static constexpr double kHolderHeight = 127;
  static constexpr double kLogoRadius = 14.35;

 private:
  void makeContainer();
  void partnerListReplied(bool ok, const std::optional<Json>& reply, bool drawNow);
  PartnerOpener& opener();

  std::shared_ptr<LoginedUser> loginedUser_;
  std::shared_ptr<ui::ScrollView> containerView_;
  std::vector<ColumnItem> appList_;
  std::vector<std::string> appTypeList_;
  std::map<std::string, std::vector<ColumnItem>> appType2AppList_;
  bool isLoading_ = false;
  std::optional<PartnerOpener> opener_;
};

}  // namespace ql
