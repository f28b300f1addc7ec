// The permissions editor's preset choice and letter boxes, apart from the
// widgets that show them: which item shows a set, what an item or a box makes
// of it, and how each box is shown.
#ifndef SUI_PERMISSIONPRESETS_H
#define SUI_PERMISSIONPRESETS_H

#include <vector>

#include "ktauth/Permissions.h"

namespace sui {

class PermissionPresets {
public:
  enum Id { NoAccess = 0, ViewOnly = 1, Normal = 2, Administrative = 3, Custom = 4 };

  struct Item {
    int id;
    const char* key;  // translation key of the item's text
  };

  struct Boxes {
    bool allowTicked;
    bool denyTicked;  // only in custom mode
    bool enabled;     // only in custom mode, and when the set may be edited
    bool locked;
  };

  // The choice's items in order; "No access" only when asked for (the guest row).
  static std::vector<Item> items(bool withNoAccess, bool withCustom);
  // The item that shows set. Sets are compared by written text, so a set is a
  // preset only while its letters are written exactly as "v", "d" or "f".
  static int idOf(ktauth::Permissions& set, bool guestRow);
  // What choosing id makes of set: a fresh preset, or for Custom the canonical
  // letters. False for an id that changes nothing.
  static bool apply(int id, ktauth::Permissions& set);
  static Boxes boxes(const ktauth::Permissions& set, char letter, bool customMode, bool enabled,
                     bool readOnly);
  // A click on the allow or deny box of letter: ticked allows or denies it,
  // unticked makes it unset.
  static void applyBox(ktauth::Permissions& set, char letter, bool deny, bool ticked);
  // After an edit of an entry: a set left with nothing allowed and nothing
  // denied is written as ktauth::Permissions::noneText, which every scheme
  // reads back as exactly that (an empty letters field may mean "d").
  static void keepNoneReadable(ktauth::Permissions& set);
};

}  // namespace sui

#endif
