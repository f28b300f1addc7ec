/*
 * Keeps the preferred size, the assigned geometry and the shown flag in its own fields. Reading
 * the size or position calls MuDialog::settleLayout() first, while the setters only store.
 */
#include "mui/MuSpacer.h"

#include "mui/MuContainer.h"
#include "mui/MuDialog.h"

namespace mui {

MuSpacer* MuSpacer::create(MuContainer* parent, int width, int height) {
  MuSpacer* spacer = new MuSpacer(parent, width, height);
  // The parent is used unchecked, so it must not be null.
  parent->addChild(spacer);
  return spacer;
}

MuSpacer::MuSpacer(MuContainer* parent, int width, int height)
    : MuElement(parent, nullptr, nullptr),
      preferredWidth_(width),
      preferredHeight_(height),
      shown_(true) {}

void MuSpacer::setShown(bool shown) { shown_ = shown; }
bool MuSpacer::isShown() { return shown_; }
void MuSpacer::setSize(const rfb::Point& size) { size_ = size; }
rfb::Point MuSpacer::getSize() {
  MuDialog::settleLayout(this);
  return shown_ ? size_ : rfb::Point();
}
void MuSpacer::setPosition(const rfb::Point& pos) { position_ = pos; }
rfb::Point MuSpacer::getPosition() {
  MuDialog::settleLayout(this);
  return position_;
}
// The preferred sizes ignore both the other dimension and the shown flag, so a hidden spacer still
// reports them.
int MuSpacer::getPreferredWidth(int) { return preferredWidth_; }
int MuSpacer::getPreferredHeight(int) { return preferredHeight_; }
const char* MuSpacer::typeName() { return "spacer"; }

plat::DString MuSpacer::describe() {
  rfb::Point pos = getPosition(), size = getSize();
  return plat::DString("%d,%d %dx%d", pos.x, pos.y, size.x, size.y);
}

}  // namespace mui
