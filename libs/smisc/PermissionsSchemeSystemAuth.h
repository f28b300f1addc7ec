// The scheme of the machine's own accounts and groups: the entries of the
// Permissions parameter, one editor row each, with Add and Remove.
#ifndef SMISC_PERMISSIONSSCHEMESYSTEMAUTH_H
#define SMISC_PERMISSIONSSCHEMESYSTEMAUTH_H

#include "plat/StringParameter.h"
#include "sui/PermissionsScheme.h"
#include "sui/PermissionsSchemeEditor.h"
#include "sysauth/SecurityPrincipalList.h"

namespace smisc {

class PermissionsSchemeSystemAuth : public sui::PermissionsScheme {
public:
  // Throws "Parameter Permissions not found" when the editor's configuration lacks it.
  explicit PermissionsSchemeSystemAuth(sui::PermissionsSchemeEditor* editor);
  ~PermissionsSchemeSystemAuth() override;
  PermissionsSchemeSystemAuth(const PermissionsSchemeSystemAuth&) = delete;
  PermissionsSchemeSystemAuth& operator=(const PermissionsSchemeSystemAuth&) = delete;

  // A value that does not parse is never replaced: the list stays empty, the
  // editor shows the parser's message, and nothing can be added, removed or
  // saved until a value that parses is loaded.
  void load() override;
  ktauth::Permissions* getPermissions(int index, bool* readOnly, bool* enabled, bool* flag) override;
  // Writes nothing while the entries may not be changed (policy, or a value
  // that did not parse): the parameter keeps its text.
  void save() override;
  void selectionChanged(int index) override;
  void buttonPressed(const char* name) override;
  bool isReadOnly() override;

  // What the add dialog hands over: the name as the account database spells
  // it becomes a new entry with the letters "d"; a name and kind already listed
  // select that entry. A name the string cannot hold throws
  // sysauth::SecurityPrincipal::UnwritableName (translated) and changes nothing.
  void addTypedName(const char* name, bool isGroup);

private:
  void addEntry(sysauth::SecurityPrincipal* entry);
  bool changeable() const { return !locked_ && !unreadable_; }
  void updateButtons(int index);

  sui::PermissionsSchemeEditor* editor_;
  plat::StringParameter* parameter_;
  sysauth::SecurityPrincipalList entries_;
  bool locked_;
  bool unreadable_;
};

}  // namespace smisc

#endif
