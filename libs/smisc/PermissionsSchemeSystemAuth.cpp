/*
 * Connects the generic list editor to the Permissions string: the string is parsed into entries,
 * each shown as a row with an icon, and written back from them. A name from the add dialog is
 * checked, turned into its canonical form and looked for among the entries, and only then
 * inserted. The dialog runs the same check before it closes, so a refused name can be corrected
 * there.
 */
#include "smisc/PermissionsSchemeSystemAuth.h"

#include "smisc/smiscTranslations.h"

#include "plat/Exception.h"
#include "smisc/SystemAuthAddDlg.h"

static smisc::TranslationsInit translationsInit;

namespace smisc {

namespace {
const char kParamName[] = "Permissions";
const char kNewEntryLetters[] = "d";

const sui::PrincipalListScheme::ButtonKeys kButtons = {
    "smisc_permissionssystemauth_add_btn", "smisc_permissionssystemauth_add_btn_tip",
    "smisc_permissionssystemauth_remove_btn", "smisc_permissionssystemauth_remove_btn_tip"};
}  // namespace

PermissionsSchemeSystemAuth::PermissionsSchemeSystemAuth(sui::PermissionsSchemeEditor* editor)
    : PrincipalListScheme(editor, kParamName, kButtons) {}

void PermissionsSchemeSystemAuth::readEntries(const char* value,
                                              sysauth::SecurityPrincipalList& entries) {
  entries.parse(value);
}

plat::String PermissionsSchemeSystemAuth::writeEntries(sysauth::SecurityPrincipalList& entries) {
  return entries.write();
}

plat::String PermissionsSchemeSystemAuth::rowText(sysauth::SecurityPrincipal* entry) {
  return entry->getDisplayName();
}

const char* PermissionsSchemeSystemAuth::iconName(const sysauth::SecurityPrincipal* entry) {
  return entry->isGroup() ? "group" : "user";
}

// With no resolver installed the name stays as it was typed.
plat::String PermissionsSchemeSystemAuth::canonicalName(const char* name, bool isGroup) {
  return sysauth::SecurityPrincipal::resolver
             ? sysauth::SecurityPrincipal::resolver->canonicalName(name, isGroup)
             : plat::String(name);
}

void PermissionsSchemeSystemAuth::checkTypedName(const char* name, bool isGroup) {
  // Both the typed and the stored form: a name is refused as the user typed it.
  sysauth::SecurityPrincipal::checkWritableName(name, isGroup);
  // The stored form can differ from the typed one: with the system resolver "0" becomes "root".
  sysauth::SecurityPrincipal::checkWritableName(canonicalName(name, isGroup).c_str(), isGroup);
}

void PermissionsSchemeSystemAuth::addTypedName(const char* name, bool isGroup) {
  if (!changeable()) return;
  checkTypedName(name, isGroup);
  plat::String canonical = canonicalName(name, isGroup);
  // Searching by the canonical form keeps one account from getting two rows: "0" and then "root"
  // lead to the same entry. The kind counts too, so a user and a group may share a name.
  int index = entries().find(canonical.c_str(), isGroup);
  if (index < 0)
    index = insertEntry(new sysauth::SecurityPrincipal(
        canonical.c_str(), ktauth::Permissions(kNewEntryLetters), isGroup, nullptr));
  selectAdded(index);
}

sui::SchemeAddDialog* PermissionsSchemeSystemAuth::makeAddDialog(mui::MuDialog* parent) {
  return new SystemAuthAddDlg(parent);
}

void PermissionsSchemeSystemAuth::addFromDialog(sui::SchemeAddDialog* dialog) {
  // The cast holds because makeAddDialog creates this type.
  SystemAuthAddDlg* d = static_cast<SystemAuthAddDlg*>(dialog);
  addTypedName(d->typedName(), d->isGroup());
}

}  // namespace smisc
