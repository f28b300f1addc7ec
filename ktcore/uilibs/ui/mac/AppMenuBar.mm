#include "ui/AppMenuBar.h"

#include "ui/AppMenuBarTranslations.h"
#include "ui/uiTranslations.h"
#include "ktutil/ktutilTranslations.h"

#import <AppKit/AppKit.h>

#include <vector>

#include "loc/Localize.h"
#include "loc/format.h"
#include "os/AppInfo.h"
#include "os/nsUtil.h"
#include "plat/DString.h"
#include "plat/mnemonic.h"
#include "ui/MenuMac.h"

static ui::AppMenuBarTranslationsInit appMenuBarTranslationsInit;
static ui::TranslationsInit uiTranslationsInit;
static ktutil::TranslationsInit ktutilTranslationsInit;

// What macOS has and GNUstep may lack.
@protocol AppMenuBarStateColumn
- (void)setShowsStateColumn:(BOOL)shows;
@end

// Turns a menu's automatic enabling on once the application's loop runs.
// Validating an item whose action nothing in the responder chain answers
// (Undo, while no window exists) reaches GNUstep's shared document controller,
// which creates the shared workspace: that runs make_services on a first start
// and starts gdnc and waits for it. Before the loop runs no menu is shown, so
// validation can wait until the window is on screen.
@interface AppMenuBarLateAutoenabler : NSObject
+ (void)autoenableWhenRunning:(NSMenu*)menu;
@end

@implementation AppMenuBarLateAutoenabler
+ (void)autoenable:(NSMenu*)menu {
  [menu setAutoenablesItems:YES];
  [menu update];
}

+ (void)autoenableWhenRunning:(NSMenu*)menu {
  if ([NSApp isRunning]) {
    [menu setAutoenablesItems:YES];
    return;
  }
  [menu setAutoenablesItems:NO];
  // Fires from the running loop; the menu is retained until then.
  [self performSelector:@selector(autoenable:) withObject:menu afterDelay:0];
}
@end

namespace ui {

namespace {

const char* tr(const char* key) { return loc::translate(key, __FILE__, __LINE__, false); }

// A translated text with "%S" filled with the application name.
plat::DString named(const char* key, const char* name) {
  loc::FormatArg arg(name);
  return loc::formatToNew(loc::translate(key, __FILE__, __LINE__, true), &arg);
}

// The shortcuts that macOS gives Command are Control ones on Linux desktops, where
// Alt is the mnemonic key (and GNUstep reports the left Alt key as Command); Option
// becomes Shift, which either Alt key would not give alike. GNUstep compares a
// letter with the shifted character typed and ignores Shift itself: a capital letter
// is the shortcut with Shift.
const unsigned long kShortcut = NSControlKeyMask;
const char kShiftedH[] = "H";
const char kShiftedZ[] = "Z";

struct Entry {
  int group;
  const char* key;
  SEL action;
  const char* keyEquivalent;
  unsigned long modifiers;
};

}  // namespace

AppMenuBar::AppMenuBar(Menu::ActionCallback* callback, bool about, bool preferences, bool hide)
    : root_(new MenuMac(callback, 0, nil)),
      appName_(os::AppInfo::getDisplayNameStripped(true)),
      appMenu_(nullptr),
      quit_(nullptr) {
  appMenu_ = createSubmenu(appName_.get(), nullptr, true);
  appGroups_.setMenu(appMenu_->submenu());
  quit_ = root_->addGroupItem(appGroups_, 4,
                              named("ui_appmenubar_appmenu_quit", appName_.get()).c_str(),
                              @selector(terminate:), nil, "q", kShortcut, nullptr);
  window_ = createSubmenu(tr("ui_menu_window"), nullptr, true);
  edit_ = createSubmenu(tr("ui_menu_edit"), window_, true);

  NSMenu* main = root_->nsMenu();
  [NSApp setMainMenu:main];
  // A horizontal GNUstep main menu puts an application menu of its own in
  // front unless one is titled with the process name; ours is titled with the
  // display name, so the one it added goes.
  NSMenuItem* ours = MenuMac::nsItem(appMenu_);
  while ([main numberOfItems] > 0 && [main itemAtIndex:0] != ours) [main removeItemAtIndex:0];
  if ([NSApp respondsToSelector:@selector(setAppleMenu:)])
    [NSApp performSelector:@selector(setAppleMenu:) withObject:[MenuMac::nsItem(appMenu_) submenu]];
  [NSApp setWindowsMenu:[MenuMac::nsItem(window_) submenu]];

  if (about) aboutItem(0);
  if (preferences) preferencesItem(nullptr, 0);
  if (hide)
    root_->addGroupItem(appGroups_, 3, named("ui_appmenubar_appmenu_hide", appName_.get()).c_str(),
                        @selector(hide:), nil, "h", kShortcut, nullptr);
  root_->addGroupItem(appGroups_, 3, tr("ui_appmenubar_appmenu_hideothers"),
                      @selector(hideOtherApplications:), nil, kShiftedH, kShortcut, nullptr);
  root_->addGroupItem(appGroups_, 3, tr("ui_appmenubar_appmenu_showall"),
                      @selector(unhideAllApplications:), nil, nullptr, 0, nullptr);

  const Entry edit[] = {
      {1, "ui_appmenubar_editmenu_undo", @selector(undo:), "z", kShortcut},
      {1, "ui_appmenubar_editmenu_redo", @selector(redo:), kShiftedZ, kShortcut},
      {2, "ktutil_editmenu_cut", @selector(cut:), "x", kShortcut},
      {2, "ktutil_editmenu_copy", @selector(copy:), "c", kShortcut},
      {2, "ktutil_editmenu_paste", @selector(paste:), "v", kShortcut},
      {2, "ui_appmenubar_editmenu_delete", @selector(delete:), nullptr, 0},
      {2, "ktutil_editmenu_select_all", @selector(selectAll:), "a", kShortcut},
  };
  for (const Entry& e : edit)
    root_->addGroupItem(editGroups(), e.group, tr(e.key), e.action, nil, e.keyEquivalent,
                        e.modifiers, nullptr);
  const Entry window[] = {
      {1, "ui_appmenubar_windowmenu_close", @selector(performClose:), "w", kShortcut},
      {1, "ui_appmenubar_windowmenu_minimize", @selector(performMiniaturize:), "m", kShortcut},
      {1, "ui_appmenubar_windowmenu_zoom", @selector(performZoom:), nullptr, 0},
      {2, "ui_appmenubar_windowmenu_bringalltofront", @selector(arrangeInFront:), nullptr, 0},
  };
  for (const Entry& e : window)
    root_->addGroupItem(windowGroups(), e.group, tr(e.key), e.action, nil, e.keyEquivalent,
                        e.modifiers, nullptr);
}

AppMenuBar::~AppMenuBar() {
  NSMenu* main = root_->nsMenu();
  // GNUstep shows menus in windows of their own; one freed while on screen
  // stays known to the window server and is messaged later.
  [[main menuRepresentation] detachSubmenu];
  [main close];
  if ([NSApp mainMenu] == main) [NSApp setMainMenu:nil];
  NSMenu* windows = [MenuMac::nsItem(window_) submenu];
  if ([NSApp windowsMenu] == windows) {
    // GNUstep's setWindowsMenu: removes the listed windows while walking the
    // items by index: with two windows listed it runs past the end and raises
    // (here, in a destructor). Taken out one by one first, there are none.
    NSArray* open = [NSApp windows];
    for (NSUInteger i = 0; i < [open count]; i++) [NSApp removeWindowsItem:[open objectAtIndex:i]];
    [NSApp setWindowsMenu:nil];
  }
  root_.reset();
}

Menu::Item* AppMenuBar::createSubmenu(const char* title, Menu::Item* before, bool autoEnables) {
  Menu::Item* item = root_->addItem(title, nullptr, before, nullptr, Menu::kSubmenu);
  NSMenuItem* ns = MenuMac::nsItem(item);
  [ns setTarget:nil];
  std::vector<char> plain(title, title + strlen(title) + 1);
  plat::stripMnemonic(plain.data(), nullptr);
  NSMenu* submenu = [ns submenu];
  [submenu setTitle:os::nsStringFromUtf8(plain.data())];
  if (autoEnables)
    [AppMenuBarLateAutoenabler autoenableWhenRunning:submenu];
  else
    [submenu setAutoenablesItems:NO];
  if ([submenu respondsToSelector:@selector(setShowsStateColumn:)])
    [(id<AppMenuBarStateColumn>)submenu setShowsStateColumn:YES];
  return item;
}

Menu::Item* AppMenuBar::fileMenu() {
  if (!file_) file_ = createSubmenu(tr("ui_menu_file"), edit_, false);
  return file_;
}

Menu::Item* AppMenuBar::viewMenu() {
  if (!view_) view_ = createSubmenu(tr("ui_menu_view"), window_, true);
  return view_;
}

Menu::Item* AppMenuBar::helpMenu() {
  if (!help_) help_ = createSubmenu(tr("ui_menu_help"), nullptr, false);
  return help_;
}

Menu::Item* AppMenuBar::aboutItem(int) {
  if (!about_)
    about_ = root_->addGroupItem(appGroups_, 1,
                                 named("ui_appmenubar_appmenu_about", appName_.get()).c_str(),
                                 nullptr, nil, nullptr, 0, nullptr);
  return about_;
}

Menu::Item* AppMenuBar::preferencesItem(const char*, int) {
  if (!preferences_)
    preferences_ = root_->addGroupItem(appGroups_, 2, tr("ui_appmenubar_appmenu_preferences"),
                                       nullptr, nil, ",", kShortcut, nullptr);
  return preferences_;
}

Menu::Item* AppMenuBar::extraFileItem(const char*, int) { return nullptr; }

Menu::Item* AppMenuBar::addApplicationItem(const char*, int, int appGroup,
                                           Menu::ActionCallback* callback) {
  return root_->addGroupItem(appGroups_, appGroup, "", nullptr, nil, nullptr, 0, callback);
}

Menu::Item* AppMenuBar::createMenu(const char* title, Menu::Item* before) {
  return createSubmenu(title, before ? before : window_, false);
}

Menu::Items AppMenuBar::leafItems() { return root_->leafItems(); }

}  // namespace ui
