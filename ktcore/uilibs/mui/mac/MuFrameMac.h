// The Cocoa frame: a flipped background view that draws the decoration and holds the
// child's view, inside an NSBox for a titled frame. Objective-C++ only.
#ifndef MUI_MAC_MUFRAMEMAC_H
#define MUI_MAC_MUFRAMEMAC_H

#ifdef __OBJC__
#include <memory>

#include "mui/MuFrame.h"
#include "mui/mac/NSViewWithHandlerOC.h"
#include "ui/MouseHandlerMac.h"
#include "ui/ViewNotify.h"

@class NSBox;

namespace mui {

class MuFrameMac : public MuFrame, public ui::ViewNotify {
public:
  // The muFrameFactory hook.
  static MuFrame* factory(MuContainer* parent, const char* name, const char* title, int type);

  MuFrameMac(MuContainer* parent, const char* name, const char* title, int type);
  ~MuFrameMac() override;

  int getPreferredWidth(int height) override;
  int getPreferredHeight(int width) override;
  void styleChanged() override;
  void addChild(MuElement* child) override;
  void removeChild(MuElement* child) override;
  rfb::Point getChildOffset() override;
  void layout() override;
  void viewFrameChanged(NSView* view) override;

  NSBox* box() const { return box_; }
  NSView* backgroundView() const;

private:
  rfb::Point measureDecoration();

  NSBox* box_;
  NSViewWithHandlerOC* background_;
  // What the box takes around the background view; 0 x 0 without a box.
  rfb::Point decoration_;
  std::unique_ptr<ui::ViewNotifyCxx> frameObserver_;
  std::unique_ptr<ui::MouseHandlerMac> mouseHandler_;
};

}  // namespace mui

// The frame's background: fills the style's background colour and strokes the frame's
// lines; mouse input goes to the frame's handler. cxx is null once the element is gone.
@interface BackgroundFrameOC : NSViewWithHandlerOC {
@public
  mui::MuFrameMac* cxx;
}
@end
#endif

#endif
