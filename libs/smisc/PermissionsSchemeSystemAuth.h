// The scheme of the machine's own accounts and groups: the entries of the
// Permissions parameter, one editor row each, with Add and Remove.
#ifndef SMISC_PERMISSIONSSCHEMESYSTEMAUTH_H
#define SMISC_PERMISSIONSSCHEMESYSTEMAUTH_H

#include "sui/PrincipalListScheme.h"

namespace smisc {

class PermissionsSchemeSystemAuth : public sui::PrincipalListScheme {
public:
  // Throws "Parameter Permissions not found" when the editor's configuration lacks it.
  explicit PermissionsSchemeSystemAuth(sui::PermissionsSchemeEditor* editor);

  // What the add dialog hands over: the name as the account database spells
  // it becomes a new entry with the letters "d"; a name and kind already listed
  // select that entry. A name the string cannot hold throws
  // sysauth::SecurityPrincipal::UnwritableName (translated) and changes nothing.
  void addTypedName(const char* name, bool isGroup);
  // What the add dialog asks before it closes with OK: throws
  // sysauth::SecurityPrincipal::UnwritableName (translated) for a name the
  // string cannot hold, as typed or as the account database spells it.
  static void checkTypedName(const char* name, bool isGroup);

private:
  static plat::String canonicalName(const char* name, bool isGroup);
  sui::SchemeAddDialog* makeAddDialog(mui::MuDialog* parent) override;
  void addFromDialog(sui::SchemeAddDialog* dialog) override;
  void readEntries(const char* value, sysauth::SecurityPrincipalList& entries) override;
  plat::String writeEntries(sysauth::SecurityPrincipalList& entries) override;
  plat::String rowText(sysauth::SecurityPrincipal* entry) override;
  const char* iconName(const sysauth::SecurityPrincipal* entry) override;
};

}  // namespace smisc

#endif
