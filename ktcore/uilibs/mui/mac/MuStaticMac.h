// The Cocoa static text: the text in its type's style and the colour its state and
// style give it, in a plain text view for the selectable type and in a light view
// drawn by the shared text system for the others. Objective-C++ only.
#ifndef MUI_MAC_MUSTATICMAC_H
#define MUI_MAC_MUSTATICMAC_H

#ifdef __OBJC__
#include <map>
#include <memory>

#include "mui/MuStatic.h"
#include "plat/String.h"
#include "ui/StaticTextView.h"
#include "ui/TextView.h"

namespace ui {
class AttrString;
}

namespace mui {

class MuStaticMac : public MuStatic {
public:
  // The muStaticFactory hook.
  static MuStatic* factory(MuContainer* parent, const char* name, const char* label, int type);

  MuStaticMac(MuContainer* parent, const char* name, const char* label, int type);
  ~MuStaticMac() override;

  int getPreferredWidth(int height) override;
  int getPreferredHeight(int width) override;
  void styleChanged() override;
  void enabledStateChanged() override;
  void setLabel(const char* text, bool bold, bool truncate) override;
  // A truncating static cuts its text again for the new width.
  void setSize(const rfb::Point& size) override;

  // The view that shows the text: the text view's, or the light view.
  NSView* view() const;
  // The text as shown, cut when truncating, with its alignment and colour.
  NSAttributedString* shownText() const;

private:
  // The shown text in the effective style.
  void buildText(ui::AttrString& text) const;
  // Puts the shown text, cut to the width when truncating, into the text view.
  void showText();
  // Cuts text to the longest beginning that fits width with an ellipsis after it.
  void cutToFit(ui::AttrString& text, int width) const;

  static const int kNotFitted = -1;
  static const int kUnmeasured = -1;
  // Layout passes ask for a few widths' heights over and over.
  static const size_t kPreferredHeightsKept = 16;

  // Only the selectable type has a text view; the others have the light view.
  std::unique_ptr<ui::TextView> textView_;
  StaticTextViewOC* label_;
  plat::String shown_;
  // The width the shown text was cut for; kNotFitted when it is shown whole.
  int fittedWidth_;
  // The preferred sizes of the text shown, forgotten when it is shown again: neither
  // its colour nor the size the static is given changes them.
  int preferredWidth_;
  std::map<int, int> preferredHeights_;
};

}  // namespace mui
#endif

#endif
