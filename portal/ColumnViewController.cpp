/*
 * Shows one column's detail page. A title label is sized to its wrapped text, a date sits under
 * it, a web view loads the server's detail address below both, and a thin progress bar runs along
 * the top. initSubviews reads columnTitle, date and columnId, so they must be set before the view
 * loads. The web view's delegate is a progress proxy that passes navigation decisions and progress
 * on to this controller. The controller filters tapped links and runs the viewport script after
 * each finished load.
 */
#include "portal/ColumnViewController.h"

#include <algorithm>
#include <cctype>

#include "foundation/ButtonStyleUtil.h"
#include "foundation/StatisticsTask.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/TavuAppUtils.h"
#include "platform/services/Application.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Control.h"
#include "portal/home/ModuleIds.h"
#include "web/ShareUtils.h"

namespace ql {
namespace {

// The address's scheme in lower case; "" without one.
std::string schemeOf(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos) return {};
  std::string scheme = url.substr(0, colon);
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

}  // namespace

void ColumnViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(navTitle);
  view()->setBackgroundColor(ui::Color::white());
  initRightButton();
  initSubviews();
  // The detail page counts under the news ticker's page id.
  StatisticsTask::defaultStatTask()->pageviewStat(ModuleIds::kHotTopics);
}

void ColumnViewController::initRightButton() {
  shareButton = ui::Button::make({0, 0, 30, 30});
  auto picture = ui::Image::named("icon_menu_yyfx");
  shareButton->setImage(picture);
  shareButton->setImage(ButtonStyleUtil::transparentImage(picture, 0.2),
                        ui::ControlState::Highlighted);
  // The action holds a weak pointer so the button does not keep the page alive; a tap after the
  // page is gone does nothing.
  std::weak_ptr<ColumnViewController> weak = self<ColumnViewController>();
  shareButton->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    if (auto page = weak.lock()) page->sharedColumn();
  });
  navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(shareButton));
}

double ColumnViewController::calcLableHeight(const std::string& text, double fontSize) {
  const ui::Rect screen = ui::Screen::bounds();
  // The width is the screen less the title's 16-point margins on both sides; the screen height
  // only caps the measurement.
  return StyleUtil::getTextSize(text, ui::Font::system(fontSize),
                                {screen.width() - 32, screen.height()})
      .height;
}

void ColumnViewController::initSubviews() {
  const ui::Rect screen = ui::Screen::bounds();
  const double w = screen.width(), h = calcLableHeight(columnTitle, 20);
  titleLabel = std::make_shared<ui::Label>(ui::Rect{16, 14, w - 32, h});
  titleLabel->font = ui::Font::boldSystem(20);
  titleLabel->textColor = ui::Color::hex("#000000");
  titleLabel->numberOfLines = 0;
  titleLabel->lineBreakMode = ui::LineBreakMode::CharWrap;
  titleLabel->setText(columnTitle);
  view()->addSubview(titleLabel);

  // The title spans 14 to h + 14, so the date sits 14 below it.
  dateLabel = std::make_shared<ui::Label>(ui::Rect{16, h + 28, 200, 14});
  dateLabel->font = ui::Font::boldSystem(14);
  dateLabel->textColor = ui::Color::hex("#8e8e8e");
  dateLabel->setText(date);
  view()->addSubview(dateLabel);

  // Starts 2 below the date's bottom at h + 42 and ends 64 above the screen's bottom; on a
  // 667-point screen its height is 559 - h.
  webView = std::make_shared<ui::WebView>(
      ui::Rect{8, h + 44, w - 18, screen.height() - 64 - (h + 44)}, ui::WebView::Kind::Older);
  webView->setBackgroundColor(ui::Color::white());
  progressProxy_ = std::make_shared<ui::WebViewProgress>();
  progressProxy_->setWebViewProxyDelegate(self<ColumnViewController>());
  progressProxy_->setProgressDelegate(self<ColumnViewController>());
  // The proxy, not the page, is the web view's delegate; it passes navigation and progress on to
  // the page, which is set as both of its delegates.
  webView->setDelegate(progressProxy_);
  view()->addSubview(webView);

  progressBar = std::make_shared<ui::ProgressBar>(ui::Rect{0, 0, w, 2});
  view()->addSubview(progressBar);
  // Loading last means the progress bar exists before the first progress callback.
  webView->loadRequest(detailUrl(), kLoadTimeout);
}

std::string ColumnViewController::detailUrl() const {
  return TavuApiHttpUrlString::urlWithQuery(TavuAppUtils::getApiUrl(kDetailPath),
                                            {{"id", columnId}});
}

void ColumnViewController::sharedColumn() {
  ShareUtils::shareShareUtils().initShareActionSheet4ThirdPart(nullptr, columnTitle, columnTitle,
                                                               detailUrl(), std::nullopt);
}

bool ColumnViewController::webViewShouldStartLoad(ui::WebView&, const std::string& url,
                                                  ui::NavigationType type) {
  // Only tapped links are filtered; redirects and the page's own loads go on.
  if (type != ui::NavigationType::LinkClicked) return true;
  const std::string scheme = schemeOf(url);
  // Other schemes stay in the web view.
  if (scheme != "http" && scheme != "https" && scheme != "mailto") return true;
  // The system's browser or mail takes a tapped link; when nothing takes it, it opens here.
  return !platform::Application::shared().openURL(url);
}

// Runs after every finished load, not only the first.
void ColumnViewController::webViewDidFinishLoad(ui::WebView& web) { web.evaluate(kViewportScript); }

void ColumnViewController::webViewProgress(ui::WebViewProgress&, double progress) {
  progressBar->setProgress(progress, true);
}

}  // namespace ql
