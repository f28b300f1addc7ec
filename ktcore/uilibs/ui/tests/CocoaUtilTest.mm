// Control texts, mnemonics, view and window geometry, events, drawing and screens.
#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testing/gui/GuiCapture.h"
#include "testing/gui/TestWindow.h"
#include "ui/FlippedViews.h"
#include "ui/cocoaDrawing.h"
#include "ui/controlText.h"
#include "ui/desktopItems.h"
#include "ui/screens.h"
#include "ui/viewUtil.h"

// Fills itself white, then draws what the test set.
@interface KtPaintView : NSViewFlipped {
@public
  NSImage* image;
  NSColor* roundColour;
}
@end

@implementation KtPaintView
- (void)drawRect:(NSRect)dirty {
  (void)dirty;
  [[NSColor whiteColor] set];
  NSRectFill([self bounds]);
  if (image) ui::drawImageAt(image, NSMakePoint(0, 0), 1.0);
  if (roundColour) ui::fillRoundedRect(rfb::Rect(0, 0, 40, 40), roundColour, 10);
}
@end

namespace {

using kttest::closeWindow;
using kttest::makeWindow;

NSEvent* keyEvent(NSString* characters) {
  return [NSEvent keyEventWithType:NSKeyDown
                          location:NSMakePoint(0, 0)
                     modifierFlags:0
                         timestamp:0
                      windowNumber:0
                           context:nil
                        characters:characters
       charactersIgnoringModifiers:characters
                         isARepeat:NO
                           keyCode:0];
}

NSEvent* mouseDown(NSWindow* window, NSPoint location) {
  return [NSEvent mouseEventWithType:NSLeftMouseDown
                            location:location
                       modifierFlags:NSShiftKeyMask
                           timestamp:12.5
                        windowNumber:[window windowNumber]
                             context:nil
                         eventNumber:7
                          clickCount:2
                            pressure:0.5f];
}

NSString* unitString(unichar unit) { return [NSString stringWithCharacters:&unit length:1]; }

}  // namespace

TEST(ControlText, SetsTheTextOfEachKindOfControl) {
  NSButton* button = [[[NSButton alloc] initWithFrame:NSMakeRect(0, 0, 10, 10)] autorelease];
  [button setTitle:@"old"];
  ui::setControlText(button, nullptr);
  EXPECT_TRUE([[button title] isEqualToString:@""]);
  ui::setControlText(button, "Press");
  EXPECT_TRUE([[button title] isEqualToString:@"Press"]);

  NSTextField* field = [[[NSTextField alloc] initWithFrame:NSMakeRect(0, 0, 10, 10)] autorelease];
  ui::setControlText(field, "typed");
  EXPECT_TRUE([[field stringValue] isEqualToString:@"typed"]);

  NSTextView* view = [[[NSTextView alloc] initWithFrame:NSMakeRect(0, 0, 50, 50)] autorelease];
  ui::setControlText(view, "long text");
  EXPECT_TRUE([[view string] isEqualToString:@"long text"]);
  EXPECT_EQ(0u, [view selectedRange].location);
  EXPECT_EQ(0u, [view selectedRange].length);
  EXPECT_NE(nil, [[view textStorage] attribute:NSFontAttributeName atIndex:0 effectiveRange:NULL]);

  NSObject* neither = [[[NSObject alloc] init] autorelease];
  ui::setControlText(neither, "ignored");  // answers none of the setters: left alone

  NSAttributedString* styled = [[[NSAttributedString alloc] initWithString:@"styled"] autorelease];
  ui::setControlAttributedText(button, styled);
  EXPECT_TRUE([[[button attributedTitle] string] isEqualToString:@"styled"]);
  ui::setControlAttributedText(field, styled);
  EXPECT_TRUE([[field stringValue] isEqualToString:@"styled"]);
}

TEST(ControlText, Mnemonics) {
  const struct {
    const char* label;
    const char* stripped;
    int mnemonic;
  } cases[] = {
      {"&Apple", "Apple", 'a'},
      {"Tom && Jerry", "Tom & Jerry", 0},
      {"&\xc3\x84pfel", "\xc3\x84pfel", 0xe4},
      {"no marker", "no marker", 0},
      {"Save &As", "Save As", 'a'},
  };
  for (const auto& c : cases) {
    char label[64];
    strcpy(label, c.label);
    EXPECT_EQ(c.mnemonic, ui::mnemonicChar(label)) << c.label;
    EXPECT_STREQ(c.stripped, label) << c.label;
  }
}

TEST(ControlText, MnemonicKeyEquivalentsAreOneCharacterOrNone) {
  NSMenuItem* item = [[[NSMenuItem alloc] initWithTitle:@"x" action:NULL
                                          keyEquivalent:@""] autorelease];
  char open[] = "&Open";
  EXPECT_EQ('o', ui::setMnemonicKeyEquivalent(item, open, false));
  EXPECT_TRUE([[item keyEquivalent] isEqualToString:@""]);
  char open2[] = "&Open";
  EXPECT_EQ('o', ui::setMnemonicKeyEquivalent(item, open2, true));
  EXPECT_TRUE([[item keyEquivalent] isEqualToString:@"o"]);

  // U+1F704 cut to 16 bits would be U+F704, the F1 key.
  [item setKeyEquivalent:@""];
  char astral[] = "&\xf0\x9f\x9c\x84 sign";
  EXPECT_EQ(0x1f704, ui::setMnemonicKeyEquivalent(item, astral, true));
  EXPECT_TRUE([[item keyEquivalent] isEqualToString:@""]);
  EXPECT_STREQ("\xf0\x9f\x9c\x84 sign", astral);
}

TEST(CocoaEvents, KeyEventCharacter) {
  const struct {
    NSString* characters;
    unsigned expected;
  } cases[] = {
      {unitString(0xf700), 0xf700},
      {@"ab", 0},
      {@"", 0},
      {unitString(0xd800), 0},
      {unitString(0xfdd0), 0},
      {unitString(0xfffe), 0},
      {unitString(0xffff), 0},
      {@"x", 'x'},
      {unitString(0xfdf0), 0xfdf0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, ui::keyEventCharacter(keyEvent(c.characters))) << c.expected;
  NSWindow* window = makeWindow(NSMakeRect(0, 0, 10, 10));
  EXPECT_EQ(0u, ui::keyEventCharacter(mouseDown(window, NSMakePoint(1, 1))));
  closeWindow(window);
}

TEST(CocoaEvents, MouseEventsInChildWindowsAndRetargeted) {
  NSWindow* parent = makeWindow(NSMakeRect(100, 100, 300, 200));
  NSWindow* child = makeWindow(NSMakeRect(150, 150, 50, 50), nil, [NSPanel class]);
  [parent orderFront:nil];
  [parent addChildWindow:child ordered:NSWindowAbove];
  [child orderFront:nil];

  NSEvent* inChild = mouseDown(parent, NSMakePoint(60, 60));  // screen 160, 160
  EXPECT_TRUE(ui::mouseInChildWindow(inChild, parent, [NSPanel class]));
  EXPECT_FALSE(ui::mouseInChildWindow(inChild, parent, [NSColorPanel class]));
  EXPECT_FALSE(
      ui::mouseInChildWindow(mouseDown(parent, NSMakePoint(200, 150)), parent, [NSPanel class]));
  [child orderOut:nil];
  EXPECT_FALSE(ui::mouseInChildWindow(inChild, parent, [NSPanel class]));

  NSEvent* moved = ui::retargetMouseEvent(inChild, child);
  EXPECT_EQ(NSLeftMouseDown, [moved type]);
  EXPECT_EQ([child windowNumber], [moved windowNumber]);
  EXPECT_DOUBLE_EQ(10, [moved locationInWindow].x);
  EXPECT_DOUBLE_EQ(10, [moved locationInWindow].y);
  EXPECT_EQ(2, [moved clickCount]);
  EXPECT_EQ(7, [moved eventNumber]);
  EXPECT_FLOAT_EQ(0.5f, [moved pressure]);
  EXPECT_DOUBLE_EQ(12.5, [moved timestamp]);
  EXPECT_TRUE([moved modifierFlags] & NSShiftKeyMask);

  [parent removeChildWindow:child];
  closeWindow(child);
  closeWindow(parent);
}

TEST(ViewGeometry, PointsAndRectsBetweenViewAndScreen) {
  NSWindow* window = makeWindow(NSMakeRect(100, 200, 300, 200));
  NSView* view = [[[NSView alloc] initWithFrame:NSMakeRect(10, 20, 100, 100)] autorelease];
  [[window contentView] addSubview:view];
  NSPoint screen = ui::viewPointToScreen(view, NSMakePoint(5, 5));
  EXPECT_DOUBLE_EQ(115, screen.x);
  EXPECT_DOUBLE_EQ(225, screen.y);
  NSPoint back = ui::screenPointToView(view, screen);
  EXPECT_DOUBLE_EQ(5, back.x);
  EXPECT_DOUBLE_EQ(5, back.y);
  NSRect rect = ui::viewRectToScreen(view, NSMakeRect(1, 2, 30, 40));
  EXPECT_DOUBLE_EQ(111, rect.origin.x);
  EXPECT_DOUBLE_EQ(222, rect.origin.y);
  EXPECT_DOUBLE_EQ(30, rect.size.width);
  EXPECT_TRUE(NSEqualRects(NSZeroRect, ui::viewRectToScreen(nil, NSMakeRect(1, 2, 3, 4))));
  closeWindow(window);
}

TEST(ViewGeometry, FocusAndFieldEditing) {
  NSWindow* window = makeWindow(NSMakeRect(0, 0, 200, 100));
  NSTextField* field =
      [[[NSTextField alloc] initWithFrame:NSMakeRect(10, 10, 100, 24)] autorelease];
  NSTextField* other =
      [[[NSTextField alloc] initWithFrame:NSMakeRect(10, 50, 100, 24)] autorelease];
  [[window contentView] addSubview:field];
  [[window contentView] addSubview:other];
  [window makeKeyAndOrderFront:nil];
  EXPECT_FALSE(ui::viewHasFocus(nil));
  ASSERT_TRUE([window makeFirstResponder:field]);
  // The field editor edits the field: the field has the focus.
  EXPECT_TRUE(ui::viewHasFocus(field));
  EXPECT_FALSE(ui::viewHasFocus(other));
  ui::endFieldEditing(window);
  id responder = [window firstResponder];
  EXPECT_FALSE([responder isKindOfClass:[NSTextView class]] && [responder isFieldEditor]);
  EXPECT_FALSE(ui::viewHasFocus(field));
  closeWindow(window);
}

TEST(ViewGeometry, FittedSizes) {
  NSTextField* field = [[[NSTextField alloc] initWithFrame:NSMakeRect(0, 0, 5, 5)] autorelease];
  [field setStringValue:@"a fairly long value"];
  NSSize fitted = ui::sizeToFit(field, true);
  EXPECT_GT(fitted.width, 5);
  EXPECT_DOUBLE_EQ(5, [field frame].size.width);
  EXPECT_DOUBLE_EQ(fitted.width, ui::sizeToFit(field, false).width);
  EXPECT_DOUBLE_EQ(fitted.width, [field frame].size.width);

  NSSize textField = ui::defaultTextFieldSize();
  EXPECT_GT(textField.height, 1);
  NSSize button = ui::defaultButtonSize(NSMomentaryPushInButton, NSRoundedBezelStyle);
  EXPECT_GT(button.height, 1);
}

TEST(ViewGeometry, ScrollViewSizes) {
  NSScrollView* scroll =
      [[[NSScrollView alloc] initWithFrame:NSMakeRect(0, 0, 200, 100)] autorelease];
  [scroll setBorderType:NSBezelBorder];
  const NSSize frame = NSMakeSize(200, 100);
  NSSize bare = ui::scrollContentSizeForFrame(scroll, false, false, frame);
  NSSize withBar = ui::scrollContentSizeForFrame(scroll, false, true, frame);
  EXPECT_LE(bare.width, frame.width);
  EXPECT_LT(withBar.width, bare.width);
  EXPECT_DOUBLE_EQ(bare.height, withBar.height);
  NSSize back = ui::scrollFrameSizeForContent(scroll, false, true, withBar);
  EXPECT_DOUBLE_EQ(frame.width, back.width);
  EXPECT_DOUBLE_EQ(frame.height, back.height);
  ui::disableScrollElasticity(scroll);
  EXPECT_EQ(NSScrollElasticityNone, [scroll horizontalScrollElasticity]);
  EXPECT_EQ(NSScrollElasticityNone, [scroll verticalScrollElasticity]);
}

TEST(ViewGeometry, WindowsArePlacedByTheirTopLeftInsideTheVisibleFrame) {
  NSScreen* screen = [[NSScreen screens] objectAtIndex:0];
  const NSRect visible = [screen visibleFrame];
  const int mainHeight = (int)ui::mainDisplayBounds().size.height;
  const int visibleTop = mainHeight - (int)(visible.origin.y + visible.size.height);
  const int visibleLeft = (int)visible.origin.x;
  const struct {
    const char* name;
    NSSize size;
    rfb::Point topLeft;
    bool clamp;
    int x, y;  // expected top-left, top-down
  } cases[] = {
      {"inside", {200, 100}, {300, 200}, true, 300, 200},
      {"left of the visible frame", {200, 100}, {-50, 200}, true, visibleLeft, 200},
      {"below the bottom",
       {200, 100},
       {300, 5000},
       true,
       300,
       visibleTop + (int)visible.size.height - 100},
      {"larger than the screen", {5000, 4000}, {300, 200}, true, visibleLeft, visibleTop},
      {"no screen: not clamped", {200, 100}, {-50, 10}, false, -50, 10},
  };
  for (const auto& c : cases) {
    NSWindow* window = makeWindow(NSMakeRect(0, 0, c.size.width, c.size.height));
    ui::placeWindowTopLeft(window, c.topLeft, c.clamp ? screen : nil);
    NSRect frame = [window frame];
    EXPECT_EQ(c.x, (int)frame.origin.x) << c.name;
    EXPECT_EQ(c.y, mainHeight - (int)(frame.origin.y + frame.size.height)) << c.name;
    closeWindow(window);
  }
}

TEST(CocoaDrawing, ImagesKeepTheirOrientationInFlippedViewsAndCornersAreRound) {
  // An image whose top half is red and bottom half blue.
  NSImage* image = [[[NSImage alloc] initWithSize:NSMakeSize(20, 20)] autorelease];
  [image lockFocus];
  [[NSColor blueColor] set];
  NSRectFill(NSMakeRect(0, 0, 20, 10));
  [[NSColor redColor] set];
  NSRectFill(NSMakeRect(0, 10, 20, 10));
  [image unlockFocus];

  NSWindow* window = makeWindow(NSMakeRect(0, 0, 60, 60));
  KtPaintView* view = [[[KtPaintView alloc] initWithFrame:NSMakeRect(0, 0, 60, 60)] autorelease];
  EXPECT_TRUE([view isFlipped]);
  [window setContentView:view];
  view->image = image;
  kttest::Image drawn = kttest::captureView(view);
  ASSERT_FALSE(drawn.empty());
  EXPECT_GT(drawn.at(10, 3)[0], 200);  // top: red
  EXPECT_LT(drawn.at(10, 3)[2], 60);
  EXPECT_GT(drawn.at(10, 16)[2], 200);  // bottom: blue
  EXPECT_EQ(255, drawn.at(40, 40)[1]);  // outside: white

  view->image = nil;
  view->roundColour = [NSColor blackColor];
  drawn = kttest::captureView(view);
  EXPECT_LT(drawn.at(20, 20)[0], 50);  // inside
  EXPECT_GT(drawn.at(0, 0)[0], 200);   // the corner is cut off
  EXPECT_LT(drawn.at(20, 0)[0], 50);   // the edge is not
  view->roundColour = nil;
  closeWindow(window);
}

TEST(CocoaDrawing, ImageButtons) {
  NSImage* image = [[[NSImage alloc] initWithSize:NSMakeSize(16, 12)] autorelease];
  NSImage* pressed = [[[NSImage alloc] initWithSize:NSMakeSize(16, 12)] autorelease];
  NSButton* button = ui::makeImageButton(image, pressed, "Open");
  EXPECT_TRUE(NSEqualSizes(NSMakeSize(16, 12), [button frame].size));
  EXPECT_FALSE([button isBordered]);
  EXPECT_EQ(image, [button image]);
  EXPECT_EQ(pressed, [button alternateImage]);
  EXPECT_TRUE([[button toolTip] isEqualToString:@"Open"]);
  EXPECT_EQ(nil, [ui::makeImageButton(image, nil, nullptr) toolTip]);
}

TEST(Screens, NumbersScaleAndMainDisplay) {
  EXPECT_EQ(1, ui::backingScaleFactor());
  NSScreen* main = [[NSScreen screens] objectAtIndex:0];
  EXPECT_EQ(main, ui::screenWithNumber((int)ui::screenNumber(main)));
  EXPECT_EQ(nil, ui::screenWithNumber(12345));
  EXPECT_TRUE(NSEqualRects([main frame], ui::mainDisplayBounds()));
  EXPECT_GT(ui::mainDisplayBounds().size.height, 0);
}

TEST(Screens, StatusItemsCarryTheirMenuAndImage) {
  // GNUstep's back end has no system status bar and makes no items; the calls stay harmless.
  NSMenu* menu = [[[NSMenu alloc] initWithTitle:@"status"] autorelease];
  NSStatusItem* item = ui::createStatusItem(menu);
  NSImage* image = [[[NSImage alloc] initWithSize:NSMakeSize(16, 16)] autorelease];
  ui::setStatusItemImage(item, image);
  if (item) {
    EXPECT_EQ(menu, [item menu]);
    EXPECT_EQ(image, [item image]);
  }
  ui::removeStatusItem(item);
  ui::removeStatusItem(nil);
}

TEST(Screens, DesktopItemsThatGnustepLacksAreHarmless) {
  EXPECT_TRUE(ui::isFullKeyboardAccessEnabled()) << "every control in the Tab loop";
  ui::setDockBadge("3");
  ui::setDockBadge(nullptr);
}

TEST(FlippedViews, AllFourAreFlipped) {
  NSRect r = NSMakeRect(0, 0, 10, 10);
  NSView* views[] = {[[[NSViewFlipped alloc] initWithFrame:r] autorelease],
                     [[[NSControlFlipped alloc] initWithFrame:r] autorelease],
                     [[[NSTabViewFlipped alloc] initWithFrame:r] autorelease],
                     [[[NSBoxFlipped alloc] initWithFrame:r] autorelease]};
  for (NSView* v : views) EXPECT_TRUE([v isFlipped]) << [NSStringFromClass([v class]) UTF8String];
}
