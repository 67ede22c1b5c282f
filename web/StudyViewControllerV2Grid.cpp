// The study page's product grid "更多应用": the education products' group ids and logos from the
// application server, the grid below the partner list, a product's page (or its fixed page), and
// the tutoring partner's login token.
#include "foundation/HttpRequest.h"
#include "foundation/SecurityUtils.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "foundation/Utf16.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/services/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Label.h"
#include "portal/ColumnReplies.h"
#include "store/LoginedUser.h"
#include "web/StudyViewControllerV2.h"

namespace ql {
namespace {

// The grid lays out four icons to a row, and its height grows by one 93-point step for each row
// after the first. With four products shown, (4 - 1) / 4 = 0, so the height is 127. With six, (6 -
// 1) / 4 = 1, so the height is 93 + 127 = 220.
constexpr double kIconSize = 54, kRowStep = 93, kFirstRow = 39, kGridBase = 127;
constexpr const char* kGridTitleColor = "#008be3";

// Reads a product's name or logo from the "qilxProducts" config object, keyed by position ("1",
// "2", "4"). It returns the fallback when that object is missing, is not an object, has no entry
// for the position, or the member gives no text.
std::string configured(const std::string& position, const char* key, const std::string& fallback) {
  const Json products = platform::Config::shared().value("qilxProducts").value_or(Json::object());
  if (!products.is_object() || !products.contains(position) || !products[position].is_object()) {
    return fallback;
  }
  return StringUtils::memberText(products[position], key).value_or(fallback);
}

// The match is case-sensitive and looks only at the prefix; rfind from position 0 is a starts-with
// test.
bool isPage(const std::string& address) {
  return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

}  // namespace

// Order matters: a grid icon's tag is its index here, appImgClick maps a tag back through this
// list, and setQilxAppView hides indices 1 and 2 from teachers. Only positions 1, 2 and 4 can be
// renamed or relogoed by config; every fallback except the last lies under educationPortal.
std::vector<StudyViewControllerV2::Product> StudyViewControllerV2::products() {
  const auto& config = platform::Config::shared();
  const std::string base = config.string("educationPortal");
  return {
      {"在线作业", "qlx-zxzy.png", base + "/educloud/onlineHomework/index"},
      {configured("1", "name", "考点精讲"), configured("1", "logo", "qlx-kdjj.png"),
       base + "/educloud/interface/study/index/12"},
      {configured("2", "name", "名师优课"), configured("2", "logo", "qlx-msyk.png"),
       base + "/educloud/interface/study/index/11"},
      {"在线答疑", "qlx-zxdy.png", base + "/educloud/h5/question/index"},
      {configured("4", "name", "辅导资讯"), configured("4", "logo", "qlx-fdzx.png"),
       base + "/educloud/articleInterface/queryListforindex"},
      {"学科资源", "qlx-xkzy.png", config.string("educationProductJumpUrl")},
  };
}

// Without a usable login it neither asks nor builds the grid. The reply is handled through a weak
// pointer, so a page that is gone by then is left alone.
void StudyViewControllerV2::getQLXAppData() {
  auto user = PartnerLinks::usableLogin();
  if (!user) return;
  const std::string url =
      TavuApiHttpUrlString::signedUrl(kGroupsPath, {{"accountId", user->accountId.value_or("")}});
  std::weak_ptr<StudyViewControllerV2> weak = self<StudyViewControllerV2>();
  HttpRequest::sharedHttpRequest().post(
      url, std::nullopt, [weak](bool ok, std::optional<Json> reply) {
        auto page = weak.lock();
        if (!page) return;
        auto groups = ServerReply::accepted(ok, reply) ? ColumnReplies::objects(*reply, "groupList")
                                                       : std::nullopt;
        // Both maps are cleared only when the reply gives a group list, so a refused reply keeps
        // whatever ids and logos an earlier reply stored.
        if (groups) {
          const std::string prefix = page->partners_.brandPrefix;
          page->qlxAppIds_.clear();
          page->qilxLogoUrls_.clear();
          for (const Json* group : *groups) {
            std::string name = StringUtils::memberText(*group, "pgroupName").value_or("");
            // A group named brand prefix + short name is stored under the bare short name, so it
            // matches the product names in products(). For example, prefix "X" turns "X考点精讲" into
            // "考点精讲".
            for (const char* shortName : {"考点精讲", "名师优课"}) {
              if (!prefix.empty() && name == prefix + shortName) name = shortName;
            }
            auto id = StringUtils::memberText(*group, "platProvinceTerminalId");
            // Groups with no name or no terminal id are skipped; a later group with the same name
            // overwrites an earlier one.
            if (name.empty() || !id) continue;
            page->qlxAppIds_[name] = *id;
            if (auto logo = StringUtils::memberText(*group, "logoUrl"); logo && !logo->empty()) {
              page->qilxLogoUrls_[name] = *logo;
            }
          }
        }
        // Each reply rebuilds the grid below the list (a refused one shows the fixed logos).
        page->rebuildGrid();
      });
}

// Visitors get no grid. The grid is placed at the list's current height, and gridHeight_ is set
// before resetViewHeight runs.
void StudyViewControllerV2::rebuildGrid() {
  if (!PartnerLinks::usableLogin()) return;
  gridHeight_ = setQilxAppView(getTableHeight());
  resetViewHeight();
}

// Any earlier grid is removed first, so repeated replies replace it instead of stacking copies.
// The grid sits kRowHeight below the list's top offset.
double StudyViewControllerV2::setQilxAppView(double top) {
  if (qlxApp) qlxApp->removeFromSuperview();
  const double width = ui::Screen::bounds().width();
  auto user = PartnerLinks::usableLogin();
  const bool teacher = user && user->isTeacher();
  const auto all = products();
  std::vector<size_t> shown;
  for (size_t i = 0; i < all.size(); ++i) {
    // Teachers do not see the products at positions 1 and 2. That leaves at least four shown, so
    // shown.size() - 1 below cannot wrap.
    if (teacher && (i == 1 || i == 2)) continue;
    shown.push_back(i);
  }
  const double height = static_cast<double>((shown.size() - 1) / 4) * kRowStep + kGridBase;
  qlxApp = std::make_shared<ui::View>(ui::Rect{0, top + kRowHeight, width, height});
  qlxApp->setBackgroundColor(ui::Color::white());
  auto title = std::make_shared<ui::Label>(ui::Rect{0, 8, width, 20});
  title->setText(kGridTitle);
  title->alignment = ui::TextAlignment::Center;
  title->textColor = ui::Color::hex(kGridTitleColor);
  qlxApp->addSubview(title);
  // Four icons and five equal gaps fill the width. On a 320-wide screen the gap is (320 - 216) / 5
  // = 20.8, and slot 1 starts at 20.8 + 74.8 = 95.6.
  const double gap = (width - 4 * kIconSize) / 5;
  std::weak_ptr<StudyViewControllerV2> weak = self<StudyViewControllerV2>();
  for (size_t k = 0; k < shown.size(); ++k) {
    const Product& product = all[shown[k]];
    const double x = gap + static_cast<double>(k % 4) * (kIconSize + gap);
    const double y = kFirstRow + static_cast<double>(k / 4) * kRowStep;
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{x, y, kIconSize, kIconSize});
    // The bundled logo shows first; a server logo with an http prefix then loads over it.
    icon->setImageNamed(product.logo);
    if (auto logo = qilxLogoUrls_.find(product.name);
        logo != qilxLogoUrls_.end() && TavuAppUtils::hasHttpPrefix(logo->second)) {
      loadLogo(icon, logo->second);
    }
    // The tag is the product's index, not its slot. For a teacher, tag 3 sits in slot 1; for
    // everyone else it sits in slot 3.
    icon->setTag(static_cast<int>(shown[k]));
    icon->setUserInteractionEnabled(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    std::weak_ptr<ui::ImageView> weakIcon = icon;
    // The closure holds weak references, so the gesture keeps neither the page nor its icon alive.
    tap->addAction([weak, weakIcon](ui::GestureRecognizer&) {
      if (auto page = weak.lock()) page->appImgClick(weakIcon.lock());
    });
    icon->addGestureRecognizer(tap);
    qlxApp->addSubview(icon);
    auto name =
        std::make_shared<ui::Label>(ui::Rect{x - gap / 2, y + kIconSize + 4, kIconSize + gap, 20});
    name->setText(product.name);
    name->alignment = ui::TextAlignment::Center;
    // Names shorter than six UTF-16 units get 12-point text; longer ones drop to 10.
    name->font = ui::Font::system(Utf16::length(product.name) < 6 ? 12 : 10);
    qlxApp->addSubview(name);
  }
  // containerView must already exist, since the grid is added to it.
  containerView->addSubview(qlxApp);
  return height;
}

void StudyViewControllerV2::appImgClick(const ui::View::Ptr& icon) {
  // isLoading blocks repeated taps from the moment of the tap until the page reply, or an early
  // return, clears it.
  if (isLoading || !icon) return;
  isLoading = true;
  const int tag = icon->tag();
  std::weak_ptr<StudyViewControllerV2> weak = self<StudyViewControllerV2>();
  PopUtils::sharePopUtils().addPopAnimation2(icon, [weak, tag](const auto&, bool) {
    auto page = weak.lock();
    if (!page) return;
    const auto all = products();
    auto user = PartnerLinks::usableLogin();
    // The tag is range-checked before indexing. A product with no group id from the server, or a
    // missing login, clears the busy flag and opens nothing.
    auto id = tag >= 0 && tag < static_cast<int>(all.size()) ? page->qlxAppIds_.find(all[tag].name)
                                                             : page->qlxAppIds_.end();
    if (id == page->qlxAppIds_.end() || !user) {
      page->isLoading = false;
      return;
    }
    const Product product = all[tag];
    Json params = {{"accountId", user->accountId.value_or("")}, {"pgroupId", id->second}};
    // The key is computed over accountId and pgroupId before it is added to the same parameters.
    params["securyKey"] = SecurityUtils::createSecureKey(params).value_or("");
    HttpRequest::sharedHttpRequest().post(
        std::string(kProductPagePath) + "?", params,
        [weak, product](bool ok, std::optional<Json> reply) {
          auto page = weak.lock();
          if (!page) return;
          page->isLoading = false;
          // The product's fixed page is used unless an accepted reply gives an http(s) page or an
          // install link that PartnerLinks accepts.
          std::string url = product.fallback;
          if (ServerReply::accepted(ok, reply)) {
            const std::string given = StringUtils::memberText(*reply, "url").value_or("");
            if (isPage(given) || PartnerLinks::isSafeInstallLink(given)) url = given;
          }
          // A manifest link opens the installer only when the system can open it; otherwise the
          // tap silently does nothing.
          if (url.find(PartnerLinks::kManifestPrefix) != std::string::npos) {
            if (platform::Application::shared().canOpenURL(url)) PartnerLinks::openInstallLink(url);
            return;
          }
          TavuAppUtils::pushBrowserController(page->navigationController(), url, product.name);
        });
  });
}

// Every path clears isLoading, including a missing login. The alert path reaches this without
// having set it.
void StudyViewControllerV2::clickQilx(const std::string& appLink) {
  auto user = PartnerLinks::usableLogin();
  if (!user) {
    isLoading = false;
    return;
  }
  const std::string url = TavuApiHttpUrlString::signedUrl(
      kLoginTokenPath, {{"accountId", user->accountId.value_or("")}});
  std::weak_ptr<StudyViewControllerV2> weak = self<StudyViewControllerV2>();
  HttpRequest::sharedHttpRequest().post(
      url, std::nullopt, [weak, appLink](bool ok, std::optional<Json> reply) {
        auto page = weak.lock();
        if (!page) return;
        page->isLoading = false;
        auto token = ServerReply::accepted(ok, reply) ? StringUtils::memberText(*reply, "token")
                                                      : std::nullopt;
        // An absent or empty token shows the server's message, or the load-failed text, as a short
        // toast and opens nothing.
        if (!token || token->empty()) {
          Toast::makeText(ServerReply::messageOr(reply, PartnerLinks::kLoadFailedText),
                          ToastDurationShort);
          return;
        }
        // The token is percent-encoded before it is joined. For example, "La100+/=&1" becomes
        // "La100%2B%2F%3D%261".
        platform::Application::shared().openURL(appLink +
                                                "?token=" + PartnerLinks::componentEncoded(*token));
      });
}

}  // namespace ql
