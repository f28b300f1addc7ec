// A slider: a whole-number value between a minimum and a maximum set by dragging a knob.
#ifndef MUI_MUSLIDER_H
#define MUI_MUSLIDER_H

#include "mui/MuElement.h"

namespace mui {

class MuSlider : public MuElement {
public:
  enum Style : unsigned { Vertical = 0x1 };

  typedef MuSlider* (*Factory)(MuContainer* parent, const char* name, int style);

  static MuSlider* create(MuContainer* parent, const char* name, int style);

  MuSlider(MuContainer* parent, const char* name, int style);

  // Sends no event.
  virtual void setValue(int value) = 0;
  virtual int getValue() = 0;
  virtual void setRange(int minimum, int maximum) = 0;
  virtual int getMinimum() = 0;
  virtual int getMaximum() = 0;

  const char* typeName() override;
  plat::DString describe() override;
  bool doAction(const char* action, const char* arg) override;

  bool isVertical() const { return (style_ & Vertical) != 0; }

private:
  unsigned style_;
};

extern MuSlider::Factory muSliderFactory;

}  // namespace mui

#endif
