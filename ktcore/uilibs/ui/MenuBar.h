// The portable menu bar: the five standard menus, made on first use, each
// with numbered item groups, and a few well-known items.
#ifndef UI_MENUBAR_H
#define UI_MENUBAR_H

#include <vector>

#include "ui/Menu.h"

namespace ui {

class MenuBar {
public:
  // Numbered groups of one menu: non-empty groups follow in number order with
  // exactly one separator between two of them.
  class Groups {
  public:
    Groups() : menu_(nullptr) {}
    explicit Groups(Menu* menu) : menu_(menu) {}

    Menu* menu() const { return menu_; }
    void setMenu(Menu* menu) { menu_ = menu; }

    Menu::Item* insertItem(int group, const char* text, const char* imageName,
                           Menu::ActionCallback* callback, unsigned flags);
    // Also removes a separator the group or its neighbour no longer needs;
    // null does nothing.
    void removeItem(Menu::Item*& item);
    // The first head after group, or null.
    Menu::Item* nextHead(int group) const;
    bool isFirstNonEmpty(int group) const;
    // The first element of each group (its separator, or for the first group
    // its first item); null for an empty group.
    const std::vector<Menu::Item*>& heads() const { return heads_; }

  private:
    int nextHeadGroup(int group) const;
    // The group whose head element is, or -1.
    int groupHeadedBy(const Menu::Item* element) const;

    Menu* menu_;
    std::vector<Menu::Item*> heads_;
  };

  // Only one bar may exist at a time.
  MenuBar();
  virtual ~MenuBar() = 0;
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  static MenuBar* instance() { return inst_; }

  // The groups of a standard menu, bound to that menu's submenu.
  virtual Groups& fileGroups();
  virtual Groups& editGroups();
  virtual Groups& viewGroups();
  virtual Groups& windowGroups();
  virtual Groups& helpGroups();

  // The item that carries a standard menu, made on first use.
  virtual Menu::Item* fileMenu();
  virtual Menu::Item* editMenu();
  virtual Menu::Item* viewMenu();
  virtual Menu::Item* windowMenu();
  virtual Menu::Item* helpMenu();

  // Made once, later calls return the same item.
  virtual Menu::Item* aboutItem(int group);
  virtual Menu::Item* preferencesItem(const char* text, int group);
  virtual Menu::Item* extraFileItem(const char* text, int group);
  // A new item each call.
  virtual Menu::Item* addApplicationItem(const char* text, int fileGroup, int appGroup,
                                         Menu::ActionCallback* callback);

  virtual Menu::Item* createMenu(const char* title, Menu::Item* before) = 0;
  virtual Menu::Items leafItems() = 0;

protected:
  // A standard menu's item, made on first use with its translated title.
  Menu::Item* standardMenu(Menu::Item*& cached, const char* titleKey);
  static Groups& bind(Groups& groups, Menu::Item* menuItem);

  Menu::Item* file_;
  Menu::Item* edit_;
  Menu::Item* view_;
  Menu::Item* window_;
  Menu::Item* help_;
  Menu::Item* about_;
  Menu::Item* preferences_;
  Menu::Item* extraFile_;
  Groups fileGroups_;
  Groups editGroups_;
  Groups viewGroups_;
  Groups windowGroups_;
  Groups helpGroups_;

private:
  static MenuBar* inst_;
};

}  // namespace ui

#endif
