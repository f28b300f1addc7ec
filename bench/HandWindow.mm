// The start-up benchmark's like-for-like anchor: the application's main window
// written by hand in plain AppKit, as a developer would without our toolkit.
// It has every control the window shows, with the same texts, places and size,
// the same keys (Return presses Refresh Parameter, Alt with the mnemonic letters
// of Add, Remove and Refresh Users & Groups presses them), the check boxes' tool
// tips, the list's icon and name columns, the same menu bar (made once the
// window is shown), and does what the application does for GNUstep at start-up:
// the Macintosh menu style, ImageMagick's image representation left out, pop-ups
// without automatic enabling of their items. It loads nothing and handles
// nothing; it runs until it is ended (SIGTERM too). With -Permissions=<string>
// its list shows the string's rows, and Refresh Users & Groups reloads them.
#import <AppKit/AppKit.h>

#include <cstdlib>
#include <cstring>

#include "AnchorApp.h"
#include "HandList.h"

namespace {

const char kTitle[] = "Wyx Ruzudevuvad Uzederu";
const NSSize kContentSize = {667, 759};
const CGFloat kMargin = 16;
const CGFloat kLabelGap = 3;
const CGFloat kControlHeight = 17;
// How far a rounded button's and a pop-up's bezels lie inside their frames.
const NSSize kBezelInset = {5, 4};
const NSSize kPopUpInset = {2, 2};

// The permission rows as the window lists them, from the top.
const char* const kPermissionNames[] = {
    "View the desktop",
    "Control desktop using keyboard",
    "Control desktop using mouse",
    "Copy and paste text in either direction",
    "Blank the screen while connected",
    "Hear audio from the desktop",
    "Chat with other users",
    "Transfer files in either direction",
    "Print to a local printer",
    "Record the session",
    "Bypass connection accept/reject prompt",
};
const char* const kSchemes[] = {"System authentication",
                                "Single Sign-on (IdP via Corvane Services)"};
const char* const kPresets[] = {"No access", "View-only permissions", "Normal permissions",
                                "Administrative permissions", "Custom permissions"};
const char kAllowTip[] =
    "Turn on to allow this feature for the selected user or group. Turn off to disallow, though "
    "note this can be overridden by individual members of a group.";
const char kDenyTip[] =
    "Turn on to explicitly deny this feature to the selected user or group. This cannot be "
    "overridden.";
const CGFloat kIconSize = 16, kIconRowExtra = 4;
const CGFloat kFirstRowY = 242, kRowStep = 29;
const CGFloat kAllowX = 36, kDenyX = 77, kNameX = 112, kCheckSize = 15, kCheckHeight = 19;

NSString* ns(const char* text) { return [NSString stringWithUTF8String:text]; }

// Top-left origin, as the window is laid out.
NSRect at(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
  return NSMakeRect(x, y, width, height);
}

}  // namespace

@interface HandFlippedView : NSView
@end

@implementation HandFlippedView
- (BOOL)isFlipped {
  return YES;
}
@end

namespace {

NSTextField* addLabel(NSView* parent, const char* text, NSRect frame) {
  NSTextField* label = [[NSTextField alloc] initWithFrame:frame];
  [label setStringValue:ns(text)];
  [label setEditable:NO];
  [label setSelectable:NO];
  [label setBezeled:NO];
  [label setBordered:NO];
  [label setDrawsBackground:NO];
  [parent addSubview:label];
  [label release];
  return label;
}

// frame: where the button shows.
NSButton* addButton(NSView* parent, const char* title, NSRect frame) {
  NSButton* button =
      [[NSButton alloc] initWithFrame:NSInsetRect(frame, -kBezelInset.width, -kBezelInset.height)];
  [button setTitle:ns(title)];
  [button setBezelStyle:NSRoundedBezelStyle];
  [parent addSubview:button];
  [button release];
  return button;
}

NSPopUpButton* addPopUp(NSView* parent, const char* const* items, size_t count, NSRect frame) {
  NSPopUpButton* popUp = [[NSPopUpButton alloc]
      initWithFrame:NSInsetRect(frame, -kPopUpInset.width, -kPopUpInset.height)
          pullsDown:NO];
  // Validating items whose target is unset would make the shared workspace
  // (make_services, gdnc) before the window shows.
  [popUp setAutoenablesItems:NO];
  for (size_t i = 0; i < count; i++) [popUp addItemWithTitle:ns(items[i])];
  [popUp selectItemAtIndex:0];
  [parent addSubview:popUp];
  [popUp release];
  return popUp;
}

void addCheckBox(NSView* parent, CGFloat x, CGFloat y, const char* tip) {
  NSButton* box = [[NSButton alloc] initWithFrame:at(x, y, kCheckSize, kCheckHeight)];
  [box setButtonType:NSSwitchButton];
  [box setTitle:@""];
  [box setToolTip:ns(tip)];
  [box setEnabled:NO];
  [parent addSubview:box];
  [box release];
}

void addImage(NSView* parent, NSString* file, NSRect frame) {
  NSImageView* view = [[NSImageView alloc] initWithFrame:frame];
  NSImage* image = [[NSImage alloc] initWithContentsOfFile:file];
  [view setImage:image];
  [image release];
  [parent addSubview:view];
  [view release];
}

void addLink(NSView* parent, const char* text, NSRect frame) {
  NSButton* link = [[NSButton alloc] initWithFrame:frame];
  [link setBordered:NO];
  NSDictionary* attributes = [NSDictionary
      dictionaryWithObjectsAndKeys:[NSColor blueColor], NSForegroundColorAttributeName,
                                   [NSNumber numberWithInt:NSUnderlineStyleSingle],
                                   NSUnderlineStyleAttributeName, nil];
  NSAttributedString* title = [[NSAttributedString alloc] initWithString:ns(text)
                                                              attributes:attributes];
  [link setAttributedTitle:title];
  [title release];
  [parent addSubview:link];
  [link release];
}

// The window and its flipped content view, which the controls are laid out in.
NSWindow* makeFramedWindow() {
  NSRect frame = NSMakeRect(0, 0, kContentSize.width, kContentSize.height);
  NSWindow* window =
      [[NSWindow alloc] initWithContentRect:frame
                                  styleMask:NSTitledWindowMask | NSClosableWindowMask |
                                            NSMiniaturizableWindowMask | NSResizableWindowMask
                                    backing:NSBackingStoreBuffered
                                      defer:NO];
  [window setTitle:ns(kTitle)];
  HandFlippedView* content = [[HandFlippedView alloc] initWithFrame:frame];
  [window setContentView:content];
  [content release];
  return window;
}

// The scheme's label and, filling the rest of the row, its pop-up.
void addSchemeRow(NSView* content) {
  NSTextField* schemeLabel = addLabel(content, "Authentication scheme:", NSZeroRect);
  [schemeLabel sizeToFit];
  [schemeLabel setFrameOrigin:NSMakePoint(kMargin, kMargin)];
  CGFloat popUpX = NSMaxX([schemeLabel frame]) + kLabelGap;
  addPopUp(content, kSchemes, sizeof kSchemes / sizeof kSchemes[0],
           at(popUpX, kMargin, kContentSize.width - kMargin - popUpX, kControlHeight));
}

// Each user or group shows its icon before its name, cut short with an ellipsis.
void addListColumns(NSTableView* table, CGFloat width) {
  NSTableColumn* icons = [[NSTableColumn alloc] initWithIdentifier:@"icon"];
  NSImageCell* iconCell = [[NSImageCell alloc] initImageCell:nil];
  [iconCell setImageScaling:NSImageScaleNone];
  [icons setDataCell:iconCell];
  [iconCell release];
  [icons setWidth:kIconSize];
  [icons setResizingMask:0];
  [table addTableColumn:icons];
  [icons release];
  [table setRowHeight:kIconSize + kIconRowExtra];
  NSTableColumn* column = [[NSTableColumn alloc] initWithIdentifier:@"name"];
  NSTextFieldCell* nameCell = [[NSTextFieldCell alloc] initTextCell:@""];
  [nameCell setLineBreakMode:NSLineBreakByTruncatingTail];
  [column setDataCell:nameCell];
  [nameCell release];
  [column setWidth:width - kIconSize - [table intercellSpacing].width];
  [table addTableColumn:column];
  [column release];
}

// The list of users and groups, and the buttons beside it.
void addUserList(NSView* content) {
  NSScrollView* scroll = [[NSScrollView alloc] initWithFrame:at(kMargin, 43, 553, 106)];
  [scroll setBorderType:NSBezelBorder];
  [scroll setHasVerticalScroller:YES];
  [scroll setAutohidesScrollers:YES];
  NSTableView* table = [[NSTableView alloc] initWithFrame:[[scroll contentView] bounds]];
  addListColumns(table, [[scroll contentView] bounds].size.width);
  [table setHeaderView:nil];
  [scroll setDocumentView:table];
  [table release];
  [content addSubview:scroll];
  [scroll release];
  // The underlined letters of "&Add..." and "&Remove" are their keys.
  [addButton(content, "Add...", at(579, 43, 72, kControlHeight)) setKeyEquivalent:@"a"];
  NSButton* remove = addButton(content, "Remove", at(579, 70, 72, kControlHeight));
  [remove setKeyEquivalent:@"r"];
  [remove setEnabled:NO];
}

// The "Permissions" frame: the presets' pop-up and a row of boxes for each permission.
void addPermissions(NSView* content, CGFloat width) {
  NSBox* box = [[NSBox alloc] initWithFrame:at(kMargin, 159, width, 432)];
  [box setTitle:@"Permissions"];
  // Its controls lie over it in the flipped content view: the box's own content
  // view has its origin at the bottom.
  [content addSubview:box];
  [box release];
  [addPopUp(content, kPresets, sizeof kPresets / sizeof kPresets[0], at(30, 188, 198, 17))
      setEnabled:NO];
  addLabel(content, "Allow", at(30, 215, 31, kControlHeight));
  addLabel(content, "Deny", at(71, 215, 31, kControlHeight));
  size_t rows = sizeof kPermissionNames / sizeof kPermissionNames[0];
  for (size_t i = 0; i < rows; i++) {
    CGFloat y = kFirstRowY + kRowStep * i;
    addCheckBox(content, kAllowX, y, kAllowTip);
    addCheckBox(content, kDenyX, y, kDenyTip);
    addLabel(content, kPermissionNames[i], at(kNameX, y, 525, kControlHeight));
  }
}

// The two refresh buttons between their arrows.
void addRefreshRow(NSWindow* window, NSView* content) {
  NSString* images = @KT_APP_IMAGES_DIR;
  addImage(content, [images stringByAppendingPathComponent:@"entrydown.png"], at(136, 621, 16, 17));
  // Return presses it; no glyph beside its title (GNUstep's theme gives the
  // default button one).
  NSButton* refresh = addButton(content, "Refresh Parameter", at(162, 621, 166, 17));
  [window setDefaultButtonCell:[refresh cell]];
  [refresh setImagePosition:NSNoImage];
  [addButton(content, "Refresh Users & Groups", at(338, 621, 166, 17)) setKeyEquivalent:@"u"];
  addImage(content, [images stringByAppendingPathComponent:@"entryup.png"], at(514, 621, 16, 17));
}

// The string's field under its label, and the About link.
void addParameter(NSView* content, CGFloat width) {
  addLabel(content, "Permissions Parameter:", at(kMargin, 668, width, kControlHeight));
  NSTextField* field = [[NSTextField alloc] initWithFrame:at(kMargin, 695, width, 23)];
  [content addSubview:field];
  [field release];
  addLink(content, "About", at(615, 728, 36, 15));
}

NSWindow* makeWindow() {
  NSWindow* window = makeFramedWindow();
  NSView* content = [window contentView];
  CGFloat width = kContentSize.width - 2 * kMargin;
  addSchemeRow(content);
  addUserList(content);
  addPermissions(content, width);
  addRefreshRow(window, content);
  addParameter(content, width);
  [window center];
  return window;
}

// Items of the application, Edit and Window menus: title, action, key (Control).
struct Item {
  const char* title;  // null: a separator
  SEL action;
  const char* key;
};

NSMenu* addMenu(NSMenu* bar, NSString* title, const Item* items, size_t count) {
  NSMenuItem* holder = [bar addItemWithTitle:title action:NULL keyEquivalent:@""];
  NSMenu* menu = [[NSMenu alloc] initWithTitle:title];
  for (size_t i = 0; i < count; i++) {
    if (!items[i].title) {
      [menu addItem:[NSMenuItem separatorItem]];
      continue;
    }
    NSMenuItem* item = [menu addItemWithTitle:ns(items[i].title)
                                       action:items[i].action
                                keyEquivalent:items[i].key ? ns(items[i].key) : @""];
    if (items[i].key) [item setKeyEquivalentModifierMask:NSControlKeyMask];
  }
  [bar setSubmenu:menu forItem:holder];
  [menu release];
  return menu;
}

void makeMenuBar() {
  NSMenu* bar = [[NSMenu alloc] initWithTitle:@""];
  const Item app[] = {
      {"About Wyx Ruzudevuvad Uzederu", NULL, nullptr},
      {nullptr, NULL, nullptr},
      {"Hide Wyx Ruzudevuvad Uzederu", @selector(hide:), "h"},
      {"Hide Others", @selector(hideOtherApplications:), "H"},
      {"Show All", @selector(unhideAllApplications:), nullptr},
      {nullptr, NULL, nullptr},
      {"Quit Wyx Ruzudevuvad Uzederu", @selector(terminate:), "q"},
  };
  const Item edit[] = {
      {"Undo", @selector(undo:), "z"},
      {"Redo", @selector(redo:), "Z"},
      {nullptr, NULL, nullptr},
      {"Cut", @selector(cut:), "x"},
      {"Copy", @selector(copy:), "c"},
      {"Paste", @selector(paste:), "v"},
      {"Delete", @selector(delete:), nullptr},
      {"Select All", @selector(selectAll:), "a"},
  };
  const Item window[] = {
      {"Close", @selector(performClose:), "w"},
      {"Minimize", @selector(performMiniaturize:), "m"},
      {"Zoom", @selector(performZoom:), nullptr},
      {nullptr, NULL, nullptr},
      {"Bring All to Front", @selector(arrangeInFront:), nullptr},
  };
  NSMenu* appMenu = addMenu(bar, ns(kTitle), app, sizeof app / sizeof app[0]);
  addMenu(bar, @"Edit", edit, sizeof edit / sizeof edit[0]);
  NSMenu* windowMenu = addMenu(bar, @"Window", window, sizeof window / sizeof window[0]);
  [NSApp setMainMenu:bar];
  // GNUstep's horizontal menu puts an application menu of its own in front of
  // one not titled with the process name.
  while ([bar numberOfItems] > 0 && [[bar itemAtIndex:0] submenu] != appMenu)
    [bar removeItemAtIndex:0];
  [NSApp setWindowsMenu:windowMenu];
  [bar release];
}

}  // namespace

int main(int argc, char** argv) {
  const char kPermissionsArg[] = "-Permissions=";
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  [[NSUserDefaults standardUserDefaults]
      registerDefaults:[NSDictionary dictionaryWithObject:@"NSMacintoshInterfaceStyle"
                                                   forKey:@"NSMenuInterfaceStyle"]];
  anchor::dropImageMagickRep();
  [NSApplication sharedApplication];
  anchor::terminateOnSigterm();
  NSWindow* window = makeWindow();
  if (argc > 1 && strncmp(argv[1], kPermissionsArg, strlen(kPermissionsArg)) == 0)
    anchor::fillList(window, argv[1] + strlen(kPermissionsArg), KT_APP_IMAGES_DIR);
  [window makeKeyAndOrderFront:nil];
  // Once the window is up, as the application makes its menu bar.
  makeMenuBar();
  [NSApp run];
  [window release];
  [pool release];
  return EXIT_SUCCESS;
}
