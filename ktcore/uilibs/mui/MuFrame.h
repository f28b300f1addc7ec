// A container of one child placed inside a margin, with an optional box, separator lines
// or border, and a background in the style's colour.
#ifndef MUI_MUFRAME_H
#define MUI_MUFRAME_H

#include "mui/MuContainer.h"

namespace mui {

class MuFrame : public MuContainerSingle {
public:
  enum Type { Plain = 0, Titled = 1, Header = 2, Footer = 3, Bordered = 4 };

  typedef MuFrame* (*Factory)(MuContainer* parent, const char* name, const char* title, int type);

  // The title shows only on a Titled frame; it is not the element's label.
  static MuFrame* create(MuContainer* parent, const char* name, const char* title, int type);

  MuFrame(MuContainer* parent, const char* name, int type);

  // x at the left and right, y at the top and bottom; used from the next layout on.
  virtual void setMargins(rfb::Point margins) { margins_ = margins; }

  const char* typeName() override;
  plat::DString describe() override;

  int getType() const { return type_; }
  rfb::Point getMargins() const { return margins_; }

private:
  int type_;
  rfb::Point margins_;
};

extern MuFrame::Factory muFrameFactory;

}  // namespace mui

#endif
