// The scheme of single-sign-on groups named by UUID: entries
// "UUID:display name:letters" in a string parameter, one group row each.
#ifndef CLOUDAUTH_PERMISSIONSSCHEMECLOUDSSO_H
#define CLOUDAUTH_PERMISSIONSSCHEMECLOUDSSO_H

#include <map>

#include "plat/String.h"
#include "sui/PrincipalListScheme.h"

namespace cloudAuth {

class PermissionsSchemeCloudSso : public sui::PrincipalListScheme {
public:
  // Display names by UUID text; a null name: the entry was read without one.
  typedef std::map<plat::String, plat::String, plat::StrLess> Names;

  // Throws "Parameter %s not found" when the editor's configuration lacks it.
  PermissionsSchemeCloudSso(sui::PermissionsSchemeEditor* editor, const char* paramName);

  // What the add dialog hands over. An empty UUID does nothing; a UUID already
  // listed selects its entry. A text that is no UUID, or a display name with a
  // comma (it would split the entry), throws plat::Exception with the dialog's
  // translated message and changes nothing.
  void addGroup(const char* uuid, const char* displayName);
  // What the add dialog asks before it closes with OK: throws as addGroup
  // does for a text that is no UUID or a display name with a comma.
  static void checkGroup(const char* uuid, const char* displayName);
  // Not empty, and read by plat::Uuid::tryParse.
  static bool isGroupUuid(const char* text);

  // Reads value into entries and names, all or nothing. A piece this scheme
  // would not write back as it was read throws plat::Exception saying what is
  // wrong: letters that do not parse (ktauth::Permissions::ParseException), a
  // first field that is no group UUID, no ":", one UUID under two display
  // names (translated). So a string of the system scheme is shown as an error
  // and left as it is when the schemes are switched.
  static void read(const char* value, sysauth::SecurityPrincipalList& entries, Names& names);
  // Every entry with all three fields; a set with nothing allowed or denied as
  // ktauth::Permissions::noneText, since an empty field reads as "d".
  static plat::String write(sysauth::SecurityPrincipalList& entries, const Names& names);
  // Leaves the names that are shown alone.
  bool canRead(const char* value) override;
  // canRead alone, keeping nothing: the load reads the names with the entries.
  bool readAhead(const char* value) override { return canRead(value); }

private:
  sui::SchemeAddDialog* makeAddDialog(mui::MuDialog* parent) override;
  void addFromDialog(sui::SchemeAddDialog* dialog) override;
  void readEntries(const char* value, sysauth::SecurityPrincipalList& entries) override;
  plat::String writeEntries(sysauth::SecurityPrincipalList& entries) override;
  plat::String rowText(sysauth::SecurityPrincipal* entry) override;
  const char* iconName(const sysauth::SecurityPrincipal* entry) override;
  void removed(const sysauth::SecurityPrincipal& entry) override;

  Names names_;
};

}  // namespace cloudAuth

#endif
