// A key window holding a Cocoa layout of a fake dialog, with the Cocoa hooks of the
// widgets installed, and synthetic clicks, for the widget tests.
#ifndef MUI_TESTS_MAC_WIDGETFIXTURE_H
#define MUI_TESTS_MAC_WIDGETFIXTURE_H

#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testing/mui/FakePlatform.h"
#include "mui/MuDialog.h"
#include "mui/MuLayout.h"
#include "testing/gui/SyntheticEvents.h"

namespace muitest {

class Widgets : public ::testing::Test {
protected:
  Widgets();
  ~Widgets() override;

  // Lays the dialog out at the window's size.
  void layOut();
  // Lays it out and runs the loop until the window is on the X screen and has taken
  // its events (a failure when it does not, in time).
  void show();
  // Writes the window into build/screenshots/<name>.png.
  void screenshot(const std::string& name);

  mui::fake::FakeToolkit toolkit_;  // the Cocoa hooks replace the fake ones
  std::unique_ptr<mui::MuDialog> dialog_;
  mui::MuLayout* main_;
  NSWindow* window_;
  int width_;
  int height_;
};

// A named image resource of one colour (RGBA), kept for the process.
void addImage(const std::string& name, int width, int height, const unsigned char rgba[4]);

using kttest::click;
// A key event of one character for the window.
NSEvent* keyEvent(NSWindow* window, NSEventType type, unichar character, unsigned modifiers);
// A key-down and key-up of one character to the window's first responder.
void typeKey(NSWindow* window, unichar character, unsigned modifiers);

}  // namespace muitest

#endif
