#include "ui/MenuMac.h"

#import <AppKit/AppKit.h>

#include <vector>

#include "ktutil/keyMapping.h"
#include "os/nsUtil.h"
#include "plat/Assert.h"
#include "plat/Exception.h"
#include "plat/LogSrc.h"
#include "rfb/Rect.h"
#include "ui/NamedImageMac.h"
#include "ui/controlText.h"

namespace {

plat::LogSrc menuLog("MenuMac");

const unsigned kKeysymMask = 0x1ffffff;
const int kItemImageSize = 16;

}  // namespace

// The target of an item: a click reaches the item while cxx is set.
@interface MenuItemOC : NSObject {
@public
  ui::MenuMac::Item* cxx;
}
- (void)itemClicked:(id)sender;
- (BOOL)validateMenuItem:(NSMenuItem*)menuItem;
@end

@implementation MenuItemOC
- (void)itemClicked:(id)sender {
  ui::MenuMac::Item* item = cxx;
  if (item) item->activate();
}

// GNUstep enables the items of a menu that is not on screen before matching a
// key equivalent, whatever autoenablesItems says, unless the target answers
// here: the model's state holds.
- (BOOL)validateMenuItem:(NSMenuItem*)menuItem {
  ui::MenuMac::Item* item = cxx;
  return item && item->modelEnabled() ? YES : NO;
}
@end

namespace ui {

MenuMac::Item::Item(MenuMac* menu, const char* text, const char* imageName,
                    Menu::ActionCallback* callback, unsigned flags)
    : Menu::Item(menu, text, imageName, callback), target_(nil), nsItem_(nil), enabled_(true) {
  if (!text) {
    nsItem_ = [[NSMenuItem separatorItem] retain];
    return;
  }
  target_ = [[MenuItemOC alloc] init];
  target_->cxx = this;
  nsItem_ = [[NSMenuItem alloc] initWithTitle:@"" action:@selector(itemClicked:) keyEquivalent:@""];
  if (imageName) {
    std::shared_ptr<NamedImageMac> image;
    NamedImageMac::get(image, imageName, rfb::Point(kItemImageSize, kItemImageSize));
    [nsItem_ setImage:image->image()];
  }
  if (flags & Menu::kSubmenu) {
    submenu_.reset(new MenuMac(callback, menu->flags(), nil));
    submenu_->setParent(menu);
    [nsItem_ setSubmenu:submenu_->nsMenu()];
  }
  [nsItem_ setTarget:target_];
  [nsItem_ setKeyEquivalentModifierMask:0];
  setText(text);
}

MenuMac::Item::~Item() {
  if (target_) target_->cxx = nullptr;
  if ([nsItem_ target] == target_) [nsItem_ setTarget:nil];
  NSMenu* owner = [nsItem_ menu];
  if (owner && [owner indexOfItem:nsItem_] >= 0) [owner removeItem:nsItem_];
  if (submenu_) [nsItem_ setSubmenu:nil];
  submenu_.reset();
  [nsItem_ release];
  [target_ release];
}

void MenuMac::Item::setText(const char* text) {
  Menu::Item::setText(text);
  std::vector<char> label(text ? text : "", text ? text + strlen(text) + 1 : nullptr);
  if (label.empty()) label.push_back('\0');
  MenuMac* owner = static_cast<MenuMac*>(menu());
  setMnemonicKeyEquivalent(nsItem_, label.data(), (owner->flags() & 0xff) != 0);
  setControlText(nsItem_, label.data());
}

void MenuMac::Item::setShortcut(unsigned combination) {
  unichar key = (unichar)ktutil::keyEquivalentForKeysym(combination & kKeysymMask);
  [nsItem_ setKeyEquivalent:key ? [NSString stringWithCharacters:&key length:1] : @""];
  [nsItem_ setKeyEquivalentModifierMask:ktutil::cocoaModifiersFromToolkit(combination)];
}

void MenuMac::Item::setEnabled(bool enabled) {
  enabled_ = enabled;
  [nsItem_ setEnabled:enabled ? YES : NO];
}

// Items whose action goes elsewhere (the standard Edit and Window actions) are
// validated by that action's target.
bool MenuMac::Item::isEnabled() const {
  if (target_ && [nsItem_ target] == target_) return enabled_;
  return [nsItem_ isEnabled];
}

void MenuMac::Item::setChecked(bool checked) {
  [nsItem_ setState:checked ? NSOnState : NSOffState];
}

bool MenuMac::Item::isChecked() const { return [nsItem_ state] != NSOffState; }

void MenuMac::Item::activate() {
  [NSApp activateIgnoringOtherApps:YES];
  Menu::ActionCallback* callback = this->callback();
  for (Menu* m = menu(); !callback && m; m = m->parent()) callback = m->callback();
  if (!callback || !isEnabled()) return;
  try {
    callback->menuItemActivated(this);
  } catch (plat::Exception& e) {
    menuLog.error("Unhandled exception: %s", e.str());
  }
}

MenuMac::MenuMac(Menu::ActionCallback* callback, unsigned flags, NSMenu* menu)
    : Menu(this, callback),
      menu_(menu ? [menu retain] : [[NSMenu alloc] initWithTitle:@""]),
      flags_(flags) {
  [menu_ setAutoenablesItems:NO];
}

MenuMac::~MenuMac() {
  deleteItems();
  [menu_ release];
}

Menu::Item* MenuMac::createItem(const char* text, const char* imageName, Menu::Item* before,
                                Menu::ActionCallback* callback, unsigned flags) {
  NSInteger index = before ? [menu_ indexOfItem:nsItem(before)] : [menu_ numberOfItems];
  PLAT_ASSERT(index >= 0);
  Item* item = new Item(this, text, imageName, callback, flags);
  [menu_ insertItem:item->nsItem() atIndex:index];
  return item;
}

void MenuMac::removeItem(Menu::Item* item) { [menu_ removeItem:nsItem(item)]; }

NSMenuItem* MenuMac::nsItem(Menu::Item* item) {
  return item ? static_cast<Item*>(item)->nsItem() : nil;
}

int MenuMac::width() const {
  [menu_ sizeToFit];
  return (int)[[menu_ menuRepresentation] frame].size.width;
}

void MenuMac::popUpAtMouse() {
  NSPoint p = [NSEvent mouseLocation];
  popUpAt((int)p.x, (int)p.y);
}

void MenuMac::popUpAt(int x, int y) {
  NSWindow* window = [NSApp keyWindow] ? [NSApp keyWindow] : [NSApp mainWindow];
  if (!window) return;
  NSPoint inWindow = [window convertScreenToBase:NSMakePoint(x, y)];
  NSEvent* event = [NSEvent mouseEventWithType:NSRightMouseDown
                                      location:inWindow
                                 modifierFlags:0
                                     timestamp:0
                                  windowNumber:[window windowNumber]
                                       context:nil
                                   eventNumber:0
                                    clickCount:1
                                      pressure:1];
  [NSMenu popUpContextMenu:menu_ withEvent:event forView:[window contentView]];
}

Menu::Item* MenuMac::addGroupItem(MenuBar::Groups& groups, int group, const char* text, SEL action,
                                  id target, const char* key, unsigned long modifierMask,
                                  Menu::ActionCallback* callback) {
  Menu::Item* item = groups.insertItem(group, text, nullptr, callback, 0);
  NSMenuItem* ns = nsItem(item);
  if (action) {
    [ns setAction:action];
    [ns setTarget:target];
  }
  if (key) {
    [ns setKeyEquivalent:os::nsStringFromUtf8(key)];
    [ns setKeyEquivalentModifierMask:modifierMask];
  }
  return item;
}

}  // namespace ui
