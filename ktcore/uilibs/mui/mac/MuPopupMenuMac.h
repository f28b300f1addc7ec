// The Cocoa popup menu over the shell's menu, registered by name while it lives.
// Objective-C++ only.
#ifndef MUI_MAC_MUPOPUPMENUMAC_H
#define MUI_MAC_MUPOPUPMENUMAC_H

#ifdef __OBJC__
#import <Foundation/NSGeometry.h>

#include "mui/MuPopupMenu.h"
#include "plat/String.h"
#include "ui/MenuMac.h"

namespace mui {

class MuPopupMenuMac : public MuPopupMenu {
public:
  // The muPopupMenuFactory hook.
  static MuPopupMenu* factory(const char* name, ui::Menu::ActionCallback* callback);

  // name may be null.
  MuPopupMenuMac(const char* name, ui::Menu::ActionCallback* callback);
  ~MuPopupMenuMac() override;

  ui::Menu& getMenu() override;
  void popUpAtMouse() override;
  void popUpAt(const rfb::Point& point) override;
  void popUpBelow(MuElement* element, int align) override;

  // The live menu registered under name, or null.
  static ui::Menu* findMenu(const char* name);
  // A toolkit screen point (y down from the main display's top) in AppKit's bottom-up
  // screen coordinates.
  static NSPoint cocoaScreenPoint(const rfb::Point& point, double displayHeight);

  ui::MenuMac& menuMac() { return menu_; }

private:
  ui::MenuMac menu_;
  plat::String name_;
};

}  // namespace mui
#endif

#endif
