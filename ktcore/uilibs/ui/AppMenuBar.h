// The application's menu bar: the main menu with the application, Edit and
// Window menus and their system actions, installed in NSApp while it lives.
#ifndef UI_APPMENUBAR_H
#define UI_APPMENUBAR_H

#include <memory>

#include "plat/String.h"
#include "ui/MenuBar.h"

namespace ui {

class MenuMac;

class AppMenuBar : public MenuBar {
public:
  // about, preferences: make those items now; hide: add "Hide <name>".
  AppMenuBar(Menu::ActionCallback* callback, bool about, bool preferences, bool hide);
  // Takes the menus out of NSApp first, so that no key equivalent or click
  // reaches the freed items.
  ~AppMenuBar() override;

  Menu::Item* fileMenu() override;
  Menu::Item* viewMenu() override;
  Menu::Item* helpMenu() override;
  Menu::Item* aboutItem(int group) override;
  Menu::Item* preferencesItem(const char* text, int group) override;
  Menu::Item* extraFileItem(const char* text, int group) override;
  Menu::Item* addApplicationItem(const char* text, int fileGroup, int appGroup,
                                 Menu::ActionCallback* callback) override;
  Menu::Item* createMenu(const char* title, Menu::Item* before) override;
  Menu::Items leafItems() override;

  // A submenu item of the bar, titled without its "&" markers.
  Menu::Item* createSubmenu(const char* title, Menu::Item* before, bool autoEnables);

  MenuMac* root() const { return root_.get(); }
  Menu::Item* quitItem() const { return quit_; }
  Menu::Item* appMenuItem() const { return appMenu_; }

private:
  std::unique_ptr<MenuMac> root_;
  plat::String appName_;
  Menu::Item* appMenu_;
  Groups appGroups_;
  Menu::Item* quit_;
};

}  // namespace ui

#endif
