#include "album/ClassAlbumRootController.h"

namespace ql {

void ClassAlbumRootController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(className);
}

}  // namespace ql
