/*
 * Builds a partner product's introduction screen from a static product table and the
 * "partnerIntro" configuration, then asks the server for the product's click count. viewDidLoad
 * first calls getAppInfo, which finds the table row by appId and fills title1 and detail from the
 * configuration and title2 and the picture names from the row. The layout then reads those fields,
 * so an unknown id gives empty texts and an empty strip. getClickNum runs only after the layout
 * exists, because its reply writes into label3.
 */
#include "web/ThirdPartIntroView.h"

#include "foundation/ButtonStyleUtil.h"
#include "foundation/HttpRequest.h"
#include "foundation/SecurityUtils.h"
#include "foundation/ServerReply.h"
#include "foundation/StatisticsTask.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/ui/Color.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

// Picture i sits at x = 10 + i * 130 with width 127, leaving a 3-point gap, so the second picture
// lands at x = 140.
constexpr double kIconSize = 60, kStripTop = 95, kStripHeight = 220, kPictureWidth = 127;
constexpr double kPictureHeight = 200, kPictureStep = 130;

std::vector<std::string> numbered(const std::string& id, int from, int to, const char* ext) {
  std::vector<std::string> names;
  for (int i = from; i <= to; ++i) names.push_back("intro_" + id + "_" + std::to_string(i) + ext);
  return names;
}

std::shared_ptr<ui::Label> label(const ui::Rect& frame, const std::string& text, double size,
                                 const char* color) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setText(text);
  l->font = ui::Font::system(size);
  l->textColor = ui::Color::hex(color);
  return l;
}

}  // namespace

const std::vector<ThirdPartIntroView::Product>& ThirdPartIntroView::productTable() {
  // A function-local static built on first call; product() returns pointers into it, which stay
  // valid for the rest of the program.
  static const std::vector<Product> table = {
      {"106000",
       "适合1-12年级",
       {"intro_106000_1.jpg", "intro_106000_2.jpg", "intro_106000_3.jpg", "intro_106000_4",
        "intro_106000_5.jpg"},
       TryKind::TicketPage},
      {"106009", "适合小学、初中、高中", numbered("106009", 1, 4, ".jpg"), TryKind::ProductJump},
      {"106008", "适合初中、高中", numbered("106008", 1, 2, ".jpg"), TryKind::ProductJump},
      {"106001", "适合婴幼儿、学前、小学、初中、高中", numbered("106001", 3, 6, ".jpg"),
       TryKind::None},
      {"106002", "适合小学、初中、高中学生及其家长", numbered("106002", 1, 4, ".jpg"),
       TryKind::None},
      {"106003", "适合中学", numbered("106003", 1, 4, ".jpg"), TryKind::TicketPage},
      {"104004", "适合幼儿、小学、初中、高中各年级的学生、教师及家长", numbered("104004", 1, 3, ""),
       TryKind::None},
  };
  return table;
}

// A linear search by appId in which the first match wins; nullptr means the id has no row.
const ThirdPartIntroView::Product* ThirdPartIntroView::product() const {
  for (const auto& p : productTable()) {
    if (p.appId == appId) return &p;
  }
  return nullptr;
}

std::string ThirdPartIntroView::introField(const char* key) const {
  // A missing or non-object configuration, no entry for this appId, a non-object entry or a
  // missing key each yield an empty string.
  const Json intro = platform::Config::shared().value("partnerIntro").value_or(Json::object());
  if (!intro.is_object() || !intro.contains(appId) || !intro[appId].is_object()) return "";
  return StringUtils::memberText(intro[appId], key).value_or("");
}

void ThirdPartIntroView::getAppInfo() {
  const Product* p = product();
  // title1 and detail come from configuration only for ids with a row, so an id with a
  // configuration entry but no row still shows empty texts.
  title1 = p ? introField("title") : "";
  detail = p ? introField("detail") : "";
  title2 = p ? p->title2 : "";
  introImgs = p ? p->introImgs : std::vector<std::string>{};
}

// Measures at the screen width less the 40 points of side margin the detail label uses, with the
// screen height as the limit.
double ThirdPartIntroView::calcLableHeight(const std::string& text, double fontSize) {
  const ui::Rect screen = ui::Screen::bounds();
  return StyleUtil::getTextSize(text, ui::Font::system(fontSize),
                                {screen.width() - 40, screen.height()})
      .height;
}

void ThirdPartIntroView::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The user is read once here, and it decides only whether the click count is requested.
  loginedUser_ = LoginedUser::getLoginedUser();
  setTitle(kTitle);
  view()->setBackgroundColor(ui::Color::white());
  getAppInfo();
  const double width = ui::Screen::bounds().width();

  iconView = std::make_shared<ui::ImageView>(ui::Rect{15, 15, kIconSize, kIconSize});
  iconView->setImageNamed(appId);
  title1Label = label({90, 15, width - 160, 20}, title1, 16, "#000000");
  title2Label = label({90, 38, width - 160, 18}, title2, 12, "#666666");
  label3 = label({90, 58, width - 160, 18}, kClickPrefix, 12, "#666666");
  auto badge = std::make_shared<ui::ImageView>(ui::Rect{width - 60, 15, 45, 20});
  badge->setImageNamed("school_bg_free");
  auto free = label({0, 0, 45, 20}, "免费", 12, "#ffffff");
  free->alignment = ui::TextAlignment::Center;
  badge->addSubview(free);
  for (const ui::View::Ptr& v :
       {ui::View::Ptr(iconView), ui::View::Ptr(title1Label), ui::View::Ptr(title2Label),
        ui::View::Ptr(label3), ui::View::Ptr(badge)}) {
    view()->addSubview(v);
  }

  auto panel = std::make_shared<ui::View>(ui::Rect{0, kStripTop, width, kStripHeight});
  panel->setBackgroundColor(ui::Color::hex("#e8e8e8"));
  imageStrip = std::make_shared<ui::ScrollView>(ui::Rect{0, 10, width, kPictureHeight});
  imageStrip->showsHorizontalScrollIndicator = false;
  for (size_t i = 0; i < introImgs.size(); ++i) {
    auto picture = std::make_shared<ui::ImageView>(
        ui::Rect{10 + static_cast<double>(i) * kPictureStep, 0, kPictureWidth, kPictureHeight});
    picture->setImageNamed(introImgs[i]);
    imageStrip->addSubview(picture);
  }
  // The content is 20 wider than the pictures' steps: five pictures give 20 + 5 * 130 = 670.
  imageStrip->setContentSize(
      {20 + static_cast<double>(introImgs.size()) * kPictureStep, kPictureHeight});
  panel->addSubview(imageStrip);
  view()->addSubview(panel);

  view()->addSubview(label({20, kDetailTop - 25, width - 40, 20}, "应用介绍", 15, "#000000"));
  const double h = calcLableHeight(detail, 13);
  detailLabel = label({20, kDetailTop, width - 40, h}, detail, 13, "#666666");
  detailLabel->numberOfLines = 0;
  view()->addSubview(detailLabel);

  // The try button sits 20 below the measured detail text, at y = 345 + h + 20.
  if (isApp106000() || isApp106003() || isApp106009() || isApp106008()) {
    tryButton = ui::Button::make({20, kDetailTop + h + 20, width - 40, 40});
    tryButton->setTitle("体验");
    ButtonStyleUtil::setStepBtnButtonStyle({tryButton});
    std::weak_ptr<ThirdPartIntroView> weak = self<ThirdPartIntroView>();
    tryButton->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control& sender) {
      if (auto page = weak.lock()) page->btnClick(&sender);
    });
    view()->addSubview(tryButton);
  }
  if (loginedUser_) getClickNum();
  StatisticsTask::defaultStatTask()->pageviewStat(appId);
}

void ThirdPartIntroView::getClickNum() {
  auto user = LoginedUser::getLoginedUser();
  if (!user) return;
  // The key is computed over accountId and moduleId and only then added as securyKey.
  Json params = {{"accountId", user->accountId.value_or("")}, {"moduleId", appId}};
  params["securyKey"] = SecurityUtils::createSecureKey(params).value_or("");
  std::weak_ptr<ThirdPartIntroView> weak = self<ThirdPartIntroView>();
  HttpRequest::sharedHttpRequest().post(
      kClickPath, params, [weak](bool ok, std::optional<Json> reply) {
        auto page = weak.lock();
        if (!page || !ServerReply::accepted(ok, reply)) return;
        const Json count = reply->value("moduleMiningNum", Json());
        if (!count.is_number_integer()) return;
        // The label shows the server's number plus one, so a reply of 41 shows 42; a refused or
        // non-integer reply leaves the bare prefix.
        page->label3->setText(std::string(kClickPrefix) +
                              std::to_string(count.get<long long>() + 1));
      });
}

}  // namespace ql
