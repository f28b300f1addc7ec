// A context or drop-down menu that pops up at a screen point, at the mouse or under an
// element; owned by its creator, not part of any element tree.
#ifndef MUI_MUPOPUPMENU_H
#define MUI_MUPOPUPMENU_H

#include "rfb/Rect.h"
#include "ui/Menu.h"

namespace mui {

class MuElement;

class MuPopupMenu {
public:
  enum Align { AlignLeft = 0, AlignCentre = 1, AlignRight = 2 };

  typedef MuPopupMenu* (*Factory)(const char* name, ui::Menu::ActionCallback* callback);

  // The caller owns the menu.
  static MuPopupMenu* create(const char* name, ui::Menu::ActionCallback* callback);

  MuPopupMenu() {}
  virtual ~MuPopupMenu() {}
  MuPopupMenu(const MuPopupMenu&) = delete;
  MuPopupMenu& operator=(const MuPopupMenu&) = delete;

  virtual ui::Menu& getMenu() = 0;
  virtual void popUpAtMouse() = 0;
  // point: screen coordinates from the top left of the main display, y downwards.
  virtual void popUpAt(const rfb::Point& point) = 0;
  virtual void popUpBelow(MuElement* element, int align) = 0;

  // Under element: its left edge, centred or its right edge, by align.
  void popUpUnder(MuElement* element, int align, int menuWidth);
};

extern MuPopupMenu::Factory muPopupMenuFactory;

}  // namespace mui

#endif
