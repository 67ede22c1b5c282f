/*
 * Builds the side deck with a fixed width, no shadow and gestures off, and flips its left panel
 * between open and closed.
 */
#include "shell/DeckContainer.h"

namespace ql {

std::shared_ptr<DeckContainer> DeckContainer::make(const ui::ViewController::Ptr& center) {
  auto deck = std::make_shared<DeckContainer>();
  deck->sideWidth = kSideWidth;
  deck->shadow = false;
  deck->gesturesEnabled = false;
  deck->setCenter(center);
  return deck;
}

void DeckContainer::toggleLeftView() {
  if (isOpen()) {
    close(true);
  } else {
    open(true);
  }
}

}  // namespace ql
