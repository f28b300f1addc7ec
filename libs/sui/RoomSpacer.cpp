/*
 * Adds a spacer that starts at 0 by 0 and caches no height: each query asks the stand again, so a
 * new width is followed.
 */
#include "sui/RoomSpacer.h"

#include "mui/MuContainer.h"

namespace sui {

RoomSpacer* RoomSpacer::create(mui::MuContainer* parent, mui::MuElement* stand) {
  RoomSpacer* spacer = new RoomSpacer(parent, stand);
  parent->addChild(spacer);
  return spacer;
}

RoomSpacer::RoomSpacer(mui::MuContainer* parent, mui::MuElement* stand)
    : mui::MuSpacer(parent, 0, 0), stand_(stand) {}

int RoomSpacer::getPreferredHeight(int width) {
  return width > 0 ? stand_->getPreferredHeight(width) : 0;
}

}  // namespace sui
