#pragma once
// The views of the ways screen: a scroll area below the bars with the four cards of the ways to
// subscribe (business hall, client, SMS, teacher), each an icon, a blue title and grey detail
// lines, and the buttons wired to the screen.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace ql {

class OpenWayViewController;

class OpenWayViewControllerLayout {
 public:
  // Builds the scroll container with the four cards and wires the buttons to `controller`.
  ui::View::Ptr setOpenWayView(const std::shared_ptr<OpenWayViewController>& controller);

  std::shared_ptr<ui::ScrollView> containerView;
  ui::View::Ptr hallsOrderView;  // way 1
  std::shared_ptr<ui::Button> jihuoBtn;
  ui::View::Ptr firstWayView;  // way 2
  std::shared_ptr<ui::ImageView> firstImg;
  std::shared_ptr<ui::Label> firstTitle;
  std::shared_ptr<ui::Button> clientOpenBtn;
  ui::View::Ptr secondWayView;  // way 3
  std::shared_ptr<ui::ImageView> secondImg;
  std::shared_ptr<ui::Label> secondTitle;
  std::vector<std::shared_ptr<ui::Label>> secondDetail;  // one label per line
  std::shared_ptr<ui::Button> searchSchoolBtn, searchServiceBtn;
  ui::View::Ptr thirdWayView;  // way 4
  std::shared_ptr<ui::ImageView> thirdImg;
  std::shared_ptr<ui::Label> thirdTitle;
  std::vector<std::shared_ptr<ui::Label>> thirdDetail;

  static constexpr double kContentHeight = 567;
  static constexpr double kMargin = 8;
  static constexpr double kCardHeights[4] = {140, 104, 151, 132};

  // The card look: white, radius 4, border "#e2e1e8" of 0.8.
  static void setOpenWayView(const std::vector<ui::View::Ptr>& cards);
  static void setTitleText(ui::Label& label);
  static void setDetailText(ui::Label& label);

 private:
  struct Card {
    ui::View::Ptr view;
    std::shared_ptr<ui::ImageView> icon;
    std::shared_ptr<ui::Label> title;
    std::vector<std::shared_ptr<ui::Label>> details;
    double bottom = 0;  // below the last label
  };
  Card card(int index, double top, const std::string& icon, const std::string& title,
            const std::vector<std::string>& details);
};

}  // namespace ql
