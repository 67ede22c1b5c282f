/*
 * Lays out the exam-season page's four tiles and turns each tap into a browser push. Tiles sit at
 * fixed origins and take their picture code from the configured area of their tag. A tap starts
 * the shared pop animation, and only its finished callback builds the tile's address and pushes
 * the browser. The callback holds the page weakly and reads only the copied tag, so a closed page
 * or an interrupted pop opens nothing.
 */
#include "portal/ZkjViewController.h"

#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace ql {
namespace {

// The configured area of a tile: {"areaCode", "pictureCode", "portal"}; none for a tag without.
std::optional<Json> areaOf(int tag) {
  auto areas = platform::Config::shared().value("examSeasonAreas");
  // A missing or non-object "examSeasonAreas" entry gives no area for any tag.
  if (!areas || !areas->is_object()) return std::nullopt;
  // Areas are keyed by the tag's decimal text, e.g. tag 5 looks up "5".
  auto it = areas->find(std::to_string(tag));
  if (it == areas->end() || !it->is_object()) return std::nullopt;
  return *it;
}

}  // namespace

std::string ZkjViewController::addressOf(int tag) {
  auto area = areaOf(tag);
  if (!area) return {};
  const auto& config = platform::Config::shared();
  // An area without "areaCode" still yields the host and path, ending in "areacode=".
  std::string url = config.string("examResultHost") + kResultPath +
                    StringUtils::memberText(*area, "areaCode").value_or("");
  // The lower tiles' areas answer through the operator's portal and name the resource.
  if (area->value("portal", false)) {
    url += "&portaltype=1&resourceid=" + config.string("examSeasonResourceId");
  }
  return url;
}

void ZkjViewController::viewDidLoad() {
  extendedLayout = false;  // the tiles start under the navigation bar
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white());
  setTitle("中考季");
  setupViews();
}

void ZkjViewController::setupViews() {
  // Three 8-wide gaps share the screen with two columns: at 375 wide, w is (375 - 24) / 2 = 175.5
  // and the right column starts at w + 16 = 191.5.
  const double w = (ui::Screen::bounds().width() - 24) / 2;
  // Rows start at y 8 and 96: an 80-high tile plus an 8 gap.
  const std::map<int, ui::Point> origins = {
      {2, {8, 8}}, {3, {w + 16, 8}}, {5, {8, 96}}, {6, {w + 16, 96}}};
  for (const auto& [tag, origin] : origins) {
    auto tile = std::make_shared<ui::View>(ui::Rect{origin.x, origin.y, w, 80});
    tile->setTag(tag);
    tile->setUserInteractionEnabled(true);
    auto area = areaOf(tag);
    // A tag without an area gets an empty code, so the image name becomes "img_zkj_.png".
    const std::string code =
        area ? StringUtils::memberText(*area, "pictureCode").value_or("") : std::string();
    addImageView(tile, "img_zkj_" + code + ".png", w);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->setDelegate(self<ZkjViewController>());
    tap->addTarget<ZkjViewController>(
        self<ZkjViewController>(),
        [](ZkjViewController& s, ui::GestureRecognizer& g) { s.viewClick(g); });
    tile->addGestureRecognizer(tap);
    view()->addSubview(tile);
    tiles[tag] = tile;
  }
}

void ZkjViewController::addImageView(const ui::View::Ptr& view, const std::string& imageName,
                                     double width) {
  auto image = std::make_shared<ui::ImageView>(ui::Rect{0, 0, width, 80});
  image->setImageNamed(imageName);
  view->addSubview(image);
}

void ZkjViewController::viewClick(ui::GestureRecognizer& recognizer) {
  auto tile = recognizer.view();
  if (!tile) return;
  // Held weakly so a pending animation does not keep the page alive after it is closed.
  std::weak_ptr<ZkjViewController> weak = self<ZkjViewController>();
  // The tag is copied now because the callback runs later and needs only this number.
  const int tag = tile->tag();
  PopUtils::sharePopUtils().addPopAnimation2(
      tile, [weak, tag](const ui::SpringAnimation&, bool finished) {
        auto s = weak.lock();
        // A pop that is stopped before its end reports finished as false and opens nothing.
        if (!s || !finished) return;
        TavuAppUtils::pushBrowserController(s->navigationController(),
                                            StringUtils::escapeAddress(addressOf(tag)),
                                            std::string(kBrowserTitle));
      });
}

}  // namespace ql
