// The Cocoa auto-hider: a bordered frame sliding over a window's content view.
// Objective-C++ only.
#ifndef MUI_MAC_MUAUTOHIDERMAC_H
#define MUI_MAC_MUAUTOHIDERMAC_H

#ifdef __OBJC__
#include <memory>

#include "mui/MuAutoHider.h"
#include "mui/Mui.h"
#include "ui/NSViewAutoHider.h"

namespace mui {

class MuFrameMac;

class MuAutoHiderMac : public MuAutoHider {
public:
  // The muAutoHiderFactory hook.
  static MuAutoHider* factory(const char* name, const rfb::Point* size, int orientation, int inset,
                              ui::AutoHider::Callback* callback);

  MuAutoHiderMac(const char* name, const rfb::Point* size, int orientation, int inset,
                 ui::AutoHider::Callback* callback);
  ~MuAutoHiderMac() override;

  MuElement* getFrame() override;
  void attachToWindow(NativeWindow window) override;
  void setMargins(rfb::Point margins) override;
  void setButton(int which, MuElement* button) override;

  // Return presses the default button once the panel is in a window.
  void updateDefaultButton();

  ui::NSViewAutoHider& hider() { return *hider_; }

private:
  std::unique_ptr<MuFrameMac> frame_;
  std::unique_ptr<ui::NSViewAutoHider> hider_;
  MuElement* default_;
  MuElement* cancel_;
  std::unique_ptr<Mui::Registration> registration_;
};

}  // namespace mui
#endif

#endif
