// The process-wide letter registry of Permissions: the built-in letters and those
// that features add at start-up.
#include "ktauth/Permissions.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "loc/Localize.h"
#include "plat/Assert.h"

namespace ktauth {

namespace {

struct BuiltinLetter {
  char letter;
  const char* descKey;
  const char* groups;
  const char* paramNames;
};

// Registered in this order, which is also the display order. q stands last because later letters
// are inserted in front of it. Each character of groups names one group, so "fdv" puts the letter
// into f, d and v.
const BuiltinLetter kBuiltins[] = {
    {Permissions::view, "ktauth_permissions_view_desc", "fdv", nullptr},
    {Permissions::keyEvents, "ktauth_permissions_keyevents_desc", "fdi", "AcceptKeyEvents"},
    {Permissions::ptrEvents, "ktauth_permissions_ptrevents_desc", "fdi", "AcceptPointerEvents"},
    {Permissions::cutText, "ktauth_permissions_cuttext_desc", "fdi", "AcceptCutText,SendCutText"},
    {Permissions::noQuery, "ktauth_permissions_noquery_desc", "f", nullptr},
};

bool builtinsRegistered = false;

// Owns the records; lives from first use to exit, after the feature descriptors.
// The list handed out holds the same records in display order.
struct DefnStore {
  std::vector<std::unique_ptr<Permissions::PermissionDefn>> owned;
  Permissions::DefnList list;

  // Frees the record, so the pointer must already be out of list when this is called.
  void erase(const Permissions::PermissionDefn* d) {
    for (auto it = owned.begin(); it != owned.end(); ++it) {
      if (it->get() == d) {
        owned.erase(it);
        return;
      }
    }
  }
};

// Built on first use, so a registration made during another file's static initialisation already
// finds a store.
DefnStore& store() {
  static DefnStore s;
  return s;
}

// An empty piece between commas, or after a trailing one, is an empty name.
std::vector<plat::String> splitNames(const char* names) {
  // Null gives no names at all, while an empty text gives one empty name. ",a," gives three:
  // empty, "a", empty.
  std::vector<plat::String> out;
  if (!names) return out;
  const char* start = names;
  for (const char* p = names;; p++) {
    if (*p == ',' || *p == '\0') {
      out.push_back(plat::String(start, int(p - start)));
      if (*p == '\0') break;
      start = p + 1;
    }
  }
  return out;
}

}  // namespace

// These point into the nodes of the group map. That holds because std::map keeps its nodes in
// place on insertion and groups are not erased, even when their last member goes.
const Permissions::PermissionGroupDefn* Permissions::letterGroups[Permissions::nCodes] = {};
uint32_t Permissions::letterGroupMembers[Permissions::nCodes] = {};

Permissions::DefnList& Permissions::defns() { return store().list; }

Permissions::GroupMap& Permissions::groups() {
  static GroupMap permissionGroupDefns;
  return permissionGroupDefns;
}

void Permissions::initDefinitions() {
  if (builtinsRegistered) return;
  // Set before the loop, because registerPermission calls initDefinitions again; set afterwards,
  // the two would recurse without end.
  builtinsRegistered = true;
  for (const BuiltinLetter& b : kBuiltins)
    registerPermission(b.letter, loc::translate(b.descKey, __FILE__, __LINE__, false), b.groups,
                       b.paramNames);
}

void Permissions::registerPermission(char letter, const char* description, const char* groupLetters,
                                     const char* paramNames) {
  // The built-in letters must go in first, so that a feature reusing one of them fails the checks
  // below and new letters find q to stand before.
  initDefinitions();
  char code = letter;
  GroupMap& permissionGroupDefns = groups();
  // The check's text is the expression as written: keep its spacing.
  // clang-format off
  PLAT_ASSERT(code >= minCode && code < minCode+nCodes && permissionGroupDefns.find(code) == permissionGroupDefns.end());
  // clang-format on
  PLAT_ASSERT(!lookupPermissionDefn(code));

  std::unique_ptr<PermissionDefn> made = std::make_unique<PermissionDefn>();
  PermissionDefn* d = made.get();
  d->letter = code;
  d->description.assign(description);
  d->paramNames = splitNames(paramNames);

  DefnList& list = defns();
  DefnList::iterator pos = list.begin();
  while (pos != list.end() && (*pos)->letter != noQuery) ++pos;
  // pos points into list, not into owned, so growing owned leaves it valid. Moving the unique_ptr
  // leaves the record at the address held in d.
  store().owned.push_back(std::move(made));
  list.insert(pos, d);

  // A null groupLetters puts the letter in no group.
  for (const char* g = groupLetters; g && *g; g++) {
    GroupMap::iterator it = permissionGroupDefns.find(*g);
    if (it == permissionGroupDefns.end()) {
      PermissionGroupDefn empty;
      memset(empty.members, 0, sizeof(empty.members));
      it = permissionGroupDefns.insert(GroupMap::value_type(*g, empty)).first;
      if (isLetter(*g)) letterGroups[index(*g)] = &it->second;
    }
    // The flags and the bit mask hold the same membership for different readers, so they must
    // change together, here and in unregisterPermission.
    it->second.members[index(code)] = true;
    if (isLetter(*g)) letterGroupMembers[index(*g)] |= uint32_t(1) << index(code);
  }
}

const Permissions::PermissionDefn* Permissions::lookupPermissionDefn(char letter) {
  initDefinitions();
  for (const PermissionDefn* d : defns())
    if (d->letter == letter) return d;
  return nullptr;
}

// A letter that is not registered changes nothing in the list. Sets that already hold a state for
// the letter keep it, since only the registry is touched.
void Permissions::unregisterPermission(char letter) {
  initDefinitions();
  DefnList& list = defns();
  for (DefnList::iterator it = list.begin(); it != list.end(); ++it) {
    if ((*it)->letter == letter) {
      PermissionDefn* d = *it;
      list.erase(it);
      store().erase(d);
      break;
    }
  }
  // Anything outside a to z has no slot, and its index would fall outside the member arrays.
  if (!isLetter(letter)) return;
  // The groups stay even when emptied. Such a letter still counts as a group: it sets nothing in a
  // text and cannot be registered as a permission letter.
  for (GroupMap::value_type& g : groups()) g.second.members[index(letter)] = false;
  for (uint32_t& m : letterGroupMembers) m &= ~(uint32_t(1) << index(letter));
}

const Permissions::DefnList& Permissions::getPermissionDefns() {
  initDefinitions();
  return defns();
}

// Group names are not limited to a to z, so other characters are looked up in the map instead of
// the array.
const Permissions::PermissionGroupDefn* Permissions::lookupGroup(char letter) {
  initDefinitions();
  if (isLetter(letter)) return letterGroups[index(letter)];
  GroupMap& g = groups();
  GroupMap::const_iterator it = g.find(letter);
  return it == g.end() ? nullptr : &it->second;
}

}  // namespace ktauth
