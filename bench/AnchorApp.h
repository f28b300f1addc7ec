// What the start-up benchmark's anchors, plain AppKit programs, do as the
// application does before and after they make their window: ImageMagick's image
// representation left out, and SIGTERM taken as a request to terminate.
#ifndef BENCH_ANCHORAPP_H
#define BENCH_ANCHORAPP_H

namespace anchor {

// Before the application object: it looks up images as it is made.
void dropImageMagickRep();
// After the application object, whose back end installs its own handler (which
// asks to terminate at once, ignored until the loop runs: a signal at the window,
// before the loop, would be lost). The loop then terminates the application.
void terminateOnSigterm();

}  // namespace anchor

#endif
