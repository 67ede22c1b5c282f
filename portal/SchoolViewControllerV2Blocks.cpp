// The home page's column blocks below the tiles (news ticker, sync preview, class test, graded
// reading, exclusive features, direct-link picture), the ticker's scrolling and the blocks' taps.
#include <algorithm>

#include "account/LoginViewController.h"
#include "foundation/AppColor.h"
#include "foundation/HttpRequest.h"
#include "foundation/ServerReply.h"
#include "foundation/StatisticsTask.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "portal/Activity1422ViewController.h"
#include "portal/ColumnTask.h"
#include "portal/HotPostViewController.h"
#include "portal/PortalTicket.h"
#include "portal/SchoolViewControllerV2.h"
#include "portal/SynPreviewCustom.h"
#include "portal/home/ModuleIds.h"
#include "portal/home/MoreButton.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

constexpr double kTitleHeight = 30, kTitleButtonWidth = 200, kMoreWidth = 75;
constexpr double kJrgzTop = 238.5, kJrgzHeight = 88;
constexpr double kTbyxTop = 336.5, kTbyxHeight = 196;
constexpr double kStcsTop = 542.5, kStcsHeight = 159, kStcsPicture = 122;
constexpr double kFjydTop = 711.5, kFjydHeight = 122, kFjydPicture = 85;
constexpr double kZthdTop = 843.5, kZthdHeight = 195;
constexpr double kJyztcTop = 1048.5, kJyztcHeight = 100;
constexpr const char* kFeatureCaption = "独家策划";
constexpr const char* kOpenUserText = "此功能仅针对订购用户开放！";
constexpr const char* kIndexPage = "index";
constexpr const char* kTopicListPage = "app/ztColumnList.htm";

struct BlockLook {
  const char* caption;
  const char* color;
  const char* icon;
  const char* placeholder;
};
constexpr BlockLook kTbyx{"同步预习", "#fe7e00", "icon_ttf", "loading_tbyx"};
constexpr BlockLook kStcs{"随堂测试", "#f61c4b", "icon_training-plan", "loading_banner"};
constexpr BlockLook kFjyd{"分级阅读", "#0089de", "icon_news", "loading_fjyd"};
constexpr BlockLook kZthd{kFeatureCaption, "#912398", "icon_thumbs-up", ""};

// Stable, as the list sorts of the rest of the app: equal keys keep their order.
void sortByOrderNum(std::vector<ColumnItem>& list) {
  std::stable_sort(list.begin(), list.end(), [](const ColumnItem& a, const ColumnItem& b) {
    return a.orderNum < b.orderNum;
  });
}

// Newest first; the times are the server's texts, which sort as texts.
void sortByPublishTimeNewestFirst(std::vector<ColumnItem>& list) {
  std::stable_sort(list.begin(), list.end(), [](const ColumnItem& a, const ColumnItem& b) {
    return a.publishTime.value_or("") > b.publishTime.value_or("");
  });
}

std::string textOr(const std::optional<std::string>& text, const char* fallback) {
  return Validators::isEmpty(text) ? fallback : *text;
}

// The white title bar: an untappable 200-point button, centred, with the icon left of the text.
std::shared_ptr<ui::View> titleBar(const std::shared_ptr<ui::View>& block, const BlockLook& look,
                                   const std::vector<ColumnItem>& list) {
  const double width = ui::Screen::bounds().width();
  auto bar = std::make_shared<ui::View>(ui::Rect{0, 0, width, kTitleHeight});
  bar->setBackgroundColor(ui::Color::white());
  auto button = ui::Button::make(
      ui::Rect{(width - kTitleButtonWidth) / 2, 0, kTitleButtonWidth, kTitleHeight});
  button->setUserInteractionEnabled(false);
  button->titleLabel().font = ui::Font::system(16);
  button->setTitle(textOr(list.front().nickname, look.caption));
  button->setTitleColor(ui::Color::hex(look.color));
  button->setImageNamed(look.icon);
  bar->addSubview(button);
  block->addSubview(bar);
  return bar;
}

std::shared_ptr<ui::ImageView> tappable(const std::shared_ptr<ui::ImageView>& view,
                                        const std::shared_ptr<SchoolViewControllerV2>& page,
                                        void (SchoolViewControllerV2::*tap)(ui::GestureRecognizer&),
                                        int tag) {
  view->setTag(tag);
  view->setUserInteractionEnabled(true);
  auto recogniser = std::make_shared<ui::TapGestureRecognizer>();
  recogniser->addTarget<SchoolViewControllerV2>(
      page, [tap](SchoolViewControllerV2& p, ui::GestureRecognizer& g) { (p.*tap)(g); });
  view->addGestureRecognizer(recogniser);
  return view;
}

// The part of a relative "appPic" list chosen for a picture, on the resource picture base; none
// for an empty list, one that is itself a web address, or a missing part.
std::optional<std::string> appPicAddress(const std::optional<std::string>& appPic, size_t part) {
  if (Validators::isEmpty(appPic) || TavuAppUtils::hasHttpPrefix(appPic)) return std::nullopt;
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = appPic->find(',', start);
    parts.push_back(appPic->substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (part >= parts.size() || parts[part].empty()) return std::nullopt;
  const std::string address = TavuAppUtils::getImageBase() + parts[part];
  if (!TavuAppUtils::hasHttpPrefix(address)) return std::nullopt;
  return address;
}

bool isAbsoluteWebAddress(const std::string& text) {
  return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

}  // namespace

// --- building --------------------------------------------------------------------------------

std::shared_ptr<ui::View> SchoolViewControllerV2::placeBlock(std::shared_ptr<ui::View>& field,
                                                             double top, double height) {
  if (field) field->removeFromSuperview();
  field = std::make_shared<ui::View>(ui::Rect{0, top, ui::Screen::bounds().width(), height});
  field->setBackgroundColor(ui::Color::white());
  root_->addSubview(field);
  return field;
}

namespace {

// A web address: the disk cache's copy, else a low-priority download stored on disk; a bundled
// name: that picture, else the placeholder. A failed download leaves the view as it is.
void showPicture(const std::shared_ptr<ui::ImageView>& view, const std::optional<std::string>& url,
                 const std::string& placeholder,
                 void (*cached)(const std::string&, std::function<void(ui::ImagePtr)>, unsigned)) {
  const std::string name = url.value_or("");
  if (!TavuAppUtils::hasHttpPrefix(name)) {
    if (!name.empty() && ui::ImageView::hasImage(name)) {
      view->setImageNamed(name);
    } else if (!placeholder.empty()) {
      view->setImageNamed(placeholder);
    }
    return;
  }
  if (!placeholder.empty()) view->setImageNamed(placeholder);
  std::weak_ptr<ui::ImageView> weak = view;
  cached(
      name,
      [weak](ui::ImagePtr image) {
        if (auto v = weak.lock(); v && image) v->setImage(image);
      },
      ui::ImageLoadOption::LowPriority);
}

}  // namespace

void SchoolViewControllerV2::jrgzLayout() {
  auto it = type2Colums_.find(typeJrgz);
  if (it == type2Colums_.end() || it->second.empty()) {
    jrgzArray = std::nullopt;
    if (jrgzView) jrgzView->removeFromSuperview();
    jrgzView.reset();
    // An older timer would step through rows the list no longer has.
    if (jrgzTimer_) jrgzTimer_->invalidate();
    jrgzTimer_.reset();
    return;
  }
  sortByOrderNum(it->second);
  jrgzArray = it->second;
  const double width = ui::Screen::bounds().width();
  auto block = placeBlock(jrgzView, kJrgzTop, kJrgzHeight);
  auto picture = std::make_shared<ui::ImageView>(ui::Rect{8, 9, 52, 34});
  picture->setImageNamed("img_jrgz");
  block->addSubview(picture);
  auto line = std::make_shared<ui::ImageView>(ui::Rect{66, 8, 1, 36});
  line->setImageNamed("bg_shuxian_line");
  block->addSubview(line);
  jrgzTable = std::make_shared<ui::TableView>(ui::Rect{72, 0, width - 80, 2 * kTickerRowHeight});
  jrgzTable->separatorStyle = ui::TableView::SeparatorStyle::None;
  jrgzTable->showsVerticalScrollIndicator = false;
  jrgzTable->scrollsToTop = false;
  jrgzTable->setTableFooterView(std::make_shared<ui::View>());
  jrgzTable->setDataSource(self<SchoolViewControllerV2>());
  jrgzTable->setTableDelegate(self<SchoolViewControllerV2>());
  block->addSubview(jrgzTable);
  StyleUtil::drawLine(block, ui::Rect{0, 2 * kTickerRowHeight + 2, width, 0.5});
  jrgzMoreLabel = std::make_shared<ui::Label>(ui::Rect{0, 58, width, 26});
  jrgzMoreLabel->setText("查看更多 >>");
  jrgzMoreLabel->font = ui::Font::system(12);
  jrgzMoreLabel->alignment = ui::TextAlignment::Center;
  jrgzMoreLabel->textColor = ui::Color::hex("#999999");
  block->addSubview(jrgzMoreLabel);
  auto more = std::make_shared<ui::TapGestureRecognizer>();
  more->addTarget<SchoolViewControllerV2>(
      self<SchoolViewControllerV2>(),
      [](SchoolViewControllerV2& p, ui::GestureRecognizer& g) { p.jrgzImgViewTap(g); });
  jrgzMoreLabel->setUserInteractionEnabled(true);
  jrgzMoreLabel->addGestureRecognizer(more);
  jrgzTable->reloadData();

  if (jrgzTimer_) jrgzTimer_->invalidate();
  jrgzTimer_.reset();
  if (jrgzArray->size() <= 2) return;
  std::weak_ptr<SchoolViewControllerV2> weak = self<SchoolViewControllerV2>();
  jrgzTimer_ = platform::scheduledTimer(kTickerSeconds, true, [weak](platform::Timer&) {
    if (auto page = weak.lock()) page->scrollJrgz();
  });
}

void SchoolViewControllerV2::scrollJrgz() {
  if (!jrgzTable || !jrgzArray || jrgzArray->empty()) return;
  const int rows = std::min(static_cast<int>(jrgzArray->size()), jrgzTable->numberOfRows(0));
  if (rows <= 0) return;
  const int row = jrgzFlag ? 0 : rows - 1;
  jrgzTable->scrollToRow({0, row}, ui::ScrollPosition::Bottom, true);
  jrgzFlag = !jrgzFlag;
}

void SchoolViewControllerV2::initTbyxLayout() {
  auto it = type2Colums_.find(typeTbyx);
  if (tbyxView) tbyxView->removeFromSuperview();
  tbyxView.reset();
  if (it == type2Colums_.end() || it->second.empty()) return;
  auto& list = it->second;
  sortByOrderNum(list);
  const double width = ui::Screen::bounds().width();
  auto block = placeBlock(tbyxView, kTbyxTop, kTbyxHeight);
  titleBar(block, kTbyx, list);
  auto page = self<SchoolViewControllerV2>();
  const double top = kTitleHeight + 4;
  auto large = tappable(std::make_shared<ui::ImageView>(ui::Rect{0, top, 109, 159}), page,
                        &SchoolViewControllerV2::tbyxImageViewTap, 0);
  if (auto address = appPicAddress(list[0].appPic, 0)) {
    showPicture(large, address, "", &SchoolViewControllerV2::cachedPicture);
  }
  block->addSubview(large);
  for (int tag = 1; tag <= 2; ++tag) {
    auto tile = SynPreviewCustom::initWithSynPreview(
        ui::Rect{111, top + (tag - 1) * 80.0, width - 111, 78});
    tile->setTag(tag);
    tile->setUserInteractionEnabled(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget<SchoolViewControllerV2>(
        page, [](SchoolViewControllerV2& p, ui::GestureRecognizer& g) { p.tbyxImageViewTap(g); });
    tile->addGestureRecognizer(tap);
    if (static_cast<size_t>(tag) < list.size()) {
      const ColumnItem& item = list[static_cast<size_t>(tag)];
      showPicture(tile->imgView, item.picUrl, kTbyx.placeholder,
                  &SchoolViewControllerV2::cachedPicture);
      tile->title->setText(item.title.value_or(""));
      tile->showLearners(item.clickedCount);
    }
    block->addSubview(tile);
  }
}

void SchoolViewControllerV2::initStcsLayout() {
  auto it = type2Colums_.find(typeStcs);
  if (stcsView) stcsView->removeFromSuperview();
  stcsView.reset();
  if (it == type2Colums_.end() || it->second.empty()) return;
  sortByPublishTimeNewestFirst(it->second);
  auto block = placeBlock(stcsView, kStcsTop, kStcsHeight);
  titleBar(block, kStcs, it->second);
  auto picture =
      tappable(std::make_shared<ui::ImageView>(
                   ui::Rect{0, kTitleHeight + 4, ui::Screen::bounds().width(), kStcsPicture}),
               self<SchoolViewControllerV2>(), &SchoolViewControllerV2::stcsImageViewTap, 0);
  showPicture(picture, it->second.front().picUrl, kStcs.placeholder,
              &SchoolViewControllerV2::cachedPicture);
  block->addSubview(picture);
}

void SchoolViewControllerV2::fjydLayout() {
  auto it = type2Colums_.find(typeFjyd);
  if (fjydView) fjydView->removeFromSuperview();
  fjydView.reset();
  if (it == type2Colums_.end() || it->second.empty()) return;
  sortByPublishTimeNewestFirst(it->second);
  auto block = placeBlock(fjydView, kFjydTop, kFjydHeight);
  titleBar(block, kFjyd, it->second);
  auto picture =
      tappable(std::make_shared<ui::ImageView>(
                   ui::Rect{0, kTitleHeight + 4, ui::Screen::bounds().width(), kFjydPicture}),
               self<SchoolViewControllerV2>(), &SchoolViewControllerV2::fjydImageViewTap, 0);
  showPicture(picture, it->second.front().picUrl, kFjyd.placeholder,
              &SchoolViewControllerV2::cachedPicture);
  block->addSubview(picture);
}

void SchoolViewControllerV2::zthdLayout() {
  auto it = type2Colums_.find(typeZthd);
  if (zthdView) zthdView->removeFromSuperview();
  zthdView.reset();
  if (it == type2Colums_.end() || it->second.empty()) return;
  auto& list = it->second;
  sortByOrderNum(list);
  const double width = ui::Screen::bounds().width();
  auto block = placeBlock(zthdView, kZthdTop, kZthdHeight);
  block->setUserInteractionEnabled(true);
  auto bar = titleBar(block, kZthd, list);
  auto more = MoreButton::make(ui::Rect{width - kMoreWidth, 0, kMoreWidth, kTitleHeight}, false);
  more->addTarget<SchoolViewControllerV2>(
      self<SchoolViewControllerV2>(), ui::ControlEvent::TouchUpInside,
      [](SchoolViewControllerV2& p, ui::Control& c) { p.jchdBtnClick(c.self<ui::View>()); });
  bar->addSubview(more);

  auto page = self<SchoolViewControllerV2>();
  const double top = kTitleHeight + 4;
  const double right = width - 196;
  struct Picture {
    std::shared_ptr<ui::View>& field;
    ui::Rect frame;
    const char* fallback;
    size_t item, part;
  };
  Picture pictures[] = {{zthd1, {0, top, 122, 158}, "img_djch_01", 0, 0},
                        {zthd2, {right, top, 196, 78}, "img_djch_02", 1, 1},
                        {zthd3, {right, top + 80, 196, 78}, "img_djch_03.jpg", 2, 1}};
  int tag = 1;
  for (auto& p : pictures) {
    auto view = tappable(std::make_shared<ui::ImageView>(p.frame), page,
                         &SchoolViewControllerV2::zthdImgClick, tag++);
    view->setImageNamed(p.fallback);
    // A missing item or part keeps the default picture.
    if (p.item < list.size()) {
      if (auto address = appPicAddress(list[p.item].appPic, p.part)) {
        showPicture(view, address, "", &SchoolViewControllerV2::cachedPicture);
      }
    }
    block->addSubview(view);
    p.field = view;
  }
}

void SchoolViewControllerV2::jyztcLayout() {
  auto block = placeBlock(jyztcView, kJyztcTop, kJyztcHeight);
  auto picture = tappable(
      std::make_shared<ui::ImageView>(ui::Rect{0, 0, ui::Screen::bounds().width(), kJyztcHeight}),
      self<SchoolViewControllerV2>(), &SchoolViewControllerV2::jyztcViewTap, 0);
  picture->setImageNamed("img_jyztc");
  block->addSubview(picture);
}

// --- taps ------------------------------------------------------------------------------------

bool SchoolViewControllerV2::blockLoginCheck() {
  if (user_ && user_->isAutoLogin()) return true;
  pushLogin();
  return false;
}

void SchoolViewControllerV2::jrgzImgViewTap(ui::GestureRecognizer& tap) {
  if (!blockLoginCheck()) return;
  std::weak_ptr<SchoolViewControllerV2> weak = self<SchoolViewControllerV2>();
  PopUtils::sharePopUtils().addPopAnimation1(tap.view(), [weak](const auto&, bool) {
    auto page = weak.lock();
    if (!page) return;
    if (auto nav = page->navigationController()) {
      nav->push(std::make_shared<HotPostViewController>(), true);
    }
  });
}

void SchoolViewControllerV2::tbyxImageViewTap(ui::GestureRecognizer& tap) {
  auto view = tap.view();
  if (!view) return;
  openBlockItem(typeTbyx, static_cast<size_t>(std::max(0, view->tag())), kTbyx.caption, view);
}

void SchoolViewControllerV2::stcsImageViewTap(ui::GestureRecognizer& tap) {
  openBlockItem(typeStcs, 0, kStcs.caption, tap.view());
}

void SchoolViewControllerV2::fjydImageViewTap(ui::GestureRecognizer& tap) {
  openBlockItem(typeFjyd, 0, kFjyd.caption, tap.view());
}

void SchoolViewControllerV2::openBlockItem(const std::string& type, size_t index,
                                           const char* caption,
                                           const std::shared_ptr<ui::View>& view) {
  if (!blockLoginCheck()) return;
  std::optional<ColumnItem> item;
  if (auto it = type2Colums_.find(type); it != type2Colums_.end()) {
    if (type == typeTbyx) sortByOrderNum(it->second);
    if (index < it->second.size()) item = it->second[index];
  }
  if (!item || !item->content) {
    PopUtils::sharePopUtils().addPopAnimation2(view, {});
    return;
  }
  const std::string moduleId = ModuleIds::blockModuleId(std::stoi(type));
  const bool logged = LoginedUser::isLogined();
  if (logged && (type != typeFjyd || !(user_ && user_->isOpenUser()))) {
    StatisticsTask::defaultStatTask()->pageviewStat(moduleId);
  }
  const std::string title = textOr(item->nickname, caption);
  if (type == typeTbyx) std::make_shared<ColumnTask>()->addClickedCount(item->columnId);
  std::optional<std::string> cpId;
  if (Validators::isNotEmpty(item->cpId)) cpId = item->cpId;
  columnClicked(title, *item->content, view, cpId);
}

void SchoolViewControllerV2::zthdImgClick(ui::GestureRecognizer& tap) {
  if (isLoading) return;
  isLoading = true;
  if (!blockLoginCheck()) {
    isLoading = false;
    return;
  }
  auto view = tap.view();
  PopUtils::sharePopUtils().addPopAnimation2(view, [](const auto&, bool) {});
  const int tag = view ? view->tag() : 0;
  auto it = type2Colums_.find(typeZthd);
  if (it == type2Colums_.end() || it->second.empty()) {
    isLoading = false;
    const auto ids = platform::Config::shared().value(kFeatureTopicIdsKey);
    if (!ids || !ids->is_array() || tag < 1 || static_cast<size_t>(tag) > ids->size()) return;
    const Json& id = (*ids)[static_cast<size_t>(tag - 1)];
    if (!id.is_string() || id.get<std::string>().empty()) return;
    const std::string link =
        platform::Config::shared().string(platform::Config::kPortal) +
        "/app/ztColumnList.htm?columnId=" + StringUtils::urlEncode(id.get<std::string>());
    return openPage(StringUtils::escapeAddress(link), kFeatureCaption, std::nullopt, std::nullopt);
  }
  const auto& list = it->second;
  const size_t index = static_cast<size_t>(std::max(0, tag - 1));
  if (tag < 1 || index >= list.size() || Validators::isEmpty(list[index].remark)) {
    isLoading = false;
    return;
  }
  openFeature(list[index]);
}

void SchoolViewControllerV2::openFeature(const ColumnItem& item) {
  std::string link = *item.remark;
  const std::string title = textOr(item.nickname, kFeatureCaption);
  std::optional<std::string> cpId;
  if (Validators::isNotEmpty(item.cpId)) cpId = item.cpId;
  if (!TavuAppUtils::hasHttpPrefix(link)) {
    isLoading = false;
    return;
  }
  if (link.find(kTopicListPage) != std::string::npos) {
    link = Activity1422ViewController::withColumnId(link, item.columnId);
  }
  // Tickets go only to trusted pages; the page's user may be older than the stored record.
  if (!LoginedUser::isLogined() || !user_ || !PortalTicket::isTrustedPage(link)) {
    isLoading = false;
    return openPage(StringUtils::escapeAddress(link), title, cpId, kIndexPage);
  }
  std::weak_ptr<SchoolViewControllerV2> weak = self<SchoolViewControllerV2>();
  PortalTicket::requestTicket(*user_, [weak, link, title, cpId](std::optional<std::string> t) {
    auto page = weak.lock();
    if (!page) return;
    page->isLoading = false;
    if (!t) return;
    page->openPage(PortalTicket::appendTicket(link, *t), title, cpId, kIndexPage);
  });
}

void SchoolViewControllerV2::jyztcViewTap(ui::GestureRecognizer&) {
  const bool logged = LoginedUser::isLogined();
  if (logged) {
    auto stored = LoginedUser::getLoginedUser();
    if (stored && stored->isOpenUser()) return Toast::makeText(kOpenUserText, ToastPositionMiddle);
  }
  if (isLoading) return;
  isLoading = true;
  // Each value encoded on its own; the server expects the trailing "&" and no signature.
  std::string path =
      std::string(kDirectUrlPath) + "?qmrCode=" +
      StringUtils::urlEncode(platform::Config::shared().string("provinceRegionCode")) + "&";
  if (logged) {
    path += "accountId=" + StringUtils::urlEncode(user_ ? user_->accountId.value_or("") : "") + "&";
  }
  std::weak_ptr<SchoolViewControllerV2> weak = self<SchoolViewControllerV2>();
  HttpRequest::sharedHttpRequest().post(
      path, std::nullopt, [weak](bool ok, std::optional<Json> reply) {
        auto page = weak.lock();
        if (!page) return;
        page->isLoading = false;
        std::optional<std::string> url;
        if (ServerReply::accepted(ok, reply)) url = StringUtils::memberText(*reply, "url");
        // Only an absolute web address opens: the reply decides nothing else.
        if (url && isAbsoluteWebAddress(*url)) {
          return TavuAppUtils::pushBrowserController(page->navigationController(), *url);
        }
        if (url) QL_LOGI("direct link is no web address");
        // A failed request has no reply text of the server's (the HTTP layer spoke already).
        if (!ok || !reply || !reply->is_object()) return;
        if (auto error = StringUtils::memberText(*reply, "error"); Validators::isNotEmpty(error)) {
          Toast::makeText(*error);
        }
      });
}

void SchoolViewControllerV2::jchdBtnClick(const std::shared_ptr<ui::View>& button) {
  std::weak_ptr<SchoolViewControllerV2> weak = self<SchoolViewControllerV2>();
  PopUtils::sharePopUtils().addPopAnimation1(button, [weak](const auto&, bool) {
    auto page = weak.lock();
    if (!page) return;
    if (auto nav = page->navigationController()) {
      nav->push(std::make_shared<Activity1422ViewController>(), true);
    }
  });
}

}  // namespace ql
