/*
 * Lays out the four cards from top to bottom in a scroll view. Each card is built by one helper
 * from an index into the fixed card heights, an icon, a title and its detail lines. The helper
 * reports the bottom of the last label so a button can be placed under the text, and a running top
 * moves down by each card's height plus the margin. Once all four cards exist they get one shared
 * look, and the four buttons get targets that call the screen's click methods. The SMS number in
 * way 3 is read from the app config.
 */
#include "subscription/OpenWayViewControllerLayout.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "platform/config/Config.h"
#include "subscription/OpenWayViewController.h"

namespace ql {
namespace {

constexpr double kIconWidth = 80;
constexpr double kTitleTop = 12;
constexpr double kFirstDetailTop = 38;
constexpr double kLineStep = 19;
constexpr double kButtonLeft = 104;

ui::Color color(const char* hex) { return AppColor::sharedAppColor().colorWithString(hex); }

}  // namespace

// Every pointer in `cards` is dereferenced, so none may be null.
void OpenWayViewControllerLayout::setOpenWayView(const std::vector<ui::View::Ptr>& cards) {
  for (const auto& c : cards) {
    c->setBackgroundColor(ui::Color::white());
    c->layer().cornerRadius = 4;
    c->layer().borderColor = color("#e2e1e8");
    c->layer().borderWidth = 0.8;
  }
}

void OpenWayViewControllerLayout::setTitleText(ui::Label& label) {
  label.textColor = color("#03a9f5");
  label.alignment = ui::TextAlignment::Left;
  label.font = ui::Font::system(15);
}

void OpenWayViewControllerLayout::setDetailText(ui::Label& label) {
  label.textColor = color("#8e8e8e");
  label.alignment = ui::TextAlignment::Left;
  label.font = ui::Font::system(14);
}

// `index` picks the height from kCardHeights and must be 0 to 3. The icon is an 80-point square at
// the card's left. The title and the detail lines sit to its right, 10 short of the right edge.
// Detail lines start at 38, 57 and 76, each 18 high.
OpenWayViewControllerLayout::Card OpenWayViewControllerLayout::card(
    int index, double top, const std::string& icon, const std::string& title,
    const std::vector<std::string>& details) {
  // The width is read from containerView, so the container must exist before any card is built.
  const double width = containerView->width() - 2 * kMargin;
  Card c;
  c.view = std::make_shared<ui::View>(ui::Rect{kMargin, top, width, kCardHeights[index]});
  c.icon = std::make_shared<ui::ImageView>(ui::Rect{0, kTitleTop, kIconWidth, kIconWidth});
  c.icon->setImageNamed(icon);
  c.view->addSubview(c.icon);
  const double textWidth = width - kIconWidth - 10;
  c.title = std::make_shared<ui::Label>(ui::Rect{kIconWidth, kTitleTop, textWidth, 20});
  setTitleText(*c.title);
  c.title->setText(title);
  c.view->addSubview(c.title);
  // The bottom starts at the title's bottom, 32. A card without details, like way 2, still places
  // its button under the title. With two lines the bottom is 57 + 18 = 75, and with three it is 76
  // + 18 = 94.
  c.bottom = kTitleTop + 20;
  double y = kFirstDetailTop;
  for (const auto& line : details) {
    auto label = std::make_shared<ui::Label>(ui::Rect{kIconWidth, y, textWidth, 18});
    setDetailText(*label);
    label->setText(line);
    c.view->addSubview(label);
    c.details.push_back(label);
    c.bottom = y + 18;
    y += kLineStep;
  }
  containerView->addSubview(c.view);
  return c;
}

ui::View::Ptr OpenWayViewControllerLayout::setOpenWayView(
    const std::shared_ptr<OpenWayViewController>& controller) {
  const double W = ui::Screen::bounds().width(), H = ui::Screen::bounds().height() - 64;
  // Cards start at top 8, 156, 268 and 427. The last one ends at 427 + 132 = 559, and one more
  // margin gives 567, the content height.
  containerView = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, W, H});
  containerView->setContentSize({W, kContentHeight});
  const double cardWidth = W - 2 * kMargin;
  const std::string sms = platform::Config::shared().string("smsServiceNumber");

  double top = kMargin;
  // next(i) moves top past card i and one margin.
  auto next = [&top](int index) { top += kCardHeights[index] + kMargin; };
  Card hall = card(0, top, "icon_login_yyt", "方式一：远联营业厅办理",
                   {"开通后完成青萝学用户身份认", "证开通"});
  hallsOrderView = hall.view;
  // The button goes below the two detail lines: 75 + 12 = 87, and with its height of 35 it ends at
  // 122, inside the card's 140.
  jihuoBtn = ui::Button::make({kButtonLeft, hall.bottom + 12, cardWidth - kButtonLeft - 15, 35});
  jihuoBtn->setTitle("马上激活");
  // The style helpers take a list that ends in nullptr.
  ButtonStyleUtil::setButtonStyle4({jihuoBtn, nullptr});
  hallsOrderView->addSubview(jihuoBtn);
  next(0);

  Card client = card(1, top, "icon_login_khd", "方式二：客户端直接开通", {});
  firstWayView = client.view;
  firstImg = client.icon;
  firstTitle = client.title;
  clientOpenBtn =
      ui::Button::make({kButtonLeft, client.bottom + 15, cardWidth - kButtonLeft - 15, 35});
  clientOpenBtn->setTitle("马上开通");
  ButtonStyleUtil::setStepBtnButtonStyle({clientOpenBtn, nullptr});
  firstWayView->addSubview(clientOpenBtn);
  next(1);

  Card smsCard = card(2, top, "icon_login_sjdx", "方式三：手机短信开通",
                      {"编辑短信 “DG#学生姓名", "#套餐编号#学校编号” 到", sms + "开通"});
  secondWayView = smsCard.view;
  secondImg = smsCard.icon;
  secondTitle = smsCard.title;
  secondDetail = smsCard.details;
  // Three gaps of 30 (left, middle and right) are taken from the width, and the rest is split in
  // two. With W = 375 the card is 359 wide and each button is 134.5. The buttons sit at 151 - 29 -
  // 12 = 110, below the third detail line, which ends at 94.
  const double half = (cardWidth - 30 * 3) / 2, buttonTop = kCardHeights[2] - 29 - 12;
  searchSchoolBtn = ui::Button::make({30, buttonTop, half, 29});
  searchSchoolBtn->setTitle("学校班级查询");
  searchServiceBtn = ui::Button::make({30 + half + 30, buttonTop, half, 29});
  searchServiceBtn->setTitle("套餐资费查询");
  ButtonStyleUtil::setSearchSchoolBtnButtonStyle({searchSchoolBtn, searchServiceBtn, nullptr});
  secondWayView->addSubview(searchSchoolBtn);
  secondWayView->addSubview(searchServiceBtn);
  next(2);

  Card teacher = card(3, top, "icon_login_lsxz", "方式四：老师直接协助开通",
                      {"请联系您的孩子所在学校的", "班主任，由班主任协助开通"});
  thirdWayView = teacher.view;
  thirdImg = teacher.icon;
  thirdTitle = teacher.title;
  thirdDetail = teacher.details;
  // The shared card look is applied once all four cards exist.
  setOpenWayView({hallsOrderView, firstWayView, secondWayView, thirdWayView});

  using S = OpenWayViewController;
  // Each button calls the given member on the controller on TouchUpInside. The member pointer is
  // captured by value.
  auto wire = [&controller](const std::shared_ptr<ui::Button>& b, void (S::*action)()) {
    b->addTarget<S>(controller, ui::ControlEvent::TouchUpInside,
                    [action](S& s, ui::Control&) { (s.*action)(); });
  };
  wire(jihuoBtn, &S::jihuoBtnClick);
  wire(clientOpenBtn, &S::clientOpenBtnClick);
  wire(searchSchoolBtn, &S::searchSchoolBtnClick);
  wire(searchServiceBtn, &S::searchServiceBtnClick);
  return containerView;
}

}  // namespace ql
