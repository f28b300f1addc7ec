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

  ui::TextView* textView() const { return textView_.get(); }

private:
  // The shown text in the effective style.
  void buildText(ui::AttrString& text) const;

  std::unique_ptr<ui::TextView> textView_;
  plat::String shown_;
};

}  // namespace mui
#endif

#endif
