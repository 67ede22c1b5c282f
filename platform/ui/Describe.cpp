/*
 * Turns a view tree into indented text or into a picture. Both first run pending passes, then
 * layout and display, so the output reflects the current state. A view that is hidden or has alpha
 * below 0.01 is left out with its whole subtree. The window form appends every visible alert and
 * sheet after the tree. Rendering fills each background colour that has no pattern image and draws
 * image views' pictures.
 */
#include "platform/ui/Describe.h"

#include "platform/ui/Alert.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ql::ui {

namespace {

void describeTree(const View& v, int depth, std::string& out) {
  if (v.isHidden() || v.alpha() < 0.01) return;
  std::vector<std::string> props;
  v.describeProperties(props);
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += v.className() + " " + toString(v.frame());
  for (const auto& p : props) out += " " + p;
  out += "\n";
  if (!v.describesSubviews()) return;
  // Children are indented two more spaces; a view whose describesSubviews is false ends its branch
  // here.
  for (const auto& s : v.subviews()) describeTree(*s, depth + 1, out);
}

void prepare(const std::shared_ptr<View>& view) {
  View::runPendingPasses();
  if (view) {
    view->layoutIfNeeded();
    view->displayIfNeeded();
  }
}

void renderTree(const View& v, Point origin, ImageContext& ctx) {
  if (v.isHidden() || v.alpha() < 0.01) return;
  Rect r{origin.x, origin.y, v.width(), v.height()};
  if (auto bg = v.backgroundColor(); bg && bg->patternImage.empty())
    ctx.fill(r, bg->withAlpha(bg->a * v.alpha()));
  if (auto* iv = dynamic_cast<const ImageView*>(&v))
    if (auto img = iv->image(); img && img->hasPixels())
      ctx.draw(*img->fixedOrientation(), r, BlendMode::Normal, v.alpha());
  // Children shift by the bounds origin, so a bounds y of 30 puts a child at frame y 50 at y 20.
  Point inner{origin.x - v.bounds().x(), origin.y - v.bounds().y()};
  for (const auto& s : v.subviews())
    renderTree(*s, {inner.x + s->frame().x(), inner.y + s->frame().y()}, ctx);
}

}  // namespace

std::string describe(const std::shared_ptr<View>& view) {
  if (!view) return {};
  prepare(view);
  std::string out;
  describeTree(*view, 0, out);
  return out;
}

std::string describe(const std::shared_ptr<ViewController>& screen) {
  if (!screen) return {};
  std::string out = "Screen " + screen->screenName();
  if (!screen->title().empty()) out += " \"" + screen->title() + "\"";
  out += "\n";
  return out + describe(screen->view());
}

std::string describe(const std::shared_ptr<Window>& window) {
  if (!window) return {};
  std::string out = describe(std::static_pointer_cast<View>(window));
  // Lists alerts shown anywhere, not just over this window.
  for (const auto& a : AlertView::visibleAlerts()) {
    out += "Alert \"" + a->title + "\" \"" + a->message + "\" [";
    for (size_t i = 0; i < a->buttons().size(); ++i) out += (i ? "|" : "") + a->buttons()[i];
    out += "]\n";
  }
  for (const auto& s : ActionSheet::visibleSheets()) out += s->describe() + "\n";
  return out;
}

ImagePtr render(const std::shared_ptr<View>& view, double scale) {
  if (!view) return nullptr;
  prepare(view);
  ImageContext ctx(view->frame().size, scale, false);
  renderTree(*view, {0, 0}, ctx);
  return ctx.image();
}

}  // namespace ql::ui
