#include "UiTestSupport.h"

#include <algorithm>

#include "loc/Localize.h"
#include "loc/localeParam.h"
#include "plat/LogSrc.h"
#include "ui/AppLoop.h"

typedef std::function<bool(NSWindow*)> ModalTick;

@interface ModalDriverOC : NSObject {
@public
  void* tick;  // owned ModalTick (an Objective-C type encoding cannot name it)
}
- (void)fire:(NSTimer*)timer;
@end

@implementation ModalDriverOC
- (void)dealloc {
  delete (ModalTick*)tick;
  [super dealloc];
}

- (void)fire:(NSTimer*)timer {
  NSWindow* modal = [NSApp modalWindow];
  if (modal && (*(ModalTick*)tick)(modal)) [timer invalidate];
}
@end

namespace uitest {

namespace {

void collect(NSView* view, AlertView& out, std::vector<NSButton*>& buttons) {
  NSArray* subviews = [view subviews];
  for (NSUInteger i = 0; i < [subviews count]; ++i) {
    NSView* v = [subviews objectAtIndex:i];
    // The alert's buttons are tagged from NSAlertFirstButtonReturn; the
    // panel shows its icon in an untagged one.
    if ([v isKindOfClass:[NSButton class]]) {
      if ([(NSButton*)v tag] >= NSAlertFirstButtonReturn) buttons.push_back((NSButton*)v);
    } else if ([v isKindOfClass:[NSTextField class]])
      out.texts.push_back(utf8([(NSTextField*)v stringValue]));
    else if ([v isKindOfClass:[NSText class]])
      out.texts.push_back(utf8([(NSText*)v string]));
    collect(v, out, buttons);
  }
}

}  // namespace

void GuiTest::SetUpTestSuite() {
  static bool initialised = false;
  if (initialised) return;
  initialised = true;
  // Log lines reach the destinations, as they do once the loop has run.
  plat::LogSrc::configure();
  loc::localeParam.setParam("en_US", 10);
  loc::Localize::instance()->init(std::vector<plat::String>());
}

std::string utf8(NSString* s) { return s ? std::string([s UTF8String]) : std::string(); }

NSWindow* newWindow(NSRect frame, NSUInteger styleMask) {
  NSWindow* window = [[NSWindow alloc] initWithContentRect:frame
                                                 styleMask:styleMask
                                                   backing:NSBackingStoreBuffered
                                                     defer:NO];
  [window setReleasedWhenClosed:NO];
  return window;
}

void closeWindow(NSWindow* window) {
  [window close];
  [window release];
}

bool AlertView::hasText(const std::string& text) const {
  for (const std::string& t : texts)
    if (t == text) return true;
  return false;
}

bool AlertView::click(const std::string& title) const {
  std::vector<NSButton*> found;
  AlertView ignored;
  collect([window contentView], ignored, found);
  for (NSButton* b : found)
    if (utf8([b title]) == title) {
      [b performClick:nil];
      // A real click brings more events; this one needs a wake-up.
      ui::AppLoopImpl::postWakeUp();
      return true;
    }
  return false;
}

AlertView readAlert(NSWindow* window) {
  AlertView view;
  view.window = window;
  std::vector<NSButton*> buttons;
  collect([window contentView], view, buttons);
  // NSAlert numbers its buttons from NSAlertFirstButtonReturn in the order added.
  std::sort(buttons.begin(), buttons.end(),
            [](NSButton* a, NSButton* b) { return [a tag] < [b tag]; });
  for (NSButton* b : buttons) {
    view.buttons.push_back(utf8([b title]));
    if ([[b keyEquivalent] isEqualToString:@"\r"]) view.defaultButton = utf8([b title]);
  }
  return view;
}

void driveModal(std::function<bool(NSWindow*)> tick) {
  ModalDriverOC* driver = [[ModalDriverOC alloc] init];
  driver->tick = new ModalTick(std::move(tick));
  NSTimer* timer = [NSTimer timerWithTimeInterval:0.02
                                           target:driver
                                         selector:@selector(fire:)
                                         userInfo:nil
                                          repeats:YES];
  [[NSRunLoop currentRunLoop] addTimer:timer forMode:NSModalPanelRunLoopMode];
  [driver release];  // the timer keeps it until invalidated
}

namespace {

struct Answer {
  std::string title;
  AlertView* seen;
  bool operator()(NSWindow* modal) const {
    *seen = readAlert(modal);
    if (!seen->click(title)) {
      std::string shown;
      for (const std::string& t : seen->texts) shown += " [" + t + "]";
      for (const std::string& b : seen->buttons) shown += " <" + b + ">";
      ADD_FAILURE() << "no button " << title << " in" << shown;
      [NSApp stopModal];
      ui::AppLoopImpl::postWakeUp();
    }
    return true;
  }
};

}  // namespace

void answerAlert(const std::string& title, AlertView* seen) { driveModal(Answer{title, seen}); }

}  // namespace uitest
