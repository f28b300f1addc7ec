// The GUI harness: private display and home, the application object, capture and PNG files.
#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "testing/gui/GuiCapture.h"
#include "testing/gui/TestWindow.h"

// Red in the lower left quadrant (AppKit's y grows upwards), white elsewhere.
@interface KtQuadrantView : NSView
@end

@implementation KtQuadrantView
- (void)drawRect:(NSRect)dirty {
  (void)dirty;
  NSRect b = [self bounds];
  [[NSColor whiteColor] set];
  NSRectFill(b);
  [[NSColor redColor] set];
  NSRectFill(NSMakeRect(0, 0, b.size.width / 2, b.size.height / 2));
}
@end

namespace {

bool startsWith(const char* text, const char* prefix) {
  return text && prefix && strncmp(text, prefix, strlen(prefix)) == 0;
}

NSWindow* makeWindow(NSRect frame) {
  NSRect bounds = NSMakeRect(0, 0, frame.size.width, frame.size.height);
  return kttest::makeWindow(frame, [[[KtQuadrantView alloc] initWithFrame:bounds] autorelease]);
}

void expectColour(const kttest::Image& image, int x, int y, int r, int g, int b) {
  const unsigned char* p = image.at(x, y);
  EXPECT_EQ(r, p[0]) << "red at " << x << "," << y;
  EXPECT_EQ(g, p[1]) << "green at " << x << "," << y;
  EXPECT_EQ(b, p[2]) << "blue at " << x << "," << y;
}

bool isPng(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char signature[8] = {};
  size_t n = fread(signature, 1, sizeof signature, f);
  fclose(f);
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return n == sizeof signature && memcmp(signature, kPng, sizeof kPng) == 0;
}

}  // namespace

TEST(GuiHarness, RunsOnAPrivateDisplayWithAScratchHomeAndTheApplicationObject) {
  const char* scratch = getenv("KT_SCRATCH");
  ASSERT_NE(nullptr, scratch) << "run through scripts/run-isolated.sh";
  EXPECT_TRUE(startsWith(getenv("HOME"), scratch));
  // GNUstep takes the home from the account database: its user directories
  // (defaults, services) are below the scratch home only by its configuration.
  NSArray* library = NSSearchPathForDirectoriesInDomains(NSLibraryDirectory, NSUserDomainMask, YES);
  ASSERT_GT([library count], 0u);
  EXPECT_TRUE(startsWith([[library objectAtIndex:0] fileSystemRepresentation], scratch));
  // GNUstep's port names and daemons live there: shared, this test would talk to
  // a daemon that another test's run stops.
  EXPECT_TRUE(startsWith([NSTemporaryDirectory() fileSystemRepresentation], scratch));
  ASSERT_NE(nullptr, getenv("DISPLAY"));
  EXPECT_NE(nil, NSApp);
  EXPECT_GT([[NSScreen screens] count], 0u);
}

TEST(GuiHarness, CapturesAWindowTopRowFirstAndWritesPng) {
  NSWindow* window = makeWindow(NSMakeRect(100, 100, 80, 60));
  kttest::Image image = kttest::captureWindow(window);
  ASSERT_EQ(80, image.width);
  ASSERT_EQ(60, image.height);
  expectColour(image, 5, 59, 255, 0, 0);       // lower left
  expectColour(image, 5, 0, 255, 255, 255);    // upper left
  expectColour(image, 79, 59, 255, 255, 255);  // lower right

  std::string path = kttest::screenshotPath("harness-window");
  remove(path.c_str());
  EXPECT_TRUE(kttest::saveWindowPng(window, path));
  EXPECT_TRUE(isPng(path));
  kttest::closeWindow(window);
}

TEST(GuiHarness, CapturesTheDisplayWithAWindowOnIt) {
  NSWindow* window = makeWindow(NSMakeRect(0, 0, 80, 60));
  [window orderFront:nil];
  // The X server shows the window once it has been mapped and drawn, later under
  // load: look again until the red quadrant is there.
  ASSERT_TRUE(kttest::waitUntilShown(window));
  kttest::Image screen;
  EXPECT_TRUE(kttest::runUntil([&] {
    screen = kttest::captureDisplay();
    return !screen.empty() && screen.at(5, screen.height - 1)[0] == 255;
  }));
  ASSERT_FALSE(screen.empty());
  NSRect frame = [[NSScreen mainScreen] frame];
  EXPECT_EQ((int)frame.size.width, screen.width);
  EXPECT_EQ((int)frame.size.height, screen.height);
  // The window sits at the bottom left of the screen; its red quadrant is on the bottom row.
  expectColour(screen, 5, screen.height - 1, 255, 0, 0);

  std::string path = kttest::screenshotPath("harness-display");
  EXPECT_TRUE(kttest::saveDisplayPng(path));
  EXPECT_TRUE(isPng(path));
  kttest::closeWindow(window);
}

TEST(GuiHarness, WritingToAMissingDirectoryFails) {
  kttest::Image image;
  image.width = image.height = 1;
  image.rgba.assign(4, 0);
  EXPECT_FALSE(kttest::writePng(image, "/nonexistent-dir/x.png"));
  EXPECT_FALSE(kttest::writePng(kttest::Image(), kttest::screenshotPath("empty")));
}
