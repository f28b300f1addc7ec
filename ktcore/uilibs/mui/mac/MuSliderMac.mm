#include "mui/mac/MuSliderMac.h"

#import <AppKit/AppKit.h>

#include "mui/mac/MuCommonMac.h"

namespace mui {

// Across the slider's axis; 0 along it lets the layout decide.
static const int kThickness = 28;

MuSlider* MuSliderMac::factory(MuContainer* parent, const char* name, int style) {
  return new MuSliderMac(parent, name, style);
}

MuSliderMac::MuSliderMac(MuContainer* parent, const char* name, int style)
    : MuSlider(parent, name, style),
      slider_([[NSSlider alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)]) {
  // GNUstep has no setVertical:; the slider is vertical when its frame is taller than wide.
  target_.reset(new ui::ActionCxx(this, slider_));
  [slider_ setAllowsTickMarkValuesOnly:YES];
  setPeer(new MuCommonMac(this, slider_, rfb::Point(), rfb::Point()));
}

MuSliderMac::~MuSliderMac() {
  target_.reset();
  [slider_ release];
}

void MuSliderMac::setValue(int value) { [slider_ setIntValue:value]; }

int MuSliderMac::getValue() { return [slider_ intValue]; }

void MuSliderMac::setRange(int minimum, int maximum) {
  [slider_ setMinValue:minimum];
  [slider_ setMaxValue:maximum];
  [slider_ setNumberOfTickMarks:maximum - minimum + 1];
}

int MuSliderMac::getMinimum() { return int([slider_ minValue]); }

int MuSliderMac::getMaximum() { return int([slider_ maxValue]); }

int MuSliderMac::getPreferredWidth(int) { return isVertical() ? kThickness : 0; }

int MuSliderMac::getPreferredHeight(int) { return isVertical() ? 0 : kThickness; }

void MuSliderMac::action(id) { notifyObservers(this, ValueChanged); }

}  // namespace mui
