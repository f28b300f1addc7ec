/*
 * Creates the panel through a factory hook and supplies its portable part: animation reports go on
 * to the owner's callback, while background, observer and relayout calls go to the frame that the
 * subclass provides.
 */
#include "mui/MuAutoHider.h"

#include "mui/MuElement.h"
#include "mui/MuFactory.h"

namespace mui {

MuAutoHider::Factory muAutoHiderFactory = nullptr;

MuAutoHider* MuAutoHider::create(const char* name, const rfb::Point* size, int orientation,
                                 int inset, ui::AutoHider::Callback* callback) {
  checkHook(muAutoHiderFactory != nullptr, "muAutoHiderFactory", __FILE__, __LINE__);
  return muAutoHiderFactory(name, size, orientation, inset, callback);
}

// getAnimator returns null until the subclass has called setAnimator.
MuAutoHider::MuAutoHider(ui::AutoHider::Callback* callback)
    : animator_(nullptr), callback_(callback) {}

void MuAutoHider::autoHiderChanged(bool animating, bool shown, ui::AutoHider* hider) {
  if (callback_) callback_->autoHiderChanged(animating, shown, hider);
}

void MuAutoHider::setBackground(const char* colourName) { getFrame()->setBackground(colourName); }

void MuAutoHider::addObserver(MuObserver* observer, bool add) {
  getFrame()->addObserver(observer, add);
}

void MuAutoHider::relayout() { getFrame()->relayout(); }

// Ignored unless a subclass overrides it.
void MuAutoHider::setButton(int, MuElement*) {}

}  // namespace mui
