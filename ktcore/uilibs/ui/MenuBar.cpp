/*
 * Arranges menu items into numbered groups and makes the standard menus and well-known items when
 * first asked for. Separators follow from heads_: the first non-empty group is headed by its own
 * first item, a later one by the separator in front of it, and insertItem and removeItem both keep
 * this so. Asking the bar for a menu's groups makes that menu if needed and ties the groups to its
 * submenu.
 */
#include "ui/MenuBar.h"

#include "ui/uiTranslations.h"

#include "loc/Localize.h"
#include "plat/Assert.h"

static ui::TranslationsInit translationsInit;

namespace ui {

namespace {

const char* tr(const char* key) { return loc::translate(key, __FILE__, __LINE__, false); }

}  // namespace

// --- groups -----------------------------------------------------------------

int MenuBar::Groups::nextHeadGroup(int group) const {
  for (size_t g = size_t(group) + 1; g < heads_.size(); ++g)
    if (heads_[g]) return int(g);
  return -1;
}

Menu::Item* MenuBar::Groups::nextHead(int group) const {
  int g = nextHeadGroup(group);
  return g < 0 ? nullptr : heads_[g];
}

// Looks only at the groups before this one, so an empty group can pass too; insertItem relies on
// that to spot a new first group.
bool MenuBar::Groups::isFirstNonEmpty(int group) const {
  for (int g = 0; g < group && size_t(g) < heads_.size(); ++g)
    if (heads_[g]) return false;
  return true;
}

Menu::Item* MenuBar::Groups::insertItem(int group, const char* text, const char* imageName,
                                        Menu::ActionCallback* callback, unsigned flags) {
  if (heads_.size() < size_t(group) + 1) heads_.resize(size_t(group) + 1, nullptr);
  int nextGroup = nextHeadGroup(group);
  Menu::Item* next = nextGroup < 0 ? nullptr : heads_[nextGroup];
  // The place before the next head is the end of this group; with no next head, null puts the item
  // last in the menu.
  if (heads_[group]) return menu_->addItem(text, imageName, next, callback, flags);
  if (!isFirstNonEmpty(group)) {
    // Both go before next, so the separator lands ahead of the item: with A in group 0, adding B
    // to group 2 gives A, separator, B, and the separator heads group 2.
    heads_[group] = menu_->addItem(nullptr, nullptr, next, nullptr, 0);
    return menu_->addItem(text, imageName, next, callback, flags);
  }
  // The new first group: the group that was first gets a separator.
  Menu::Item* before = next;
  if (next) {
    before = menu_->addItem(nullptr, nullptr, next, nullptr, 0);
    heads_[nextGroup] = before;
  }
  // With B alone in group 1, adding A to group 0 gives A, separator, B: A heads group 0 and the
  // separator group 1.
  Menu::Item* item = menu_->addItem(text, imageName, before, callback, flags);
  heads_[group] = item;
  return item;
}

// element must not be null, which would match the null head of an empty group.
int MenuBar::Groups::groupHeadedBy(const Menu::Item* element) const {
  for (size_t g = 0; g < heads_.size(); ++g)
    if (heads_[g] == element) return int(g);
  return -1;
}

void MenuBar::Groups::removeItem(Menu::Item*& item) {
  if (!item) return;
  const Menu::Items& items = menu_->items();
  Menu::Items::const_iterator at = menu_->findItem(item);
  // The item's group begins at the nearest head at or before it and ends
  // before the next head.
  Menu::Items::const_iterator begin = at;
  // Stays -1 for an item of another menu or one with no head at or before it; no separator is
  // touched then.
  int group = -1;
  while (at != items.end() && (group = groupHeadedBy(*begin)) < 0 && begin != items.begin())
    --begin;
  if (group >= 0) {
    Menu::Items::const_iterator end = begin + 1;
    while (end != items.end() && groupHeadedBy(*end) < 0) ++end;
    // Read now, because removing a separator below erases from the list and invalidates at.
    Menu::Item* following = at + 1 != end ? *(at + 1) : nullptr;
    if (!isFirstNonEmpty(group)) {
      // A separator and one item: removing that item empties the group, so the separator goes too.
      if (end - begin == 2) {
        Menu::Item* separator = heads_[group];
        heads_[group] = nullptr;
        menu_->removeItem(separator);
      }
    } else if (heads_[group] == item) {
      heads_[group] = following;
      int nextGroup = nextHeadGroup(group);
      if (!following && nextGroup >= 0) {
        // The next group becomes the first: its separator goes, its first
        // item heads it.
        Menu::Item* separator = heads_[nextGroup];
        Menu::Items::const_iterator sep = menu_->findItem(separator);
        // Taken before the removal, which invalidates sep. Removing A from A, separator, B leaves
        // B as the head of group 1.
        heads_[nextGroup] = sep + 1 != items.end() ? *(sep + 1) : nullptr;
        menu_->removeItem(separator);
      }
    }
  }
  menu_->removeItem(item);
}

// --- the bar ------------------------------------------------------------------

MenuBar* MenuBar::inst_ = nullptr;

MenuBar::MenuBar()
    : file_(nullptr),
      edit_(nullptr),
      view_(nullptr),
      window_(nullptr),
      help_(nullptr),
      about_(nullptr),
      preferences_(nullptr),
      extraFile_(nullptr) {
  PLAT_ASSERT(!inst_);
  inst_ = this;
}

MenuBar::~MenuBar() { inst_ = nullptr; }

MenuBar::Groups& MenuBar::bind(Groups& groups, Menu::Item* menuItem) {
  // Only the menu pointer is set anew on each access; the heads stay in groups.
  groups.setMenu(menuItem ? menuItem->submenu() : nullptr);
  return groups;
}

MenuBar::Groups& MenuBar::fileGroups() { return bind(fileGroups_, fileMenu()); }

MenuBar::Groups& MenuBar::editGroups() { return bind(editGroups_, editMenu()); }

MenuBar::Groups& MenuBar::viewGroups() { return bind(viewGroups_, viewMenu()); }

MenuBar::Groups& MenuBar::windowGroups() { return bind(windowGroups_, windowMenu()); }

MenuBar::Groups& MenuBar::helpGroups() { return bind(helpGroups_, helpMenu()); }

Menu::Item* MenuBar::standardMenu(Menu::Item*& cached, const char* titleKey) {
  if (!cached) cached = createMenu(tr(titleKey), nullptr);
  return cached;
}

Menu::Item* MenuBar::fileMenu() { return standardMenu(file_, "ui_menu_file"); }

Menu::Item* MenuBar::editMenu() { return standardMenu(edit_, "ui_menu_edit"); }

Menu::Item* MenuBar::viewMenu() { return standardMenu(view_, "ui_menu_view"); }

Menu::Item* MenuBar::windowMenu() { return standardMenu(window_, "ui_menu_window"); }

Menu::Item* MenuBar::helpMenu() { return standardMenu(help_, "ui_menu_help"); }

Menu::Item* MenuBar::aboutItem(int group) {
  if (!about_) about_ = helpGroups().insertItem(group, tr("ui_menu_about"), nullptr, nullptr, 0);
  return about_;
}

Menu::Item* MenuBar::preferencesItem(const char* text, int group) {
  // text and group count only on the call that makes the item.
  if (!preferences_) preferences_ = fileGroups().insertItem(group, text, nullptr, nullptr, 0);
  return preferences_;
}

Menu::Item* MenuBar::extraFileItem(const char* text, int group) {
  if (!extraFile_) extraFile_ = fileGroups().insertItem(group, text, nullptr, nullptr, 0);
  return extraFile_;
}

Menu::Item* MenuBar::addApplicationItem(const char* text, int fileGroup, int /*appGroup*/,
                                        Menu::ActionCallback* callback) {
  return fileGroups().insertItem(fileGroup, text, nullptr, callback, 0);
}

}  // namespace ui
