#import "ui/mac/StartUpWorkarounds.h"

#import <AppKit/AppKit.h>
#import <GNUstepGUI/GSDisplayServer.h>

namespace ui {

// The shell decodes its own images, and GNUstep's are TIFF, which the bitmap
// representation reads itself. ImageMagick's catch-all representation adds
// some 230 file types, each tried in every library directory whenever an
// image name is looked up for the first time (about 20 ms a name), and listing
// them loads all of ImageMagick's coders (some 11 MB).
void dropImageMagickRep() {
  Class magick = NSClassFromString(@"GSImageMagickImageRep");
  if (magick) [NSImageRep unregisterImageRepClass:magick];
}

// GNUstep's X back end reads its mouse settings at the first button press,
// subscribing to their changes on the distributed notification centre: that
// starts and waits for its daemon with a nested run loop, which queues the
// release before the press it is handling. A table then tracks a press whose
// release has gone by, and waits for another one with the row highlighted and
// its action not sent. Read now, the settings stay as they are at start-up.
void readMouseSettings() {
  id server = GSCurrentServer();
  SEL read = @selector(mouseOptionsChanged:);
  if ([server respondsToSelector:read]) [server performSelector:read withObject:nil];
}

}  // namespace ui
