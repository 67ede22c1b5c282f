#pragma once
// The introduction page ("详情") of one partner product, chosen by its module id: the product's
// icon, name, suitability line, click count and "免费" badge, a strip of introduction pictures,
// the description, and for four products the try button "体验" that opens the product with a
// one-time portal ticket or through the education cloud's product jump. A screen despite its
// name. Nothing in the app opens it yet: code pushes it with `appId` set. Main loop only.
//
// Building and the click count here; the try button's flows in ThirdPartIntroViewTry.cpp.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace ql {

class LoginedUser;

class ThirdPartIntroView : public BaseViewController {
 public:
  enum class TryKind { None, TicketPage, ProductJump };
  // One product of the page's table.
  struct Product {
    std::string appId, title2;
    std::vector<std::string> introImgs;
    TryKind tryKind = TryKind::None;
  };
  // The products in the order they are tested.
  static const std::vector<Product>& productTable();

  std::string screenName() const override { return "ThirdPartIntroView"; }
  void viewDidLoad() override;

  void getAppInfo();
  void getClickNum();
  static double calcLableHeight(const std::string& text, double fontSize);
  void btnClick(ui::Control* sender);
  void appClick4LoginOut();
  void clickQilx();
  void audioBookClick();

  bool isApp106000() const { return appId == "106000"; }
  bool isApp106009() const { return appId == "106009"; }
  bool isApp106008() const { return appId == "106008"; }
  bool isApp106001() const { return appId == "106001"; }
  bool isApp106002() const { return appId == "106002"; }
  bool isApp106003() const { return appId == "106003"; }
  bool isApp104004() const { return appId == "104004"; }

  std::string appId;  // set by the opener before the page is shown
  bool isLoading = false;

  std::string title1, title2, detail;
  std::vector<std::string> introImgs;
  std::shared_ptr<ui::ImageView> iconView;
  std::shared_ptr<ui::Label> title1Label, title2Label, label3, detailLabel;
  std::shared_ptr<ui::ScrollView> imageStrip;
  std::shared_ptr<ui::Button> tryButton;  // for the four products that open something

  static constexpr const char* kTitle = "详情";
  static constexpr const char* kClickPrefix = "点击量：";
  static constexpr const char* kClickPath = "/api/getModuleMiningNum.htm";
  static constexpr const char* kExtendPath = "/lb/getQilxExtend.htm";
  static constexpr const char* kNoEducationIdText = "您的帐号目前无法进入";
  static constexpr const char* kAudioBookId = "106010";
  static constexpr double kDetailTop = 345;

 private:
  const Product* product() const;
  // The configured entry of this product ("partnerIntro"): its name, description and pages.
  std::string introField(const char* key) const;
  void openPage(const std::string& address);
  void productJump(const std::string& extend, const std::string& id, const std::string& role);

  std::shared_ptr<LoginedUser> loginedUser_;
};

}  // namespace ql
