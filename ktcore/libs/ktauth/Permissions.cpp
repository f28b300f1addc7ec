/*
 * Keeps one state per letter beside the text the states were read from. Parsing expands group
 * letters through the registry's tables and commits only when the whole text is good. Changing a
 * letter drops the kept text, and toString builds the canonical one when next asked. Merging and
 * restricting work letter by letter and may take over the other set's text when the states end up
 * equal.
 */
#include "ktauth/Permissions.h"

#include "ktauth/ktauthTranslations.h"

#include <cstring>
#include <utility>

#include "loc/Localize.h"
#include "plat/DString.h"

static ktauth::TranslationsInit translationsInit;

namespace ktauth {

namespace {

// The letters are parsed at each use, so a group letter here covers whichever members are
// registered at that moment.
struct Preset {
  const char* letters;
  const char* key;
};

// In the order of testing; the empty text stands for "nothing allowed".
const Preset kPresets[] = {
    {"", "ktauth_permissions_desc_noaccess"},   {"f", "ktauth_permissions_desc_full"},
    {"d", "ktauth_permissions_desc_defaults"},  {"v", "ktauth_permissions_desc_viewonly"},
    {"i", "ktauth_permissions_desc_inputonly"},
};

const char* translated(const char* key) { return loc::translate(key, __FILE__, __LINE__, false); }

}  // namespace

Permissions::ParseException::ParseException(const char* text)
    : plat::Exception(0, "Invalid permissions string: %s", text) {
  plat::strAppend(type, sizeof(type), "PermissionsParse");
}

const char Permissions::noneText[] = "0";

Permissions::Permissions() : valid(false) {
  // Fills the group tables that readLetters uses without a registry call. The text constructor
  // delegates here, so this has run before its parse.
  initDefinitions();
  memset(states, 0, sizeof(states));
}

Permissions::Permissions(const char* t) : Permissions() { parse(t); }

Permissions::Permissions(const Permissions& other) : text(other.text), valid(other.valid) {
  memcpy(states, other.states, sizeof(states));
}

Permissions::Permissions(Permissions&& other) noexcept
    : text(std::move(other.text)), valid(other.valid) {
  memcpy(states, other.states, sizeof(states));
}

Permissions& Permissions::operator=(Permissions&& other) noexcept {
  memcpy(states, other.states, sizeof(states));
  text = std::move(other.text);
  valid = other.valid;
  return *this;
}

Permissions& Permissions::operator=(const Permissions& other) {
  if (this != &other) {
    memcpy(states, other.states, sizeof(states));
    text = other.text;
    valid = other.valid;
  }
  return *this;
}

Permissions::~Permissions() {}

// The signs move one way: "-" is accepted only while allowing, "!" while allowing or clearing, and
// "+" once while allowing. A later letter overwrites an earlier one, so "s!s" ends with s denied
// and "f-q!h" allows f's members without q and denies h. "0" changes nothing.
bool Permissions::readLetters(const char* t, const char* end, uint8_t* out) {
  enum Mode { Allow, Clear, Deny } mode = Allow;
  bool plusSeen = false;
  for (const char* p = t; p < end; p++) {
    char c = *p;
    // Letters first: they are most of every text.
    if (isLetter(c)) {
      uint8_t s = mode == Allow ? Allowed : mode == Deny ? Denied : Unset;
      // Every set has registered the built-in letters (constructor), so the
      // table is filled: no registry call per byte.
      if (letterGroups[index(c)]) {
        // Each round handles the lowest set bit and then clears it. With c, k and p in group i,
        // the bits visited are 2, 10 and 15. A group without members writes nothing.
        for (uint32_t m = letterGroupMembers[index(c)]; m; m &= m - 1) out[__builtin_ctz(m)] = s;
      } else {
        // A letter need not be registered to get a state: "x" simply allows x.
        out[index(c)] = s;
      }
    } else if (c == '!') {
      if (mode == Deny) return false;
      mode = Deny;
    } else if (c == '-') {
      if (mode != Allow) return false;
      mode = Clear;
    } else if (c == '+') {
      if (mode != Allow || plusSeen) return false;
      plusSeen = true;
    } else if (c != '0') {
      return false;
    }
  }
  return true;
}

// Null and empty differ: null leaves the set invalid and without a text, while "" is a valid text
// that allows nothing.
void Permissions::parse(const char* t) {
  if (!t) {
    clear();
    return;
  }
  parse(t, strlen(t));
}

void Permissions::parse(const char* t, size_t length) {
  // Reading into a scratch array is what keeps the set untouched when a bad byte follows good
  // ones.
  uint8_t read[nCodes] = {};
  // The copy supplies the terminator that the caller's bytes may lack.
  if (!readLetters(t, t + length, read)) throw ParseException(plat::String(t, int(length)).c_str());
  memcpy(states, read, sizeof(states));
  text.assign(t, length);
  valid = true;
}

void Permissions::clear() {
  memset(states, 0, sizeof(states));
  text.adopt(nullptr);
  valid = false;
}

void Permissions::buildCanonical() {
  // Each letter once and one "!".
  char out[nCodes + 1];
  // A letter is either allowed or denied, so 26 letters and one "!" are the most that out must
  // hold. The length is passed on, so no terminator is written.
  size_t n = 0;
  bool anyDenied = false;
  for (int i = 0; i < nCodes; i++) {
    if (states[i] == Allowed) out[n++] = char(minCode + i);
    anyDenied = anyDenied || states[i] == Denied;
  }
  if (anyDenied) {
    out[n++] = '!';
    for (int i = 0; i < nCodes; i++)
      if (states[i] == Denied) out[n++] = char(minCode + i);
  }
  text.assign(out, n);
}

// Building the text here does not make the set valid; only normalize and parsing do that on their
// own.
const char* Permissions::toString() {
  if (text.isNull()) buildCanonical();
  return text.c_str();
}

// Replaces a kept text too: "0" becomes empty and "v" becomes its member letters.
void Permissions::normalize() {
  buildCanonical();
  valid = true;
}

Permissions::State Permissions::state(char letter) const {
  return isLetter(letter) ? State(states[index(letter)]) : Unset;
}

void Permissions::setState(char letter, State s) {
  if (!isLetter(letter)) return;
  // A group letter in a written text stands for its members, so it can only
  // be set through them: a state of its own would read back as the group.
  if (const PermissionGroupDefn* g = lookupGroup(letter)) {
    for (int i = 0; i < nCodes; i++)
      if (g->members[i]) states[i] = s;
  } else {
    states[index(letter)] = s;
  }
  // Dropped even if the state was already s, so a group letter in the old text is spelled out next
  // time. valid stays as it was.
  text.adopt(nullptr);
}

void Permissions::setAllowed(char letter) { setState(letter, Allowed); }
void Permissions::setDenied(char letter) { setState(letter, Denied); }
void Permissions::setUnset(char letter) { setState(letter, Unset); }

// Only allowed letters are compared, so "!f" matches the first preset just as an empty text does.
const char* Permissions::describe() const {
  for (const Preset& preset : kPresets) {
    Permissions p(preset.letters);
    if (equivalent(p)) return translated(preset.key);
  }
  return nullptr;
}

// A text that does not parse is shown in the custom form, like one that matches no preset. Null
// parses to an empty set and so gets the first preset's name.
plat::String Permissions::describeText(const char* t) {
  try {
    Permissions p(t);
    if (const char* name = p.describe()) return plat::String(name);
  } catch (plat::Exception&) {
  }
  return plat::DString::format("%s (%s)", translated("ktauth_permissions_desc_custom"), t ? t : "");
}

// Denied and unset count as the same here; sameStates tells them apart.
bool Permissions::equivalent(const Permissions& other) const {
  for (int i = 0; i < nCodes; i++)
    if ((states[i] == Allowed) != (other.states[i] == Allowed)) return false;
  return true;
}

bool Permissions::sameStates(const Permissions& other) const {
  return memcmp(states, other.states, sizeof(states)) == 0;
}

// Compares texts, not states, so "v" and "ls" differ even when v stands for exactly l and s. The
// copies are needed because toString may have to build the text.
bool Permissions::operator==(const Permissions& other) const {
  Permissions a(*this), b(other);
  return strcmp(a.toString(), b.toString()) == 0;
}

// True when other agrees on each letter that this set allows or denies; letters unset here demand
// nothing. "s!c" contains "sk!c" but not "sk", and an empty set contains any other.
bool Permissions::contains(const Permissions& other) const {
  for (int i = 0; i < nCodes; i++) {
    if (states[i] == Allowed && other.states[i] != Allowed) return false;
    if (states[i] == Denied && other.states[i] != Denied) return false;
  }
  return true;
}

bool Permissions::anyAllowed() const {
  for (uint32_t s : states)
    if (s == Allowed) return true;
  return false;
}

bool Permissions::isEmpty() const {
  for (int i = 0; i < nCodes; i++)
    if (states[i] != Unset) return false;
  return true;
}

bool Permissions::hasInput() const { return isAllowed(keyEvents) || isAllowed(ptrEvents); }

// An unchanged set keeps its own text, even if the other's differs.
void Permissions::afterCombine(bool changed, const Permissions& other, bool otherOffersText) {
  if (!changed) return;
  if (sameStates(other) && otherOffersText) {
    text = other.text;
    valid = true;
  } else {
    // Nothing to take over: the canonical letters are written from now on.
    text.adopt(nullptr);
    valid = false;
  }
}

// Denied wins over everything and allowed fills only unset letters: "sk" merged with "!k" gives
// "s!k". The other's text is taken only from a valid set.
void Permissions::merge(const Permissions& other) {
  bool changed = false;
  for (int i = 0; i < nCodes; i++) {
    uint8_t s = states[i];
    if (other.states[i] == Denied)
      s = Denied;
    else if (other.states[i] == Allowed && s == Unset)
      s = Allowed;
    changed = changed || s != states[i];
    states[i] = s;
  }
  afterCombine(changed, other, other.valid);
}

// An allowed letter survives only if other allows it too, and a letter denied in other becomes
// denied even if it was unset here. "sk" restricted by "!k" gives "!k", with s back to unset.
void Permissions::restrict(const Permissions& other) {
  bool changed = false;
  for (int i = 0; i < nCodes; i++) {
    uint8_t s = states[i];
    if (other.states[i] == Denied)
      s = Denied;
    else if (other.states[i] == Unset && s == Allowed)
      s = Unset;
    changed = changed || s != states[i];
    states[i] = s;
  }
  afterCombine(changed, other, other.hasText());
}

}  // namespace ktauth
