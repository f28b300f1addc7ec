// The Cocoa static text: the text in a plain text view, in its type's style and the
// colour its state and style give it. Objective-C++ only.
#ifndef MUI_MAC_MUSTATICMAC_H
#define MUI_MAC_MUSTATICMAC_H

#ifdef __OBJC__
#include <memory>

#include "mui/MuStatic.h"
#include "plat/String.h"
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

  ui::TextView* textView() const { return textView_.get(); }

private:
  // The shown text in the effective style.
  void buildText(ui::AttrString& text) const;
  // Puts the shown text, cut to the width when truncating, into the text view.
  void showText();
  // Cuts text to the longest beginning that fits width with an ellipsis after it.
  void cutToFit(ui::AttrString& text, int width) const;

  static const int kNotFitted = -1;

  std::unique_ptr<ui::TextView> textView_;
  plat::String shown_;
  // The width the shown text was cut for; kNotFitted when it is shown whole.
  int fittedWidth_;
};

}  // namespace mui
#endif

#endif
