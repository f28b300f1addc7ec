// A window showing a Cocoa layout in a fake dialog, for the tests of single controls.
#ifndef MUI_TESTS_MAC_CONTROLWINDOW_H
#define MUI_TESTS_MAC_CONTROLWINDOW_H

#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FakePlatform.h"
#include "mui/MuDialog.h"
#include "mui/MuLayout.h"

namespace muitest {

class ControlWindow : public ::testing::Test {
protected:
  // The Cocoa layout hook replaces the fake one; main_ fills the window.
  ControlWindow(int width = 320, int height = 240);
  ~ControlWindow() override;

  // Lays the dialog out at the window's size and lets it draw.
  void show();
  void screenshot(const std::string& name);

  mui::fake::FakeToolkit toolkit_;
  std::unique_ptr<mui::MuDialog> dialog_;
  mui::MuLayout* main_;
  NSWindow* window_;
  int width_;
  int height_;
};

}  // namespace muitest

#endif
