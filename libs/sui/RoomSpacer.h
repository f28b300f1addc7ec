// A spacer in a column that keeps the room of another element: as tall as that
// element would be at the column's width, measured at each layout pass.
#ifndef SUI_ROOMSPACER_H
#define SUI_ROOMSPACER_H

#include "mui/MuSpacer.h"

namespace sui {

class RoomSpacer : public mui::MuSpacer {
public:
  // Made and added to parent (a vertical layout, the spacer at its natural size);
  // stand is not owned and must outlive the spacer's layouts.
  static RoomSpacer* create(mui::MuContainer* parent, mui::MuElement* stand);

  // Nothing at a width of 0, where the stand would not be laid out either.
  int getPreferredHeight(int width) override;

private:
  RoomSpacer(mui::MuContainer* parent, mui::MuElement* stand);

  mui::MuElement* stand_;
};

}  // namespace sui

#endif
