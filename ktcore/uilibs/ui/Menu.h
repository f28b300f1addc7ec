// The portable menu model: an ordered list of items whose platform objects an
// item manager makes and removes.
#ifndef UI_MENU_H
#define UI_MENU_H

#include <vector>

#include "plat/String.h"

namespace ui {

class Menu {
public:
  class Item;

  class ActionCallback {
  public:
    virtual ~ActionCallback() {}
    virtual void menuItemActivated(Item* item) = 0;
  };

  // Makes and removes the platform's items.
  class ItemManager {
  public:
    virtual ~ItemManager() {}
    // text null (and no image name) makes a separator; before null: at the end.
    virtual Item* createItem(const char* text, const char* imageName, Item* before,
                             ActionCallback* callback, unsigned flags) = 0;
    // Takes the item out of the platform menu; the model deletes it.
    virtual void removeItem(Item* item) = 0;
    virtual void itemsChanged() = 0;
    virtual void itemsChanging() {}
  };

  // Item flag: the item carries a submenu.
  static const unsigned kSubmenu = 4;

  class Item {
  public:
    Item(Menu* menu, const char* text, const char* imageName, ActionCallback* callback);
    virtual ~Item();
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    virtual void setText(const char* text);
    // Key combination word: keysym in bits 0-24, Shift 25, Command 26, Option 27.
    virtual void setShortcut(unsigned /*combination*/) {}
    virtual void setImage(const char* imageName);
    virtual void setEnabled(bool /*enabled*/) {}
    virtual bool isEnabled() const { return true; }
    virtual bool isSeparator() const { return text_.isNull() && imageName_.isNull(); }
    virtual void setChecked(bool /*checked*/) {}
    virtual bool isChecked() const { return false; }
    virtual Menu* submenu() const { return nullptr; }

    Menu* menu() const { return menu_; }
    ActionCallback* callback() const { return callback_; }
    void setCallback(ActionCallback* callback) { callback_ = callback; }
    const char* text() const { return text_.get(); }
    const char* imageName() const { return imageName_.get(); }

  private:
    Menu* menu_;
    ActionCallback* callback_;
    plat::String text_;
    plat::String imageName_;
  };

  typedef std::vector<Item*> Items;

  Menu(ItemManager* manager, ActionCallback* callback);
  // Forgets the items without deleting them: their owner deletes them.
  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  // Inserted before before, or at the end when that is null or not in this menu.
  Item* addItem(const char* text, const char* imageName, Item* before, ActionCallback* callback,
                unsigned flags);
  Items::const_iterator findItem(const Item* item) const;
  bool contains(const Item* item) const { return findItem(item) != items_.end(); }
  // Deletes an item of this menu and nulls the caller's pointer; null or an
  // item of another menu is left alone.
  void removeItem(Item*& item);
  void removeAllItems();
  // Every item that is not a separator, a submenu's items in place of its item.
  Items leafItems() const;
  // Deletes every item without telling the manager.
  void deleteItems();

  const Items& items() const { return items_; }
  ActionCallback* callback() const { return callback_; }
  void setCallback(ActionCallback* callback) { callback_ = callback; }
  Menu* parent() const { return parent_; }
  void setParent(Menu* parent) { parent_ = parent; }
  Item* remembered() const { return remembered_; }
  void setRemembered(Item* item) { remembered_ = item; }

private:
  ItemManager* manager_;
  ActionCallback* callback_;
  Menu* parent_;
  Items items_;
  Item* remembered_;
};

}  // namespace ui

#endif
