// Characters that a text's font lacks are drawn in an installed face that has them.
#ifndef UI_MAC_FALLBACKFONTS_H
#define UI_MAC_FALLBACKFONTS_H

namespace ui {

// Puts every installed face into GNUstep's preferred font names, after those the
// user may have set; called once the application object is made.
void addFallbackFonts();

}  // namespace ui

#endif
