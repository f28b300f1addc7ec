#include "ControlWindow.h"

#include "mui/mac/MuCommonMac.h"
#include "mui/mac/MuLayoutMac.h"
#include "testing/gui/GuiCapture.h"
#include "ui/FlippedViews.h"

namespace muitest {

ControlWindow::ControlWindow(int width, int height) : width_(width), height_(height) {
  mui::muLayoutFactory = &mui::MuLayoutMac::factory;
  window_ = [[NSWindow alloc] initWithContentRect:NSMakeRect(120, 120, width, height)
                                        styleMask:NSTitledWindowMask
                                          backing:NSBackingStoreBuffered
                                            defer:NO];
  [window_ setReleasedWhenClosed:NO];
  NSView* content = [[NSViewFlipped alloc] initWithFrame:NSMakeRect(0, 0, width, height)];
  [window_ setContentView:content];
  [content release];
  dialog_ = mui::fake::FakeToolkit::dialog("dlg", width, height);
  main_ = mui::MuLayout::create(dialog_.get(), "main", mui::MuLayout::Vertical);
  [content addSubview:mui::MuCommonMac::viewOf(main_, true)];
}

ControlWindow::~ControlWindow() {
  dialog_.reset();
  [window_ close];
  [window_ release];
}

void ControlWindow::show() {
  dialog_->setSize(rfb::Point(width_, height_));
  [window_ orderFront:nil];
  kttest::processEvents(0.2);
}

void ControlWindow::screenshot(const std::string& name) {
  kttest::saveWindowPng(window_, kttest::screenshotPath(name));
}

}  // namespace muitest
