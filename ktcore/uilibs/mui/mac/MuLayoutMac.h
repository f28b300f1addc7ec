// The Cocoa box layout: a flipped view that holds the children's views. Objective-C++ only.
#ifndef MUI_MAC_MULAYOUTMAC_H
#define MUI_MAC_MULAYOUTMAC_H

#ifdef __OBJC__
#include <memory>

#include "mui/MuLayout.h"
#include "ui/MouseHandlerMac.h"
#include "ui/ViewNotify.h"

@class NSViewWithHandlerOC;

namespace mui {

class MuLayoutMac : public MuLayout, public ui::ViewNotify {
public:
  // The muLayoutFactory hook.
  static MuLayout* factory(MuContainer* parent, const char* name, int orientation);

  MuLayoutMac(MuContainer* parent, const char* name, int orientation);
  ~MuLayoutMac() override;

  void addChild(MuElement* child) override;
  void removeChild(MuElement* child) override;
  void layout() override;
  void relayout() override;
  void viewFrameChanged(NSView* view) override;

  NSView* view() const;

private:
  NSViewWithHandlerOC* view_;
  std::unique_ptr<ui::ViewNotifyCxx> frameObserver_;
  std::unique_ptr<ui::MouseHandlerMac> mouseHandler_;
};

}  // namespace mui
#endif

#endif
