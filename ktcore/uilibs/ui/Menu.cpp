/*
 * Keeps a menu's items in order and has the item manager make the matching change on the platform
 * side. An insertion has the manager build the item before the list takes it; a removal drops it
 * from the list, then from the platform, and only then deletes it. Both end with itemsChanged,
 * which deleteItems does not call.
 */
#include "ui/Menu.h"

#include <algorithm>

namespace ui {

Menu::Item::Item(Menu* menu, const char* text, const char* imageName, ActionCallback* callback)
    : menu_(menu), callback_(callback), text_(text), imageName_(imageName) {}

Menu::Item::~Item() {}

void Menu::Item::setText(const char* text) {
  if (plat::String(text) != text_) text_.assign(text);
}

void Menu::Item::setImage(const char* imageName) {
  if (plat::String(imageName) != imageName_) imageName_.assign(imageName);
}

Menu::Menu(ItemManager* manager, ActionCallback* callback)
    : manager_(manager), callback_(callback), parent_(nullptr), remembered_(nullptr) {}

Menu::~Menu() {}

Menu::Item* Menu::addItem(const char* text, const char* imageName, Item* before,
                          ActionCallback* callback, unsigned flags) {
  Items::const_iterator at = findItem(before);
  if (!before) at = items_.end();
  // The manager inserts the platform item at the same place: before it when
  // it is ours, else at the end.
  Item* item =
      manager_->createItem(text, imageName, at == items_.end() ? nullptr : before, callback, flags);
  items_.insert(items_.begin() + (at - items_.begin()), item);
  manager_->itemsChanged();
  return item;
}

Menu::Items::const_iterator Menu::findItem(const Item* item) const {
  return std::find(items_.begin(), items_.end(), item);
}

void Menu::removeItem(Item*& item) {
  if (!item) return;
  if (remembered_ == item) remembered_ = nullptr;
  Items::const_iterator at = findItem(item);
  if (at == items_.end()) return;
  items_.erase(items_.begin() + (at - items_.begin()));
  manager_->removeItem(item);
  delete item;
  item = nullptr;
  manager_->itemsChanged();
}

void Menu::removeAllItems() {
  remembered_ = nullptr;
  while (!items_.empty()) {
    // The local copy is needed: removeItem takes a reference and erases from items_, so a
    // reference to front() would mean the next item once the erase had run.
    Item* first = items_.front();
    removeItem(first);
  }
}

Menu::Items Menu::leafItems() const {
  Items leaves;
  for (Item* item : items_) {
    if (Menu* sub = item->submenu()) {
      // A submenu's leaves land where its item stood: Open, a submenu of Copy and Paste, a
      // separator and Quit give Open, Copy, Paste, Quit.
      Items inner = sub->leafItems();
      leaves.insert(leaves.end(), inner.begin(), inner.end());
    } else if (!item->isSeparator()) {
      leaves.push_back(item);
    }
  }
  return leaves;
}

void Menu::deleteItems() {
  Items doomed;
  // With items_ emptied first, an item's destructor cannot find deleted neighbours in the list.
  doomed.swap(items_);
  remembered_ = nullptr;
  for (Item* item : doomed) delete item;
}

}  // namespace ui
