#include "testing/gui/GuiCapture.h"

#import <AppKit/AppKit.h>
#import <GNUstepGUI/GSDisplayServer.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <platform/ScopedPool.h>
#include <platform/XPing.h>

#include "testing/xwindow/OpenDisplay.h"

namespace kttest {

namespace {

constexpr int kChannels = 4;

}  // namespace

std::string screenshotPath(const std::string& name) { return xwindow::screenshotPath(name); }

Image captureDisplay() {
  Display* display = xwindow::openDisplay();
  Image image = xwindow::readScreen(display);
  if (display) XCloseDisplay(display);
  return image;
}

bool saveDisplayPng(const std::string& path) { return writePng(captureDisplay(), path); }

namespace {

// Dispatches the events that come until stop(event) holds (null: none came within
// the step) and done() holds, or the deadline passes.
bool dispatchUntil(const std::function<bool()>& done, const std::function<bool(NSEvent*)>& stop,
                   double seconds) {
  const double kStepSeconds = 0.01;
  ScopedPool pool;
  NSDate* limit = [NSDate dateWithTimeIntervalSinceNow:seconds];
  for (;;) {
    if (done()) return true;
    if ([limit timeIntervalSinceNow] <= 0) return false;
    NSEvent* event = [NSApp nextEventMatchingMask:NSAnyEventMask
                                        untilDate:[NSDate dateWithTimeIntervalSinceNow:kStepSeconds]
                                           inMode:NSDefaultRunLoopMode
                                          dequeue:YES];
    if (event) [NSApp sendEvent:event];
    if (event && stop(event)) return true;
  }
}

}  // namespace

bool runUntil(const std::function<bool()>& done, double seconds) {
  return dispatchUntil(
      done, [](NSEvent*) { return false; }, seconds);
}

bool runUntilDispatched(const std::function<bool(NSEvent*)>& seen, double seconds) {
  return dispatchUntil([] { return false; }, seen, seconds);
}

void dispatchPendingEvents() { dispatchPendingEvents(nullptr); }

void dispatchPendingEvents(const std::function<void(NSEvent*)>& seen) {
  ScopedPool pool;
  while (NSEvent* event = [NSApp nextEventMatchingMask:NSAnyEventMask
                                             untilDate:[NSDate distantPast]
                                                inMode:NSDefaultRunLoopMode
                                               dequeue:YES]) {
    if (seen) seen(event);
    [NSApp sendEvent:event];
  }
}

namespace {

const double kMsPerSecond = 1000.0;

Display* ownDisplay() {
  static Display* display = xwindow::openDisplay();
  return display;
}

// The X window of an application window (GNUstep's device of its window number).
Window xWindowOf(NSWindow* window) {
  return Window(uintptr_t([GSCurrentServer() windowDevice:[window windowNumber]]));
}

bool viewable(Window window) {
  XWindowAttributes attributes;
  return window && XGetWindowAttributes(ownDisplay(), window, &attributes) &&
         attributes.map_state == IsViewable;
}

}  // namespace

namespace {

// What pingAnswered's wait dispatches through: the ping takes a plain function.
const std::function<void(NSEvent*)>* pingSeen = nullptr;
void dispatchForPing() { dispatchPendingEvents(pingSeen ? *pingSeen : nullptr); }

}  // namespace

bool pingAnswered(NSWindow* window, double deadlineSeconds,
                  const std::function<void(NSEvent*)>& seen) {
  Window target = window ? xWindowOf(window) : 0;
  NSArray* windows = [NSApp windows];
  for (NSUInteger i = 0; !target && i < [windows count]; i++) {
    NSWindow* w = [windows objectAtIndex:i];
    if ([w isVisible] && viewable(xWindowOf(w))) target = xWindowOf(w);
  }
  if (!ownDisplay() || !target) return false;
  platform::XPing ping(ownDisplay());
  ping.send(target);
  pingSeen = &seen;
  bool answered = ping.answered((long long)(deadlineSeconds * kMsPerSecond), &dispatchForPing);
  pingSeen = nullptr;
  dispatchPendingEvents(seen);
  return answered;
}

bool waitUntilShown(NSWindow* window, double seconds) {
  NSDate* limit = [NSDate dateWithTimeIntervalSinceNow:seconds];
  if (!ownDisplay() || !runUntil([&] { return viewable(xWindowOf(window)); }, seconds))
    return false;
  return pingAnswered(window, [limit timeIntervalSinceNow]);
}

Image captureView(NSView* view) {
  Image image;
  if (!view || ![view window]) return image;
  ScopedPool pool;
  [view display];
  NSRect bounds = [view bounds];
  [view lockFocus];
  NSBitmapImageRep* rep = [[[NSBitmapImageRep alloc] initWithFocusedViewRect:bounds] autorelease];
  [view unlockFocus];
  if (!rep || [rep bitsPerSample] != 8 || [rep isPlanar]) return image;
  const int width = (int)[rep pixelsWide], height = (int)[rep pixelsHigh];
  const int samples = (int)[rep samplesPerPixel];
  const int stride = (int)[rep bytesPerRow];
  const bool alpha = [rep hasAlpha];
  const bool alphaFirst = ([rep bitmapFormat] & NSAlphaFirstBitmapFormat) != 0;
  const bool premultiplied = alpha && !([rep bitmapFormat] & NSAlphaNonpremultipliedBitmapFormat);
  const unsigned char* data = [rep bitmapData];
  if (!data || samples < 3) return image;
  image.width = width;
  image.height = height;
  image.rgba.resize(size_t(width) * height * kChannels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned char* in = data + size_t(y) * stride + size_t(x) * samples;
      const unsigned char* colour = alpha && alphaFirst ? in + 1 : in;
      unsigned char a = !alpha ? 255 : alphaFirst ? in[0] : in[3];
      unsigned char* out = &image.rgba[(size_t(y) * width + x) * kChannels];
      for (int c = 0; c < 3; ++c)
        out[c] = premultiplied && a ? (unsigned char)(colour[c] * 255 / a) : colour[c];
      out[3] = a;
    }
  }
  return image;
}

Image captureWindow(NSWindow* window) { return captureView([window contentView]); }

bool saveWindowPng(NSWindow* window, const std::string& path) {
  return writePng(captureWindow(window), path);
}

}  // namespace kttest
