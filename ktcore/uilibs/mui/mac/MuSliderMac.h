// The Cocoa slider: an NSSlider whose knob stops on one tick mark per value.
// Objective-C++ only.
#ifndef MUI_MAC_MUSLIDERMAC_H
#define MUI_MAC_MUSLIDERMAC_H

#ifdef __OBJC__
#include <memory>

#include "mui/MuSlider.h"
#include "ui/ActionCxx.h"

@class NSSlider;

namespace mui {

class MuSliderMac : public MuSlider, public ui::ActionCallback {
public:
  // The muSliderFactory hook.
  static MuSlider* factory(MuContainer* parent, const char* name, int style);

  MuSliderMac(MuContainer* parent, const char* name, int style);
  ~MuSliderMac() override;

  void setValue(int value) override;
  int getValue() override;
  void setRange(int minimum, int maximum) override;
  int getMinimum() override;
  int getMaximum() override;
  int getPreferredWidth(int height) override;
  int getPreferredHeight(int width) override;
  void action(id sender) override;

  NSSlider* slider() const { return slider_; }

private:
  NSSlider* slider_;
  std::unique_ptr<ui::ActionCxx> target_;
};

}  // namespace mui
#endif

#endif
