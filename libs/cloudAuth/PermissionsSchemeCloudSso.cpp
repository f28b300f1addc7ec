/*
 * Turns a parameter value into a list of group entries and back. Commas part the entries, and
 * colons part an entry's UUID, optional display name and permission letters, as in "U:Team:fd"
 * with U for a UUID. The entry objects carry only UUID and letters; the names stand beside them in
 * names_, keyed by UUID, so reading, adding and removing must keep the two in step. rowText and
 * writeEntries join them again.
 */
#include "cloudAuth/PermissionsSchemeCloudSso.h"

#include "cloudAuth/cloudAuthTranslations.h"

#include <cstring>
#include <memory>
#include <string>

#include "loc/Localize.h"
#include "loc/format.h"
#include "plat/Exception.h"
#include "cloudAuth/CloudSsoAddDlg.h"
#include "plat/Uuid.h"
#include "rdr/MemOutStream.h"
#include "rdr/TextWriter.h"

static cloudAuth::TranslationsInit translationsInit;

namespace cloudAuth {

namespace {
const sui::PrincipalListScheme::ButtonKeys kButtons = {
    "cloudauth_cloudsso_add_btn", "cloudauth_cloudsso_add_btn_tip", "cloudauth_cloudsso_remove_btn",
    "cloudauth_cloudsso_remove_btn_tip"};
const char kGroupIcon[] = "group";
const char kEntrySeparator = ',';
const char kFieldSeparator = ':';
const char kDefaultLetters[] = "d";

const char* tr(const char* key) { return loc::translate(key, __FILE__, __LINE__, false); }

bool isUuid(const char* text) {
  plat::Uuid uuid;
  return *text && uuid.tryParse(text);  // tryParse takes "" as the null identifier
}

// Null matches only null, so strcmp never gets a missing name.
bool sameName(const plat::String& a, const plat::String& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  return strcmp(a.c_str(), b.c_str()) == 0;
}

// Why a piece of the value is not an entry of this scheme, in the user's language.
plat::Exception refusal(const char* key, const char* piece, const char* field = nullptr) {
  // Built back to front: the first argument links to the second, which must exist by then and
  // outlive the formatting.
  loc::FormatArg second(field);
  loc::FormatArg first(piece, field ? &second : nullptr);
  loc::FormatArg* args = &first;
  return plat::Exception(
      loc::formatToNew(loc::translate(key, __FILE__, __LINE__, true), args).c_str());
}
}  // namespace

PermissionsSchemeCloudSso::PermissionsSchemeCloudSso(sui::PermissionsSchemeEditor* editor,
                                                     const char* paramName)
    : PrincipalListScheme(editor, paramName, kButtons) {}

// Splits each piece at its first and last colon, so a name may hold colons itself: "U:Team:A:fd"
// gives the name "Team:A" and the letters "fd". With a single colon, "U:fd", there is no name.
// Nothing after the last colon, "U:Team:", means the default letter "d". Throws at the first bad
// piece; entries read before it stay in the list.
void PermissionsSchemeCloudSso::read(const char* value, sysauth::SecurityPrincipalList& entries,
                                     Names& names) {
  plat::String copy(value ? value : "");
  char* pos = copy.buf;
  while (char* piece = plat::strTok(&pos, kEntrySeparator, false)) {
    if (!*piece) continue;
    char* first = strchr(piece, kFieldSeparator);
    std::string uuid = first ? std::string(piece, size_t(first - piece)) : std::string(piece);
    if (!isUuid(uuid.c_str()))
      throw refusal("cloudauth_cloudsso_entry_not_uuid", piece, uuid.c_str());
    if (!first) throw refusal("cloudauth_cloudsso_entry_no_letters", piece);
    char* last = strrchr(piece, kFieldSeparator);
    plat::String name =
        first == last ? plat::String() : plat::String(first + 1, int(last - first - 1));
    std::string entryText = uuid + kFieldSeparator + (last[1] ? last + 1 : kDefaultLetters);
    std::unique_ptr<sysauth::SecurityPrincipal> entry(new sysauth::SecurityPrincipal);
    entry->parse(entryText.c_str());
    // One UUID has one place in the map, so two names for it could not both be written back.
    // "U:Team:f,U:Team:d" is taken; "U:Team:f,U:d" is refused, as a missing name differs from
    // "Team".
    auto known = names.find(uuid.c_str());
    if (known != names.end() && !sameName(known->second, name))
      throw refusal("cloudauth_cloudsso_entry_two_names", piece, uuid.c_str());
    entries.insertSorted(entry.release());
    names[plat::String(uuid.c_str())] = name;
  }
}

// A trial run on local lists: the editor's entries and names_ stay as they are. Writing is tried
// too, as a value that reads but cannot be written is no use to the editor.
bool PermissionsSchemeCloudSso::canRead(const char* value) {
  sysauth::SecurityPrincipalList entries;
  Names names;
  try {
    read(value, entries, names);
    write(entries, names);
    return true;
  } catch (plat::Exception&) {
    return false;
  }
}

void PermissionsSchemeCloudSso::readEntries(const char* value,
                                            sysauth::SecurityPrincipalList& entries) {
  // Emptied first and filled by the swap only after the whole value was read: a refused value
  // leaves neither old names nor half of the new ones.
  names_.clear();
  Names names;
  read(value, entries, names);
  names_.swap(names);
}

plat::String PermissionsSchemeCloudSso::rowText(sysauth::SecurityPrincipal* entry) {
  auto it = names_.find(entry->getId());
  return plat::String(it == names_.end() || it->second.empty() ? entry->getId()
                                                               : it->second.c_str());
}

const char* PermissionsSchemeCloudSso::iconName(const sysauth::SecurityPrincipal*) {
  return kGroupIcon;
}

plat::String PermissionsSchemeCloudSso::writeEntries(sysauth::SecurityPrincipalList& entries) {
  return write(entries, names_);
}

// Both colons are written for each entry, so that read() finds the letters after the last one
// whatever the name holds.
plat::String PermissionsSchemeCloudSso::write(sysauth::SecurityPrincipalList& entries,
                                              const Names& names) {
  rdr::MemOutStream stream;
  rdr::TextWriter out(&stream);
  out.writeText("");
  for (int i = 0; i < entries.size(); i++) {
    sysauth::SecurityPrincipal* entry = entries.at(i);
    if (i) out.writeChar(kEntrySeparator);
    out.writeText(entry->getId());
    out.writeChar(kFieldSeparator);
    auto it = names.find(entry->getId());
    out.writeText(it == names.end() ? entry->getId() : it->second.c_str());
    out.writeChar(kFieldSeparator);
    // An empty field reads as "d": a set with nothing in it must say so.
    const char* letters = entry->getPermissions().toString();
    out.writeText(*letters ? letters : ktauth::Permissions::noneText);
  }
  plat::String text;
  text.adopt(stream.takeTerminated().data);
  return text;
}

// Expects the entry to be out of entries() already; otherwise the search would find it and its
// name would stay.
void PermissionsSchemeCloudSso::removed(const sysauth::SecurityPrincipal& entry) {
  // The same UUID may stand twice; its name stays while another entry uses it.
  if (entries().find(entry.getId(), false) >= 0) return;
  auto it = names_.find(entry.getId());
  if (it != names_.end()) names_.erase(it);
}

bool PermissionsSchemeCloudSso::isGroupUuid(const char* text) { return text && isUuid(text); }

void PermissionsSchemeCloudSso::checkGroup(const char* uuid, const char* displayName) {
  if (!uuid || !isUuid(uuid)) throw plat::Exception(tr("cloudauth_cloudsso_dialog_invalid_uuid"));
  // read() cuts at commas first, so "Sales, East" would break into two pieces. A colon does no
  // harm there.
  if (displayName && strchr(displayName, kEntrySeparator))
    throw plat::Exception(tr("cloudauth_cloudsso_dialog_invalid_displayname"));
}

sui::SchemeAddDialog* PermissionsSchemeCloudSso::makeAddDialog(mui::MuDialog* parent) {
  return new CloudSsoAddDlg(parent);
}

void PermissionsSchemeCloudSso::addFromDialog(sui::SchemeAddDialog* dialog) {
  // The cast holds because makeAddDialog makes no other type.
  CloudSsoAddDlg* d = static_cast<CloudSsoAddDlg*>(dialog);
  addGroup(d->groupUuid(), d->displayName());
}

// Does nothing without a UUID or while the list cannot be changed; throws on texts that checkGroup
// refuses. A UUID already listed is only selected: its entry and name stay, and the name given
// here is dropped.
void PermissionsSchemeCloudSso::addGroup(const char* uuid, const char* displayName) {
  if (!uuid || !*uuid || !changeable()) return;
  checkGroup(uuid, displayName);
  // Without a name the UUID serves as one, so the row and the written value both show it.
  if (!displayName || !*displayName) displayName = uuid;
  int index = entries().find(uuid, false);
  if (index < 0) {
    std::string entryText = std::string(uuid) + kFieldSeparator + kDefaultLetters;
    std::unique_ptr<sysauth::SecurityPrincipal> entry(new sysauth::SecurityPrincipal);
    entry->parse(entryText.c_str());
    // Stored before insertEntry, so that rowText finds the name if it is asked for the new row.
    names_[plat::String(uuid)] = plat::String(displayName);
    index = insertEntry(entry.release());
  }
  selectAdded(index);
}

}  // namespace cloudAuth
