#pragma once
// The visible tree as indented text (class, frame, texts, colours, picture names, states; the
// navigation bar's title and items; HUDs; alerts and sheets shown over a window). Hidden and fully
// transparent views are left out; secure text is masked. Stable, so tests compare it and the demo
// prints it. `render` paints background colours and image views' pictures into a picture.
#include <memory>
#include <string>

#include "platform/ui/Image.h"

namespace ql::ui {

class View;
class ViewController;
class Window;

std::string describe(const std::shared_ptr<View>& view);
std::string describe(const std::shared_ptr<ViewController>& screen);
std::string describe(const std::shared_ptr<Window>& window);

ImagePtr render(const std::shared_ptr<View>& view, double scale = 1);

}  // namespace ql::ui
