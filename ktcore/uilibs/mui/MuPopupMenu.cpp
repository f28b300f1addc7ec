/*
 * Makes menus through a factory pointer, which must be set first, and places a menu against the
 * bottom edge of an element.
 */
#include "mui/MuPopupMenu.h"

#include "mui/MuElement.h"
#include "mui/MuFactory.h"

namespace mui {

MuPopupMenu::Factory muPopupMenuFactory = nullptr;

MuPopupMenu* MuPopupMenu::create(const char* name, ui::Menu::ActionCallback* callback) {
  checkHook(muPopupMenuFactory != nullptr, "muPopupMenuFactory", __FILE__, __LINE__);
  return muPopupMenuFactory(name, callback);
}

void MuPopupMenu::popUpUnder(MuElement* element, int align, int menuWidth) {
  rfb::Point p = element->getAbsolutePosition();
  rfb::Point s = element->getSize();
  // For an element at x 100 and 80 wide with a menu 60 wide, align 0, 1 and 2 give x 100, 110 and
  // 120.
  popUpAt(rfb::Point(p.x + ((s.x - menuWidth) * align) / 2, p.y + s.y));
}

}  // namespace mui
