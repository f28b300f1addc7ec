// The Cocoa link button: its label shown as a link in a plain text view. Objective-C++ only.
#ifndef MUI_MAC_MUBUTTONHYPERLINKMAC_H
#define MUI_MAC_MUBUTTONHYPERLINKMAC_H

#ifdef __OBJC__
#include <memory>

#include "mui/MuButton.h"
#include "ui/TextView.h"
#include "ui/TextViewDelegate.h"

namespace mui {

class MuButtonHyperlinkMac : public MuButton,
                             public ui::TextViewDelegate,
                             public ui::TextView::Callback {
public:
  MuButtonHyperlinkMac(MuContainer* parent, const char* name, const char* label, int style,
                       unsigned flags, int option);
  ~MuButtonHyperlinkMac() override;

  int getPreferredWidth(int height) override;
  int getPreferredHeight(int width) override;
  void setLabel(const char* label) override;
  void setImage(const char*, const rfb::Point&, int) override {}
  void setImageBuffer(const rfb::PixelBuffer*, bool, int) override {}
  void enabledStateChanged() override;

  void linkActivated(id link) override;
  bool keepSelection(NSTextView* view, NSArray* current, NSArray* proposed) override;
  bool acceptsFirstResponder(ui::TextView* view) override;
  bool canBecomeKeyView(ui::TextView* view) override;
  bool keyDown(ui::TextView* view, NSEvent* event) override;

  ui::TextView* textView() const { return text_.get(); }

private:
  // A disabled or locked link does nothing, whichever way it is reached.
  bool active() const { return !(getStateFlags() & (Disabled | Locked)); }
  void click();

  std::unique_ptr<ui::TextView> text_;
  std::unique_ptr<ui::TextViewDelegateCxx> delegate_;
};

}  // namespace mui
#endif

#endif
