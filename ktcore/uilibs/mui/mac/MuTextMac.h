// The Cocoa rich text: rendered markup in the shell's text view, whose link clicks
// become link activations. Objective-C++ only.
#ifndef MUI_MAC_MUTEXTMAC_H
#define MUI_MAC_MUTEXTMAC_H

#ifdef __OBJC__
#include <memory>

#include "mui/MuText.h"
#include "ui/TextView.h"
#include "ui/TextViewDelegate.h"

namespace mui {

// Joins the toolkit's rich text to ui::TextView by being both its delegate and its callback: link
// clicks and selection changes arrive through the first interface, focus questions and key presses
// through the second. Markup goes in through setText, and a preferred width or height is asked for
// with the other dimension given.
class MuTextMac : public MuText, public ui::TextViewDelegate, public ui::TextView::Callback {
public:
  // The muTextFactory hook.
  static MuText* factory(MuContainer* parent, const char* name, const char* text,
                         plat::Markup::LinkCallback* linkCallback, bool selectable);

  MuTextMac(MuContainer* parent, const char* name, const char* text,
            plat::Markup::LinkCallback* linkCallback, bool selectable);
  ~MuTextMac() override;

  void setText(const char* markup) override;
  int getPreferredWidth(int height) override;
  int getPreferredHeight(int width) override;
  void styleChanged() override;

  void linkActivated(id link) override;
  bool keepSelection(NSTextView* view, NSArray* current, NSArray* proposed) override;
  bool acceptsFirstResponder(ui::TextView* view) override;
  bool canBecomeKeyView(ui::TextView* view) override;
  bool keyDown(ui::TextView* view, NSEvent* event) override;

  ui::TextView* textView() const { return textView_.get(); }

private:
  std::unique_ptr<ui::TextView> textView_;
  // Declared after textView_ so that it is destroyed before it: members go in reverse order, and
  // the view still exists while its delegate is taken down.
  std::unique_ptr<ui::TextViewDelegateCxx> delegate_;
};

}  // namespace mui
#endif

#endif
