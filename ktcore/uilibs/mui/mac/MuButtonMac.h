// The Cocoa push and image button over an NSButton subclass. Objective-C++ only.
#ifndef MUI_MAC_MUBUTTONMAC_H
#define MUI_MAC_MUBUTTONMAC_H

#ifdef __OBJC__
#import <AppKit/NSButton.h>

#include <memory>

#include "mui/MuButton.h"
#include "mui/mac/StateImage.h"
#include "ui/ActionCxx.h"

@class ButtonOC;
@class NSImage;

namespace mui {

class MuButtonMac : public MuButton, public ui::ActionCallback {
public:
  // The muButtonFactory hook: a link button for style Hyperlink, else this class.
  static MuButton* factory(MuContainer* parent, const char* name, const char* label, int style,
                           unsigned flags, int option);

  MuButtonMac(MuContainer* parent, const char* name, const char* label, int style, unsigned flags,
              int option);
  ~MuButtonMac() override;

  void setSize(const rfb::Point& size) override;
  int getPreferredWidth(int height) override;
  int getPreferredHeight(int width) override;
  void styleChanged() override;
  // The title carries its own colour: it is dimmed here, as the cell would a
  // plain one.
  void enabledStateChanged() override;
  void setLabel(const char* label) override;
  void setImage(const char* imageName, const rfb::Point& size, int state) override;
  void setImageBuffer(const rfb::PixelBuffer* pixels, bool takeOwnership, int state) override;
  void setImageInsets(const rfb::Point& topLeft, const rfb::Point& bottomRight) override;
  void action(id sender) override;

  // Called by the view when the mouse enters or leaves an image button.
  void mouseInside(bool inside);
  bool acceptsFocus();
  // The lower-case mnemonic character of the label, 0 without one.
  unsigned mnemonic();
  ButtonOC* view() const { return view_; }
  NSImage* image(int state) const { return images_[state]; }

private:
  void updateImages();
  void setShownImage(int state, NSImage* image);
  void applyImagePosition();
  void showImages();
  bool framed() const;
  // Preferred size of a Custom button: its title within the insets, at least its image.
  rfb::Point customSize();

  ButtonOC* view_;
  std::unique_ptr<ui::ActionCxx> target_;
  NSImage* images_[StateCount];
  StateImage records_[StateCount];
  bool mouseInside_;
};

}  // namespace mui

// The AppKit button of a MuButtonMac; cxx is null once the element is gone.
@interface ButtonOC : NSButton {
@public
  mui::MuButtonMac* cxx;
  NSTrackingRectTag trackingTag;
}
// Tracks the mouse over the bounds from now on (GNUstep has tracking rectangles only).
- (void)trackMouse;
@end
#endif

#endif
