#include "mui/mac/MuPopupMenuMac.h"

#import <AppKit/AppKit.h>

#include <map>

#include "ui/screens.h"

namespace mui {

namespace {

typedef std::map<plat::String, ui::Menu*, plat::StrLess> Registry;

// Filled on first use on the main thread; emptied at exit.
Registry& registry() {
  static Registry menus;
  return menus;
}

}  // namespace

MuPopupMenu* MuPopupMenuMac::factory(const char* name, ui::Menu::ActionCallback* callback) {
  return new MuPopupMenuMac(name, callback);
}

MuPopupMenuMac::MuPopupMenuMac(const char* name, ui::Menu::ActionCallback* callback)
    : menu_(callback, 0, nil), name_(name) {
  registry()[name_] = &menu_;
}

MuPopupMenuMac::~MuPopupMenuMac() {
  // A later menu of the same name took the entry over; either one leaving removes it.
  registry().erase(name_);
}

ui::Menu* MuPopupMenuMac::findMenu(const char* name) {
  Registry& menus = registry();
  Registry::iterator i = menus.find(name);
  return i == menus.end() ? nullptr : i->second;
}

NSPoint MuPopupMenuMac::cocoaScreenPoint(const rfb::Point& point, double displayHeight) {
  return NSMakePoint(point.x, displayHeight - point.y);
}

ui::Menu& MuPopupMenuMac::getMenu() { return menu_; }

void MuPopupMenuMac::popUpAtMouse() { menu_.popUpAtMouse(); }

void MuPopupMenuMac::popUpAt(const rfb::Point& point) {
  NSPoint p = cocoaScreenPoint(point, ui::mainDisplayBounds().size.height);
  menu_.popUpAt(int(p.x), int(p.y));
}

void MuPopupMenuMac::popUpBelow(MuElement* element, int align) {
  popUpUnder(element, align, menu_.width());
}

}  // namespace mui
