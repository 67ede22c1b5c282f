/*
 * Records the last picker that appeared and lets a picker answer its delegate exactly once, by
 * delivering pictures or by cancelling. top() reports that picker only while it has not answered.
 */
#include "platform/ui/PhotoPicker.h"

#include <algorithm>

namespace ql::ui {

namespace {
std::weak_ptr<MultiPhotoPickerController>& lastShown() {
  // A weak pointer keeps no picker alive; each appearance replaces it.
  static std::weak_ptr<MultiPhotoPickerController> p;
  return p;
}
}  // namespace

void MultiPhotoPickerController::viewDidAppear(bool) {
  lastShown() = self<MultiPhotoPickerController>();
}

std::shared_ptr<MultiPhotoPickerController> MultiPhotoPickerController::top() {
  auto p = lastShown().lock();
  return p && !p->answered_ ? p : nullptr;
}

bool MultiPhotoPickerController::deliver(std::vector<ImagePtr> pictures) {
  if (answered_) return false;
  answered_ = true;
  // Nulls are dropped, then the list is cut to the maximum, e.g. max 2 with 5 pictures keeps the
  // first 2; a negative maximum counts as 0.
  pictures.erase(std::remove(pictures.begin(), pictures.end(), nullptr), pictures.end());
  size_t max = static_cast<size_t>(std::max(0, maximumCount));
  if (pictures.size() > max) pictures.resize(max);
  // Keeps the picker alive while the delegate runs, since the delegate may dismiss it.
  auto keep = self<MultiPhotoPickerController>();
  if (auto d = delegate_.lock()) d->multiPhotoPickerDidFinish(*this, pictures);
  return true;
}

bool MultiPhotoPickerController::cancel() {
  if (answered_) return false;
  answered_ = true;
  auto keep = self<MultiPhotoPickerController>();
  if (auto d = delegate_.lock()) d->multiPhotoPickerDidCancel(*this);
  return true;
}

}  // namespace ql::ui
