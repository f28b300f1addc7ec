/*
 * Turns one access entry into text and back: an optional '%' for a group, the name, a colon and
 * the permission letters, as in "%staff:r". parse takes a single entry, already cut out of its
 * comma-separated list. The write overloads produce the same form for a string, a text writer or a
 * raw buffer, and each gets its name from checkedName, so a name that would read back differently
 * throws before any output. The text shown to people is separate: displayText picks it, with help
 * from a resolver shared by all principals.
 */
#include "sysauth/SecurityPrincipal.h"

#include "sysauth/sysauthTranslations.h"

#include <cstring>
#include <utility>

#include "loc/Localize.h"
#include "loc/format.h"
#include "plat/Assert.h"

static sysauth::TranslationsInit translationsInit;

namespace sysauth {

namespace {
const char kAllUsers[] = "*";
const char kGroupMark = '%';
const char kNameEnd = ':';
const char kEntrySeparator = ',';

bool isLeadingSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
}  // namespace

// While this is null, displayText makes no lookup and falls back to the stored names.
SecurityPrincipal::NameResolver* SecurityPrincipal::resolver = nullptr;

SecurityPrincipal::UnwritableName::UnwritableName(const char* name, bool isGroup)
    : plat::Exception(unwritableNameMessage(name, isGroup).c_str()) {
  plat::strAppend(type, sizeof(type), "UnwritableName");
}

plat::DString SecurityPrincipal::UnwritableName::unwritableNameMessage(const char* name,
                                                                       bool isGroup) {
  const char* key = isGroup ? "sysauth_securityprincipal_unwritable_group"
                            : "sysauth_securityprincipal_unwritable_user";
  loc::FormatArg arg(name ? name : "");
  loc::FormatArg* args = &arg;
  return loc::formatToNew(loc::translate(key, __FILE__, __LINE__, true), args);
}

SecurityPrincipal::SecurityPrincipal() : group(false) {}

SecurityPrincipal::SecurityPrincipal(const char* i, const ktauth::Permissions& p, bool isGroup,
                                     const char* dn)
    : id(i), displayName(dn), permissions(p), group(isGroup) {
  applyAllUsersRule();
}

// The user "*" gets the translated text for all users, whatever display name it was given. A group
// called "*" is left alone.
void SecurityPrincipal::applyAllUsersRule() {
  const char* id = this->id.c_str();
  PLAT_ASSERT(id);
  if (!group && strcmp(id, kAllUsers) == 0)
    displayName.assign(
        loc::translate("sysauth_securityprincipal_all_users", __FILE__, __LINE__, false));
}

void SecurityPrincipal::parse(const char* text) {
  if (!text) text = "";
  parse(text, strlen(text));
}

// The text needs no terminator, as length alone bounds it. "%staff:r" gives the group "staff" with
// the letter r. Without a colon the rest is all name and the permissions are cleared.
void SecurityPrincipal::parse(const char* text, size_t length) {
  bool isGroup = length > 0 && text[0] == kGroupMark;
  const char* name = isGroup ? text + 1 : text;
  const char* end = text + length;
  const char* colon = static_cast<const char*>(memchr(name, kNameEnd, size_t(end - name)));
  // Letters first: a bad letter throws and leaves the set, and so the whole
  // entry, untouched.
  if (colon)
    permissions.parse(colon + 1, size_t(end - colon - 1));
  else
    permissions.clear();
  group = isGroup;
  id.assign(name, size_t((colon ? colon : end) - name));
  // The old display name belonged to the previous id. Null, unlike an empty string, lets
  // displayText ask the resolver again.
  if (!displayName.isNull()) displayName.adopt(nullptr);
  applyAllUsersRule();
}

bool SecurityPrincipal::isWritableName(const char* name, bool isGroup, bool leadsString) {
  return writableLength(name, isGroup, leadsString) >= 0;
}

// Returns the name's length, or -1 when it can't be written; an empty name is writable and gives
// 0.
ptrdiff_t SecurityPrincipal::writableLength(const char* name, bool isGroup, bool leadsString) {
  if (!name) return -1;
  static const char kBreaks[] = {kEntrySeparator, kNameEnd, '\0'};
  // Stops at the first comma, colon or terminator. For "a,b" it stops at 1, where the comma shows
  // that the name would be cut there on reading.
  size_t length = strcspn(name, kBreaks);
  if (name[length]) return -1;
  // Only the first '%' marks the kind, so a group's name may begin with one. A
  // user name beginning with '%' would read back as a group. One beginning
  // with white space at the start of the string would lose it where the string
  // is trimmed: in the window's edit field and in configuration files. After a
  // comma the blank survives (pieces are not trimmed).
  if (!isGroup && (name[0] == kGroupMark || (leadsString && isLeadingSpace(name[0])))) return -1;
  return ptrdiff_t(length);
}

void SecurityPrincipal::checkWritableName(const char* name, bool isGroup, bool leadsString) {
  if (!isWritableName(name, isGroup, leadsString)) throw UnwritableName(name, isGroup);
}

const char* SecurityPrincipal::checkedName(bool leadsString, size_t* length) const {
  const char* name = altName.isNull() ? id.c_str() : altName.c_str();
  ptrdiff_t n = writableLength(name, group, leadsString);
  if (n < 0) throw UnwritableName(name, group);
  *length = size_t(n);
  return name;
}

// An upper bound for the buffer overload of write, with one character to spare. The group "staff"
// with three letters of ready text gives 1 + 5 + 1 + 3 + 1 = 11, and write fills 10. Without ready
// text the longest possible is assumed, so that none is built just for measuring.
size_t SecurityPrincipal::writtenLength() {
  size_t name = altName.isNull() ? id.length() : strlen(altName.c_str());
  // Every letter allowed or denied, and the "!" between them.
  const size_t kLongestCanonical = ktauth::Permissions::nCodes + 1;
  size_t letters = permissions.hasText() ? permissions.toStringLength() : kLongestCanonical;
  return (group ? 1 : 0) + name + 1 + letters + 1;
}

// False for a user such as " bob", who can still be written after another entry.
bool SecurityPrincipal::canLeadString() const {
  return isWritableName(altName.isNull() ? id.c_str() : altName.c_str(), group, true);
}

void SecurityPrincipal::write(plat::DString& out, bool leadsString) {
  size_t length;
  // The check precedes the first append, so an unwritable name leaves out unchanged.
  const char* name = checkedName(leadsString, &length);
  if (group) out.appendCodePoint(kGroupMark, 1);
  out.append(name, int(length));
  out.appendCodePoint(kNameEnd, 1);
  out.append(permissions.toString());
}

void SecurityPrincipal::write(rdr::TextWriter& out, bool leadsString) {
  size_t length;
  const char* name = checkedName(leadsString, &length);
  if (group) out.writeChar(kGroupMark);
  out.writeText(name, int(length));
  out.writeChar(kNameEnd);
  out.writeText(permissions.toString());
}

// The room must hold at least writtenLength() characters. No terminator is written; the result
// points just past the last letter, where the caller can go on.
char* SecurityPrincipal::write(char* room, bool leadsString) {
  size_t n;
  const char* name = checkedName(leadsString, &n);
  if (group) *room++ = kGroupMark;
  memcpy(room, name, n);
  room += n;
  *room++ = kNameEnd;
  n = permissions.toStringLength();
  memcpy(room, permissions.toString(), n);
  return room + n;
}

const char* SecurityPrincipal::displayText() {
  if (displayName.isNull() && resolver) {
    try {
      plat::String answer = resolver->displayName(id.c_str(), altName.c_str(), group);
      // A null answer is kept as an empty string, so the resolver is not asked again. If it
      // throws, the name stays null and the next call tries once more.
      displayName = answer.isNull() ? plat::String("") : std::move(answer);
    } catch (plat::Exception&) {
    }
  }
  // The result points into this object, so it is good only until the name it came from changes.
  if (!displayName.empty()) return displayName.c_str();
  if (!altName.isNull()) return altName.c_str();
  return id.c_str();
}

plat::String SecurityPrincipal::getDisplayName() { return plat::String(displayText()); }

}  // namespace sysauth
