// The root screen's views: the cover card with its picture and reflection, the labels and the
// camera icon over the day pager.
#include "album/ClassAlbumCollection.h"
#include "album/ClassAlbumRootController.h"
#include "foundation/Toast.h"
#include "platform/ui/Animation.h"

namespace ql {
namespace {

// Labels over the cover: clear, white, with a soft black shadow.
std::shared_ptr<ui::Label> coverLabel(ui::Rect frame, const std::string& text, double size) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setBackgroundColor(ui::Color::clear());
  l->textColor = ui::Color::white();
  l->font = ui::Font::named("Helvetica-Bold", size);
  l->text = text;
  l->shadowColor = ui::Color::black();
  l->shadowOffset = {0, 0};
  l->layer().shadow.color = ui::Color::black();
  l->layer().shadow.offset = {0, 0};
  l->layer().shadow.radius = 1;
  l->layer().shadow.opacity = 0.6;
  return l;
}

// A tap on the view runs `action` on the screen; the screen hears of every touch first.
void onTap(const ui::View::Ptr& view, const std::shared_ptr<ClassAlbumRootController>& screen,
           void (ClassAlbumRootController::*action)()) {
  view->setUserInteractionEnabled(true);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget<ClassAlbumRootController>(
      screen, [action](ClassAlbumRootController& s, ui::GestureRecognizer&) { (s.*action)(); });
  tap->setDelegate(screen);
  view->addGestureRecognizer(tap);
}

}  // namespace

void ClassAlbumRootController::buildViews() {
  const auto bounds = view()->bounds();
  const double W = bounds.width(), H = bounds.height();
  const double card = ClassAlbumCollection::kCardHeight;

  coverView = std::make_shared<ui::View>(bounds);
  coverView->setClipsToBounds(true);
  coverView->setCornerRadius(4);
  coverImage = std::make_shared<ui::ImageView>(ui::Rect{0, 0, W, H - card});
  coverImage->setContentMode(ui::ContentMode::AspectFill);
  coverImage->setClipsToBounds(true);
  coverImage->layer().gradient =
      ui::Gradient{{ui::Color::rgba(0, 0, 0, 0.4), ui::Color::clear()}, {0.5, 0}, {0.5, 1}};
  coverImage->layer().sublayers.push_back(
      {"line", {0, 0, W, 1}, ui::Color::rgba(1, 1, 1, 0.2), 1, 0, std::nullopt});
  reflectImage = std::make_shared<ui::ImageView>(ui::Rect{0, H - card, W, H / 2});
  reflectImage->setContentMode(ui::ContentMode::AspectFill);
  reflectImage->setTransform(ui::AffineTransform::scale(1, -1));
  reflectImage->layer().gradient =
      ui::Gradient{{ui::Color::black(), ui::Color::clear()}, {0.5, 0}, {0.5, 1}};
  coverView->addSubview(coverImage);
  coverView->addSubview(reflectImage);
  view()->addSubview(coverView);
  view()->addSubview(classAlbumCollection->view());

  auto me = self<ClassAlbumRootController>();
  backLabel = coverLabel({15, 16, 100, 20}, "返回", 18);
  onTap(backLabel, me, &ClassAlbumRootController::goback);
  view()->addSubview(backLabel);

  classNameLabel = coverLabel({15, backLabel->frame().maxY() + 8, 0, 0}, className, 15);
  classNameLabel->sizeToFit();
  view()->addSubview(classNameLabel);

  subTitleLabel = coverLabel({15, classNameLabel->frame().maxY() + 20, 290, 15}, subTitle, 13);
  subTitleLabel->lineBreakMode = ui::LineBreakMode::WordWrap;
  subTitleLabel->numberOfLines = 0;
  view()->addSubview(subTitleLabel);

  // The icon sits on the cover picture: drawn white whatever colour the resource has.
  auto camera = ui::Image::named("icon_top_camera");
  cameraIcon = std::make_shared<ui::ImageView>(camera ? camera->tinted(ui::Color::white()) : camera);
  cameraIcon->setFrame({W - 50, 12, 25, 25});
  cameraIcon->setTag(1);
  onTap(cameraIcon, me, &ClassAlbumRootController::openMenu);
  view()->addSubview(cameraIcon);
  PopUtils::sharePopUtils().addPopAnimation1(cameraIcon, [](const ui::SpringAnimation&, bool) {});
}

}  // namespace ql
