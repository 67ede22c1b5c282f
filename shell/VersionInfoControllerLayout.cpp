/*
 * Builds the version page's views into the controller's root view: a 15-point heading with the app
 * version, a one-point divider at y 39, and two gray notes. Each note is given its measured
 * wrapped height, so the second can be placed below the first.
 */
#include "shell/VersionInfoControllerLayout.h"

#include "foundation/AppColor.h"
#include "foundation/BaseTask.h"
#include "foundation/StyleUtil.h"
#include "platform/ui/TextMeasurer.h"
#include "shell/VersionInfoController.h"

namespace ql {

float VersionInfoControllerLayout::getTextHeight(const std::string& text) {
  const double W = ui::Screen::bounds().width();
  return static_cast<float>(
      ui::TextMeasurer::measure(text, ui::Font::system(14), {W - 24, 200}).height);
}

void VersionInfoControllerLayout::m_InitView(
    const std::shared_ptr<VersionInfoController>& controller) {
  auto& colors = AppColor::sharedAppColor();
  const double W = ui::Screen::bounds().width();
  auto root = controller->view();
  heading = std::make_shared<ui::Label>(ui::Rect{12, 15, W, 15});
  heading->setText("青萝学iOS版V" + BaseTask::appVersion() + " 主要更新");
  heading->font = ui::Font::system(15);
  heading->textColor = colors.colorWithString("#000000");
  root->addSubview(heading);
  auto line = std::make_shared<ui::View>(ui::Rect{0, 39, W, 1});
  line->setBackgroundColor(colors.colorWithString("#ededf3"));
  root->addSubview(line);

  auto item = [&](const std::string& text, double top) {
    auto label = std::make_shared<ui::Label>(ui::Rect{12, top, W - 24, 0});
    label->setText(text);
    label->numberOfLines = 0;
    label->font = ui::Font::system(14);
    label->textColor = colors.colorWithString("#797979");
    StyleUtil::setViewHeight(label, getTextHeight(text));
    root->addSubview(label);
    return label;
  };
  item1 = item("1.学习页面改版，应用分类更明确", 50);
  // The second note starts 10 points under the first one's bottom: if the first measures 17 high
  // it spans 50 to 67, and the second starts at 77.
  item2 = item("2.修复已知bug并优化体验", 60 + item1->frame().height());
}

}  // namespace ql
