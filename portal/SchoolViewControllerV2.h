#pragma once
// The home page, first tab "首页" of the main frame, for visitors and logged-in users alike: the
// banner carousel, the tool tiles of the user's role with their badges, the column blocks with the
// news ticker and the bottom advert, all in one vertical scroll view. The main frame makes a new
// page each time it builds its tabs, so whatever depends on the login at load is decided once per
// page. The class's operations are spread over one source file per concern (frame, column data,
// badges, carousel, tile dispatch, blocks, advert, column opening).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/JsonFwd.h"
#include "platform/loop/MainLoop.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "store/ColumnItem.h"
#include "store/MsgListItem.h"

namespace ql {

class AppColor;
class LoginedUser;
class SchoolViewControllerLayout;
namespace ui {
class GestureRecognizer;
class Label;
}  // namespace ui

class SchoolViewControllerV2 : public BaseViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::CarouselDataSource,
                               public ui::CarouselDelegate,
                               public ui::CustomAlertDialogDelegate,
                               public ui::AlertViewDelegate {
 public:
  static constexpr double kCarouselSeconds = 4.0;
  static constexpr double kTickerSeconds = 5.0;
  static constexpr double kCarouselHeight = 95;
  static constexpr double kTickerRowHeight = 26;
  static constexpr double kContentHeight = 1155.5;
  static constexpr const char* kPageName = "首页";
  static constexpr const char* kBrandTitle = "青萝学";
  static constexpr const char* kPlaceholderBanner = "banner.png";
  // The tile grid's container in `root`.
  static constexpr int kTileGridTag = 333;

  ~SchoolViewControllerV2() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  std::string screenName() const override { return "SchoolViewControllerV2"; }

  // --- frame ---------------------------------------------------------------------------------
  void updateNavigationStyle();
  bool isChunjieVersion() const { return false; }
  void registerNotification();
  void unRegisterNotification();
  void showAdvertisement();
  void initViewControllerLayout();

  // Ticker rows.
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return kTickerRowHeight; }
  void didSelectRow(ui::TableView&, ui::IndexPath) override;
  // The page address of a ticker item, its column id encoded as one path segment; none for a
  // blank id.
  static std::optional<std::string> tickerAddress(const ColumnItem& item);

  // --- column data and audience -------------------------------------------------------------
  bool isRightGrade(const std::optional<std::string>& content) const;
  void setupColumns(bool unused = false);
  void getColumnsListFromServer();
  void updateColumns();
  void initDefaultcolumn(const std::vector<std::string>& types);
  void initDefaultTbyx();
  void initDefaultStcs();
  void initDefaultFjyd();
  void initDefaultHdzt();
  void initDefaultJrgz();

  // --- badges -------------------------------------------------------------------------------
  // 0 hides, -1 lowers the shown count by one, anything else shows the count.
  void setUnreadPoint(int count, const std::string& moduleId);
  void setBjqlUnreadPoint();
  void getMsgToClientResp(const platform::Notification& notification);
  void refreshUnauditCount(const platform::Notification& notification);
  void updateUnAuditCount();
  void requestUnAuditCount();

  // --- carousel and alert picture (filled by their own source) -------------------------------
  void initAlertView();
  void refreshBanners();
  void scrollCarouse();
  int numberOfItems(ui::Carousel&) override;
  ui::View::Ptr viewForItem(ui::Carousel&, int index, ui::View::Ptr reusing) override;
  void carouselDidSelectItem(ui::Carousel&, int index) override;
  void carouselCurrentItemIndexDidChange(ui::Carousel&) override;
  void showAlert(const ui::ImagePtr& image);
  void alertViewClick();
  void customAlertDialogButtonPressed(ui::CustomAlertDialog&, int index) override;
  // The first-login notice's buttons.
  void alertViewClickedButton(ui::AlertView&, int index) override;
  // The partner practice app, opened with a fresh ticket.
  void clickKVT();
  // --- tile dispatch -------------------------------------------------------------------------
  void addChance();
  void moduleClickNotlogined(const std::shared_ptr<ui::Control>& tile);
  void moduleClickTools(const std::shared_ptr<ui::Control>& tile);
  void moduleClickTools4(const std::shared_ptr<ui::Control>& tile);
  void enterSchedule(const std::shared_ptr<ui::NavigationController>& nav);
  void enterClassAlbum();
  void clickPzdy();
  void clickLLQ();
  void clickJfsc();
  // A fresh portal ticket for the logged-in user, the page busy until it comes: `open` gets it;
  // a refusal toasts "获取token失败！" over the page.
  void withTicket(
      std::function<void(SchoolViewControllerV2& page, const std::string& ticket)> open);
  static constexpr const char* kNotFormalText = "您还不是青萝学正式用户，暂不提供该功能！";
  static constexpr const char* kSubscribersOnlyText = "此功能仅针对订购用户开放！";
  static constexpr const char* kClassesFailedText = "获取班级信息失败！";
  // Configuration: whether the type-an-address page may open at all (off by default).
  static constexpr const char* kTypeAddressPageKey = "typeAddressPage";
  // --- column blocks -------------------------------------------------------------------------
  void jrgzLayout();
  void initTbyxLayout();
  void initStcsLayout();
  void fjydLayout();
  void zthdLayout();
  void jyztcLayout();
  void scrollJrgz();
  // --- column block taps (each given the tap; its view is the tapped view) -------------------
  void jrgzImgViewTap(ui::GestureRecognizer& tap);
  void tbyxImageViewTap(ui::GestureRecognizer& tap);
  void stcsImageViewTap(ui::GestureRecognizer& tap);
  void fjydImageViewTap(ui::GestureRecognizer& tap);
  void zthdImgClick(ui::GestureRecognizer& tap);
  void jyztcViewTap(ui::GestureRecognizer& tap);
  void jchdBtnClick(const std::shared_ptr<ui::View>& button);
  // Configuration: the topic-list column ids of the three "独家策划" pictures, used while no
  // 1422 column is listed.
  static constexpr const char* kFeatureTopicIdsKey = "featureTopicColumnIds";
  static constexpr const char* kDirectUrlPath = "/api/getDirectUrl.htm";
  // The ticker's "查看更多 >>" label.
  std::shared_ptr<ui::Label> jrgzMoreLabel;
  // Replaces the block lists (the next block build shows them).
  void setType2Colums(std::map<std::string, std::vector<ColumnItem>> lists) {
    type2Colums_ = std::move(lists);
  }
  // --- bottom advert and first-login notice --------------------------------------------------
  void addBottomAd();
  void addFirstLoginTip();
  void initBottomAd(const ColumnItem& item);
  void clickBottomAd();
  void removeBottomAd();
  static constexpr const char* kFirstLoginText =
      "尊敬的用户您好，请您在访问本平台期间，遵守国家相关法律法规，禁止在互联网平台中传播不良信息，"
      "由此造成的危害及影响，您个人将承担法律责任。谢谢您的配合！";
  static constexpr const char* kTicketFailedText = "获取token失败！";
  // Configuration: whether the first-login notice is shown at all (on by default).
  static constexpr const char* kFirstLoginNoticeKey = "firstLoginNotice";
  // --- opening a column page -----------------------------------------------------------------
  void viewColumn(const ColumnItem& column);
  void columnClicked(const std::string& title, const std::string& link,
                     const std::shared_ptr<ui::View>& view, const std::optional<std::string>& cpId);
  void viewLiuliangPage();
  void viewDescriptionPage();

  // What the page holds, for its own sources and for whoever reads the page.
  const std::shared_ptr<LoginedUser>& user() const { return user_; }
  const std::shared_ptr<ui::ScrollView>& root() const { return root_; }
  const std::shared_ptr<ui::Carousel>& carouselView() const { return carouselView_; }
  const std::shared_ptr<ui::PageControl>& carouselPage() const { return carouselPage_; }
  const std::vector<ColumnItem>& banners() const { return banners_; }
  const std::optional<ColumnItem>& alertColumn() const { return alertColumn_; }
  const std::map<std::string, std::vector<ColumnItem>>& type2Colums() const { return type2Colums_; }
  const std::vector<std::string>& type4NeedLoad() const { return type4NeedLoad_; }
  const std::vector<MsgListItem>& msgListArray() const { return msgListArray_; }
  const std::shared_ptr<SchoolViewControllerLayout>& schoolLayout() const { return schoolLayout_; }
  const platform::TimerPtr& scrollTimer() const { return scrollTimer_; }
  const platform::TimerPtr& jrgzTimer() const { return jrgzTimer_; }
  int indexOfCarousel() const { return indexOfCarousel_; }
  std::shared_ptr<ui::CustomAlertDialog> alertDialog() const {
    return std::dynamic_pointer_cast<ui::CustomAlertDialog>(customAlertView);
  }
  // The carousel's items: the banners, else the placeholder pictures.
  size_t carouselItemCount() const;

  // The ticker's items, set by the ticker block's layout; absent until then.
  std::optional<std::vector<ColumnItem>> jrgzArray;
  std::shared_ptr<ui::TableView> jrgzTable;
  bool jrgzFlag = false;
  // Set while a tap's action is under way; further taps are ignored.
  bool isLoading = false;
  // The block views and the bottom advert, built by the block and advert layouts.
  std::shared_ptr<ui::View> tbyxView, stcsView, fjydView, jrgzView, jyztcView, zthdView, zthd1,
      zthd2, zthd3, bottomAd;
  std::shared_ptr<ui::View> customAlertView;

  const std::string typeTbyx = "1412", typeStcs = "1413", typeFjyd = "1416", typeJrgz = "1414",
                    typeZthd = "1422", type1425 = "1425";

 private:
  void stopTimers();
  // The home blocks' types in load order.
  std::vector<std::string> blockTypes() const;

  std::shared_ptr<LoginedUser> user_;
  AppColor* appColor_ = nullptr;
  std::shared_ptr<ui::ScrollView> root_;
  std::shared_ptr<ui::Carousel> carouselView_;
  std::shared_ptr<ui::PageControl> carouselPage_;
  platform::TimerPtr scrollTimer_, jrgzTimer_;
  int indexOfCarousel_ = 0;
  std::vector<std::string> bannerImageArray_;
  std::vector<ColumnItem> banners_;
  std::optional<ColumnItem> alertColumn_;
  std::map<std::string, std::vector<ColumnItem>> type2Colums_;
  std::vector<std::string> type4NeedLoad_;
  std::shared_ptr<SchoolViewControllerLayout> schoolLayout_;
  std::vector<MsgListItem> msgListArray_;
  std::vector<platform::ObserverToken> observers_;
  // Opens a page through the browser factory on the page's stack.
  void openPage(const std::string& url, const std::optional<std::string>& title,
                const std::optional<std::string>& cpId, const std::optional<std::string>& appPage);
  void pushLogin();
  // The picture of `picUrl` from the disk cache, else downloaded and stored there (memory and
  // disk); nothing on failure.
  // A picture address from the server: absolute as it is, else on the resource host.
  static std::string pictureAddress(const std::string& picUrl);
  static void cachedPicture(const std::string& picUrl, std::function<void(ui::ImagePtr)> done,
                            unsigned options = 0);
  // Column blocks: a new block view at its place in `root`, the previous one taken out first.
  std::shared_ptr<ui::View> placeBlock(std::shared_ptr<ui::View>& field, double top, double height);
  // The login check of the column taps: false (and the login screen pushed) without a user.
  bool blockLoginCheck();
  void openBlockItem(const std::string& type, size_t index, const char* caption,
                     const std::shared_ptr<ui::View>& view);
  void openFeature(const ColumnItem& item);
};

}  // namespace ql
