// Work-arounds for GNUstep that the application object applies as it is made.
#ifndef UI_MAC_STARTUPWORKAROUNDS_H
#define UI_MAC_STARTUPWORKAROUNDS_H

namespace ui {

// Drops ImageMagick's catch-all image representation; called before the
// application object looks up its first image.
void dropImageMagickRep();
// Reads the X back end's mouse settings now rather than at the first button
// press; called once the back end is set up.
void readMouseSettings();

}  // namespace ui

#endif
