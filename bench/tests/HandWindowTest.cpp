// The like-for-like anchor of the start-up benchmark shows what the application
// shows: both windows are the same size and every part of one has its match in
// the other within a few pixels (the same controls in the same places, texts
// included). Both are started as the benchmark starts them, and looked at once
// they have answered pings sent after their window was mapped: by then their
// loop has drawn what start-up asked for.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/TempDir.h"
#include "testing/platform/ChildProcess.h"
#include "testing/platform/PrivateGnustep.h"
#include "testing/xwindow/WindowDrawn.h"
#include "testing/xwindow/XWindowWatch.h"

namespace {

const char kTitle[] = "Wyx Ruzudevuvad Uzederu";
const int kMapTimeoutMs = 60000;
const int kPingTimeoutMs = 10000;
const int kEndTimeoutMs = 5000;
const int kMinWindowSize = 300;
// A pixel that differs from the window's background by more than this in its
// three channels together is ink.
const int kInkThreshold = 60;
// How far a part may lie from its match.
const int kRadius = 3;
// Tiles compared: one with at least kMinInk ink pixels needs kMatched of them
// matched in the other window.
const int kTile = 24;
const int kMinInk = 12;
const double kMatched = 0.9;

struct Shot {
  xwindow::Pixels pixels;
  std::string failure;
};

// Starts the program with GNUstep's directories below dir, waits until it has
// drawn its window, and reads it.
Shot shoot(const char* program, const std::string& dir, const char* png) {
  Shot shot;
  xwindow::XWindowWatch watch(nullptr);
  if (!watch.ok()) {
    const char* display = getenv("DISPLAY");
    shot.failure = std::string("cannot open the X display ") + (display ? display : "(unset)");
    return shot;
  }
  kttest::PrivateGnustep gnustep(dir);
  if (!gnustep.ok()) {
    shot.failure = "cannot make GNUstep's directories below " + dir + ": " + strerror(errno);
    return shot;
  }
  kttest::ChildSpec spec;
  spec.program = program;
  kttest::Env env = gnustep.env();
  env.emplace_back("LANG", "C");
  spec.env = kttest::currentEnvironment(env);
  kttest::ChildProcess child(spec);
  xwindow::MappedWindow w;
  if (!watch.waitForMap(kMapTimeoutMs, kMinWindowSize, w, kTitle)) {
    shot.failure = std::string(program) + " showed no window\n" + child.err();
  } else {
    xwindow::Drawn drawn = xwindow::waitUntilDrawn(watch, w, kPingTimeoutMs);
    shot.pixels = drawn.pixels;
    if (!drawn.failure.empty()) shot.failure = std::string(program) + ": " + drawn.failure;
    std::string path = xwindow::screenshotPath(png);
    if (!xwindow::writePng(shot.pixels, path)) shot.failure = "could not write " + path;
  }
  if (!child.end(kEndTimeoutMs)) shot.failure += std::string(program) + " did not end on SIGTERM";
  std::string left;
  if (!gnustep.endDaemons(&left)) shot.failure += left;
  return shot;
}

// Ink: what differs from the most common colour, the window's background.
std::vector<bool> ink(const xwindow::Pixels& p) {
  std::vector<unsigned> counts(1 << 15);
  auto key = [&](int x, int y) {
    const unsigned char* c = p.at(x, y);
    return (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | c[2] >> 3;
  };
  for (int y = 0; y < p.height; y++)
    for (int x = 0; x < p.width; x++) counts[key(x, y)]++;
  int background = 0;
  for (int k = 0; k < int(counts.size()); k++)
    if (counts[k] > counts[background]) background = k;
  int br = (background >> 10) << 3, bg = ((background >> 5) & 31) << 3, bb = (background & 31) << 3;
  std::vector<bool> out(size_t(p.width) * p.height);
  for (int y = 0; y < p.height; y++)
    for (int x = 0; x < p.width; x++) {
      const unsigned char* c = p.at(x, y);
      out[size_t(y) * p.width + x] =
          abs(c[0] - br) + abs(c[1] - bg) + abs(c[2] - bb) > kInkThreshold;
    }
  return out;
}

// The tiles of a where ink has no ink of b within kRadius, as "x,y" of the tile.
std::vector<std::string> unmatched(const std::vector<bool>& a, const std::vector<bool>& b,
                                   int width, int height) {
  // Summed ink of b, for the count in a square around each pixel.
  std::vector<int> sum(size_t(width + 1) * (height + 1));
  auto s = [&](int x, int y) -> int& { return sum[size_t(y) * (width + 1) + x]; };
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      s(x + 1, y + 1) = b[size_t(y) * width + x] + s(x, y + 1) + s(x + 1, y) - s(x, y);
  std::vector<std::string> faults;
  for (int ty = 0; ty < height; ty += kTile)
    for (int tx = 0; tx < width; tx += kTile) {
      int inked = 0, matched = 0;
      for (int y = ty; y < std::min(ty + kTile, height); y++)
        for (int x = tx; x < std::min(tx + kTile, width); x++) {
          if (!a[size_t(y) * width + x]) continue;
          inked++;
          int x0 = std::max(0, x - kRadius), y0 = std::max(0, y - kRadius);
          int x1 = std::min(width, x + kRadius + 1), y1 = std::min(height, y + kRadius + 1);
          if (s(x1, y1) - s(x0, y1) - s(x1, y0) + s(x0, y0) > 0) matched++;
        }
      if (inked >= kMinInk && matched < kMatched * inked)
        faults.push_back(std::to_string(tx) + "," + std::to_string(ty));
    }
  return faults;
}

std::string join(const std::vector<std::string>& v) {
  std::ostringstream out;
  for (const std::string& s : v) out << " " << s;
  return out.str();
}

}  // namespace

TEST(HandWindow, ShowsTheApplicationsControlsInTheirPlaces) {
  kttest::TempDir dir("hand-window");
  Shot app = shoot(KT_APP_PATH, dir.dir("app"), "startup-application");
  Shot hand = shoot(KT_HAND_PATH, dir.dir("hand"), "startup-hand-written");
  ASSERT_EQ("", app.failure);
  ASSERT_EQ("", hand.failure);
  ASSERT_EQ(app.pixels.width, hand.pixels.width);
  ASSERT_EQ(app.pixels.height, hand.pixels.height);
  int width = app.pixels.width, height = app.pixels.height;
  std::vector<bool> a = ink(app.pixels), h = ink(hand.pixels);
  EXPECT_EQ("", join(unmatched(a, h, width, height)))
      << "tiles of " << kTile << " pixels where the application shows what the hand-written "
      << "window does not (build/screenshots/startup-*.png)";
  EXPECT_EQ("", join(unmatched(h, a, width, height)))
      << "tiles of " << kTile << " pixels where the hand-written window shows what the "
      << "application does not (build/screenshots/startup-*.png)";
}
