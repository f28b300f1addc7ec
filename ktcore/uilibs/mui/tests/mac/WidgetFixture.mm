#include "WidgetFixture.h"

#include "mui/MuList.h"
#include "mui/mac/MuCommonMac.h"
#include "mui/mac/MuLayoutMac.h"
#include "mui/mac/MuCheckMac.h"
#include "mui/mac/MuEditMac.h"
#include "mui/mac/MuFrameMac.h"
#include "mui/mac/MuImageMac.h"
#include "mui/mac/MuLineMac.h"
#include "mui/mac/MuScrollMac.h"
#include "mui/mac/MuChoiceMac.h"
#include "mui/mac/MuListMac.h"
#include "mui/mac/MuStaticMac.h"
#include "mui/mac/MuTextMac.h"
#include "testing/gui/GuiCapture.h"
#include "testing/gui/TestWindow.h"
#include "plat/resource.h"
#include "ui/FlippedViews.h"

#include <list>
#include <vector>

// Borderless windows refuse to become key, and clicks into a window that is not key
// only activate it.
@interface KtWidgetWindow : NSWindow
@end

@implementation KtWidgetWindow
- (BOOL)canBecomeKeyWindow {
  return YES;
}
@end

namespace muitest {

Widgets::Widgets() : main_(nullptr), width_(480), height_(360) {
  mui::muLayoutFactory = &mui::MuLayoutMac::factory;
  mui::muListFactory = &mui::MuListMac::factory;
  mui::muChoiceFactory = &mui::MuChoiceMac::factory;
  mui::muCheckFactory = &mui::MuCheckMac::factory;
  mui::muStaticFactory = &mui::MuStaticMac::factory;
  mui::muEditFactory = &mui::MuEditMac::factory;
  mui::muTextFactory = &mui::MuTextMac::factory;
  mui::muImageFactory = &mui::MuImageMac::factory;
  mui::muFrameFactory = &mui::MuFrameMac::factory;
  mui::muLineFactory = &mui::MuLineMac::factory;
  mui::muScrollFactory = &mui::MuScrollMac::factory;
  NSView* content = [[NSViewFlipped alloc] initWithFrame:NSMakeRect(0, 0, width_, height_)];
  window_ =
      kttest::makeWindow(NSMakeRect(60, 60, width_, height_), content, [KtWidgetWindow class]);
  [content release];
  dialog_ = mui::fake::FakeToolkit::dialog("dlg", width_, height_);
  main_ = mui::MuLayout::create(dialog_.get(), "main", mui::MuLayout::Vertical);
  [content addSubview:mui::MuCommonMac::viewOf(main_, true)];
  [window_ makeKeyAndOrderFront:nil];
}

Widgets::~Widgets() {
  dialog_.reset();
  kttest::closeWindow(window_);
}

void Widgets::layOut() {
  dialog_->setSize(rfb::Point(width_, height_));
  main_->setSize(rfb::Point(width_, height_));
  main_->layout();
  [[window_ contentView] setNeedsDisplay:YES];
}

void Widgets::show() {
  layOut();
  EXPECT_TRUE(kttest::waitUntilShown(window_));
  // A window closed while it had the X input focus (a test before may have given it)
  // leaves the focus to no window, and GNUstep deactivates the application when it
  // reads that: a click into an inactive application only activates it.
  if (![NSApp isActive]) [NSApp activateIgnoringOtherApps:YES];
  [window_ makeKeyWindow];
}

void Widgets::screenshot(const std::string& name) {
  EXPECT_TRUE(kttest::saveWindowPng(window_, kttest::screenshotPath(name)));
}

void addImage(const std::string& name, int width, int height, const unsigned char rgba[4]) {
  static std::list<std::vector<unsigned char>> files;
  static std::list<std::string> names;
  kttest::Image image;
  image.width = width;
  image.height = height;
  for (int i = 0; i < width * height; i++) image.rgba.insert(image.rgba.end(), rgba, rgba + 4);
  files.push_back(kttest::encodePng(image));
  names.push_back(name + ".png");
  plat::addResource(names.back().c_str(), int(files.back().size()), files.back().data());
}

NSEvent* keyEvent(NSWindow* window, NSEventType type, unichar character, unsigned modifiers) {
  NSString* s = [NSString stringWithCharacters:&character length:1];
  return [NSEvent keyEventWithType:type
                          location:NSZeroPoint
                     modifierFlags:modifiers
                         timestamp:[[NSProcessInfo processInfo] systemUptime]
                      windowNumber:[window windowNumber]
                           context:nil
                        characters:s
       charactersIgnoringModifiers:s
                         isARepeat:NO
                           keyCode:0];
}

void typeKey(NSWindow* window, unichar character, unsigned modifiers) {
  [NSApp sendEvent:keyEvent(window, NSKeyDown, character, modifiers)];
  [NSApp sendEvent:keyEvent(window, NSKeyUp, character, modifiers)];
}

}  // namespace muitest
