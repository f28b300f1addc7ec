/*
 * Translates between a permission set and the editor's choice items and boxes, without touching a
 * widget. kPresets ties each item's id to its text key and letters, and items, idOf and apply read
 * that one table, so a further preset needs a row there and an id. The box functions deal with one
 * letter of a set at a time.
 */
#include "sui/PermissionPresets.h"

#include "sui/suiTranslations.h"

#include <cstring>

static sui::TranslationsInit translationsInit;

namespace sui {

namespace {
struct Preset {
  int id;
  const char* key;
  const char* letters;  // null: not a preset of letters
};

// The choice shows its items in this order.
const Preset kPresets[] = {
    {PermissionPresets::NoAccess, "sui_optperm_noaccess", nullptr},
    {PermissionPresets::ViewOnly, "sui_optperm_view", "v"},
    {PermissionPresets::Normal, "sui_optperm_normal", "d"},
    {PermissionPresets::Administrative, "sui_optperm_admin", "f"},
    {PermissionPresets::Custom, "sui_optperm_custom", nullptr},
};
}  // namespace

std::vector<PermissionPresets::Item> PermissionPresets::items(bool withNoAccess, bool withCustom) {
  std::vector<Item> out;
  for (const Preset& p : kPresets) {
    if ((p.id == NoAccess && !withNoAccess) || (p.id == Custom && !withCustom)) continue;
    out.push_back(Item{p.id, p.key});
  }
  return out;
}

int PermissionPresets::idOf(ktauth::Permissions& set, bool guestRow) {
  if (guestRow && set == ktauth::Permissions()) return NoAccess;
  // A set written "f" gives Administrative. An empty set outside the guest row matches no letters
  // and so ends up as Custom.
  for (const Preset& p : kPresets)
    if (p.letters && set == ktauth::Permissions(p.letters)) return p.id;
  return Custom;
}

bool PermissionPresets::apply(int id, ktauth::Permissions& set) {
  if (id == NoAccess) {
    set = ktauth::Permissions();
    return true;
  }
  if (id == Custom) {
    set.normalize();
    return true;
  }
  for (const Preset& p : kPresets) {
    if (p.id == id && p.letters) {
      set = ktauth::Permissions(p.letters);
      return true;
    }
  }
  return false;
}

PermissionPresets::Boxes PermissionPresets::boxes(const ktauth::Permissions& set, char letter,
                                                  bool customMode, bool enabled, bool readOnly) {
  // Outside custom mode the allow ticks still show what a preset grants, but the boxes cannot be
  // used.
  return Boxes{set.isAllowed(letter), customMode && set.isDenied(letter), enabled && customMode,
               readOnly};
}

void PermissionPresets::applyBox(ktauth::Permissions& set, char letter, bool deny, bool ticked) {
  if (!ticked) {
    set.setUnset(letter);
  } else if (deny) {
    set.setDenied(letter);
  } else {
    set.setAllowed(letter);
  }
}

void PermissionPresets::keepNoneReadable(ktauth::Permissions& set) {
  // The text is compared too, so an empty set already written as noneText is not parsed again.
  if (set.isEmpty() && strcmp(set.toString(), ktauth::Permissions::noneText) != 0)
    set.parse(ktauth::Permissions::noneText);
}

}  // namespace sui
