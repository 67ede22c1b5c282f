#pragma once
// The second study page: one page for the process that lists the portal's partner applications
// (the stored columns of type 1415, refreshed from the server at every appearance) below two hot
// banners, and opens a partner as an installed app with a one-time portal ticket, its install
// link, a portal page with the ticket, the tutoring partner's photo question search or a
// reading-evaluation page. For a logged-in user the product grid "更多应用" below the list opens
// the operator's education products. Nothing in the app opens this page yet: code reaches it
// through `sharedController`. Main loop only.
//
// The page is split by concern: building, the list and the heights here; the opening flows in
// StudyViewControllerV2Opening.cpp; the product grid in StudyViewControllerV2Grid.cpp.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/JsonFwd.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "store/ColumnItem.h"
#include "web/AppInfoCell.h"
#include "web/PartnerLinks.h"

namespace ql {

class StudyViewControllerV2 : public BaseViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::AlertViewDelegate,
                              public AppInfoCellOwner {
 public:
  using Text = std::optional<std::string>;

  static std::shared_ptr<StudyViewControllerV2> sharedController();
  // Forgets the one page (a process restart in tests).
  static void resetShared();

  std::string screenName() const override { return "StudyViewControllerV2"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  // The list.
  void getAppListFromServer(bool refresh);
  void refreshAppList(bool withCounts);
  void updateClickCount();
  void resetViewHeight();
  double getTableHeight();
  static double getCellHeight(const std::string& text);
  static double rowHeight(const ColumnItem& item);
  void initDefaultApps();

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;

  // Opening.
  void tyBtnClick(ui::Button& sender) override;
  void pImageViewTap(const ui::View::Ptr& imageView);
  void localAppClick(const std::string& scheme, const std::string& title,
                     const std::string& downloadUrl, const Text& cpId);
  void viewDetailPage(const std::string& title, const Text& urlStr, bool isNative,
                      const Text& cpId);
  void alertViewClickedButton(ui::AlertView&, int index) override;

  // The product grid.
  void getQLXAppData();
  double setQilxAppView(double top);
  void appImgClick(const ui::View::Ptr& icon);
  void clickQilx(const std::string& appLink);
  struct Product {
    std::string name, logo, fallback;
  };
  // The six products by position; the fallback pages lie under the education portal.
  static std::vector<Product> products();

  bool isLoading = false;
  std::shared_ptr<ui::ScrollView> containerView;
  std::shared_ptr<ui::View> bannerView;
  std::shared_ptr<ui::ScrollView> bannerStrip;
  std::shared_ptr<ui::TableView> appTable;
  std::shared_ptr<ui::View> qlxApp;  // the product grid, when built
  const std::vector<ColumnItem>& appList() const { return appList_; }
  const std::vector<std::string>& hotappArray() const { return hotappArray_; }
  const std::map<std::string, std::string>& qlxAppIds() const { return qlxAppIds_; }
  const std::map<std::string, std::string>& qilxLogoUrls() const { return qilxLogoUrls_; }
  const PartnerConstants& partners() const { return partners_; }

  static constexpr const char* kPartnerType = "1415";
  static constexpr const char* kAppPage = "study";
  static constexpr const char* kBannerTitle = "本月最受欢迎的应用";
  static constexpr const char* kPhotoSearchTitle = "拍照搜题";
  static constexpr const char* kPhotoSearchBanner = "img_starbanner_pzst";
  static constexpr const char* kLoadingLogo = "loading_app";
  static constexpr const char* kGridTitle = "更多应用";
  static constexpr const char* kOldSystemText = "此功能支持ios8及以上系统使用";
  static constexpr const char* kGroupsPath = "/api/getAllQilxId.htm";
  static constexpr const char* kProductPagePath = "/api/getQilxUrl.htm";
  static constexpr const char* kLoginTokenPath = "/api/getQilxLoginToken.htm";
  static constexpr double kBannerBlockHeight = 141;
  static constexpr double kRowHeight = 151;

 private:
  void applyPartnerList(bool ok, const std::optional<Json>& reply, bool refresh);
  void openRow(size_t row);
  void openWithTicket(const std::string& title, const std::string& address, bool isNative,
                      const Text& cpId);
  void loadLogo(const std::shared_ptr<ui::ImageView>& view, const std::string& address);
  void rebuildGrid();
  double contentHeight();

  std::vector<ColumnItem> appList_;
  std::vector<std::string> hotappArray_;
  std::map<std::string, std::string> qlxAppIds_, qilxLogoUrls_;
  PartnerConstants partners_;
  double gridHeight_ = 0;
  bool hasAppeared_ = false;
};

}  // namespace ql
