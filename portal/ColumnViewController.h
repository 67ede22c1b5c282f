#pragma once
// One portal column: its title, its date and, below them, the column's web page as the
// application server renders it for the column id. The bar's share button opens the share sheet
// for that page; tapped web and mail links go to the system. Main loop only.
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/Label.h"
#include "platform/web/WebViewProgress.h"

namespace ql {

class ColumnViewController : public BaseViewController,
                             public ui::WebViewDelegate,
                             public ui::WebViewProgressDelegate {
 public:
  static constexpr const char* kDetailPath = "/column/getColumnDetailById.htm";
  static constexpr double kLoadTimeout = 60;
  // Run once a page finished loading: a viewport for the device and no picture wider than 286.
  static constexpr const char* kViewportScript =
      "var meta = document.createElement('meta');meta.name = 'viewport';meta.content = "
      "'width=device-width－10, initial-scale=1.0, maximum-scale=1.0, user-scalable=yes';"
      "document.getElementsByTagName('head')[0].appendChild(meta);var imgs = "
      "document.getElementsByTagName('img');for(var i=0;i<imgs.length;i++){if(imgs[i].width>286)"
      "{imgs[i].width=286;}}";

  // Set by the opener before the page is shown.
  std::string columnId;
  std::string columnTitle;  // the title label, and the share sheet's title and text
  std::string navTitle;
  std::string date;
  std::string contentUrl;  // held only

  void viewDidLoad() override;
  std::string screenName() const override { return "ColumnViewController"; }

  void initRightButton();
  void initSubviews();
  void sharedColumn();
  // The detail page's address: the application server's, unsigned, with the column id.
  std::string detailUrl() const;
  // A text's height in the system font of `fontSize` within the screen width - 32, character
  // wrapped.
  static double calcLableHeight(const std::string& text, double fontSize);

  bool webViewShouldStartLoad(ui::WebView&, const std::string& url, ui::NavigationType) override;
  void webViewDidFinishLoad(ui::WebView&) override;
  void webViewProgress(ui::WebViewProgress&, double progress) override;

  std::shared_ptr<ui::Label> titleLabel, dateLabel;
  std::shared_ptr<ui::WebView> webView;
  std::shared_ptr<ui::ProgressBar> progressBar;
  std::shared_ptr<ui::Button> shareButton;

 private:
  std::shared_ptr<ui::WebViewProgress> progressProxy_;
};

}  // namespace ql
