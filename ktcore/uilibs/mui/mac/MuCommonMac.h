// The Cocoa platform peer: binds one toolkit element to one AppKit view. Objective-C++ only.
#ifndef MUI_MAC_MUCOMMONMAC_H
#define MUI_MAC_MUCOMMONMAC_H

#ifdef __OBJC__
#include "mui/MuCommon.h"
#include "ui/TextMetrics.h"

@class NSView;

namespace mui {

class MuElement;

// The element's box is the view's frame without the insets, which leave room for a
// focus ring or a bezel shadow outside the visible body.
class MuCommonMac : public MuCommon {
public:
  // The view stays the widget class's: it made it and releases it.
  MuCommonMac(MuElement* element, NSView* view, rfb::Point leadingInset, rfb::Point trailingInset);
  ~MuCommonMac() override;

  // The element's view; nil without a Cocoa peer, which assertPeer makes a failed check.
  static NSView* viewOf(MuElement* element, bool assertPeer);
  // The element in element's tree whose peer has this view, or null.
  static MuElement* findElementForView(MuElement* element, NSView* view);
  // Makes view, which shows element, its window's first responder when it takes the
  // focus. A tree still being built is laid out first: a text field sets its editor
  // up inside its frame as it stands, and the one-pixel frame of a view not yet
  // sized would give the editor a negative one.
  static void focusView(MuElement* element, NSView* view);

  void setVisible(bool visible) override;
  bool isVisible() override;
  void setEnabled(bool enabled) override;
  void setFocus() override;
  bool hasFocus() override;
  void setTooltip(const char* text) override;
  void setSize(const rfb::Point& size) override;
  rfb::Point getSize() override;
  int getPreferredWidth(int height) override;
  int getPreferredHeight(int width) override;
  void setPosition(const rfb::Point& pos) override;
  rfb::Point getPosition() override;
  void styleChanged() override;
  void scrollToVisible(const rfb::Rect& rect) override;
  void invalidate(const rfb::Rect& rect) override;

  MuElement* element() const { return element_; }
  NSView* view() const { return view_; }
  rfb::Point leadingInset() const { return leading_; }
  rfb::Point trailingInset() const { return trailing_; }
  void setInsets(rfb::Point leading, rfb::Point trailing);
  // The view's whole frame, insets included, set as setSize sets it.
  void setFrame(NSRect frame);
  // True while setSize resizes the view: a container whose setSize lays out afterwards
  // need not also lay out on the frame change this causes.
  bool isSizing() const { return sizing_; }
  // True when the view's frame has another size than when the peer was made or setSize
  // or this was last called: a frame change that only moved the view leaves its
  // children in place.
  bool takeFrameSizeChange();

private:
  MuElement* element_;
  NSView* view_;
  ui::TextMetrics metrics_;
  rfb::Point leading_;
  rfb::Point trailing_;
  bool sizing_;
  NSSize seenSize_;
};

}  // namespace mui
#endif

#endif
