// The menu model over an NSMenu, and its items over NSMenuItems.
#ifndef UI_MENUMAC_H
#define UI_MENUMAC_H

#include <memory>

#include "ui/Menu.h"
#include "ui/MenuBar.h"

#ifdef __OBJC__
@class MenuItemOC;
@class NSMenu;
@class NSMenuItem;

namespace ui {

class MenuMac : public Menu::ItemManager, public Menu {
public:
  class Item : public Menu::Item {
  public:
    Item(MenuMac* menu, const char* text, const char* imageName, Menu::ActionCallback* callback,
         unsigned flags);
    // Takes the NSMenuItem out of its menu and the target off it, so that no
    // click or key equivalent reaches the freed item.
    ~Item() override;

    void setText(const char* text) override;
    void setShortcut(unsigned combination) override;
    void setEnabled(bool enabled) override;
    bool isEnabled() const override;
    void setChecked(bool checked) override;
    bool isChecked() const override;
    Menu* submenu() const override { return submenu_.get(); }

    // The item was chosen: the nearest callback on the way up hears it.
    void activate();
    NSMenuItem* nsItem() const { return nsItem_; }
    // What setEnabled last set, which the item's target answers to GNUstep's validation.
    bool modelEnabled() const { return enabled_; }
    MenuMac* submenuMac() const { return submenu_.get(); }

  private:
    MenuItemOC* target_;
    NSMenuItem* nsItem_;
    bool enabled_;  // the model's state, which GNUstep's auto-enabling does not change
    std::unique_ptr<MenuMac> submenu_;
  };

  // flags: a non-zero low byte makes each label's "&" character its key
  // equivalent. menu nil: a new one.
  MenuMac(Menu::ActionCallback* callback, unsigned flags, NSMenu* menu);
  // Deletes every item, then releases the menu.
  ~MenuMac() override;

  Menu::Item* createItem(const char* text, const char* imageName, Menu::Item* before,
                         Menu::ActionCallback* callback, unsigned flags) override;
  // The manager's half of a removal; the model's is Menu::removeItem.
  void removeItem(Menu::Item* item) override;
  void itemsChanged() override {}

  // GNUstep has no positioned pop-up: both use its blocking context-menu pop-up
  // at a mouse-down event made at the point, in the key (else main) window.
  void popUpAtMouse();
  void popUpAt(int x, int y);
  int width() const;
  static NSMenuItem* nsItem(Menu::Item* item);
  NSMenu* nsMenu() const { return menu_; }
  unsigned flags() const { return flags_; }

  // An item of groups's menu; with an action, that action and target; with a
  // key text, that key equivalent and modifier mask.
  Menu::Item* addGroupItem(MenuBar::Groups& groups, int group, const char* text, SEL action,
                           id target, const char* key, unsigned long modifierMask,
                           Menu::ActionCallback* callback);

private:
  NSMenu* menu_;
  unsigned flags_;
};

}  // namespace ui

#endif

#endif
