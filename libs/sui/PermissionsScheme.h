// How the permissions editor reaches an authentication scheme: the scheme
// reads and writes the entries, the editor shows and edits them.
#ifndef SUI_PERMISSIONSSCHEME_H
#define SUI_PERMISSIONSSCHEME_H

#include "ktauth/Permissions.h"

namespace sui {

class PermissionsScheme {
public:
  // The editor deletes its registered schemes through it.
  virtual ~PermissionsScheme() {}

  // Reads the value in force, rebuilds the entries, inserts one editor row per
  // entry, adds the scheme's buttons and ends with select(-1).
  virtual void load() = 0;
  // The entry's set, owned by the scheme and edited in place. readOnly is set
  // when the scheme is locked; enabled is left as the caller set it.
  virtual ktauth::Permissions* getPermissions(int index, bool* readOnly, bool* enabled,
                                              bool* flag) = 0;
  // Writes the whole entry list into the parameter at priority 10.
  virtual void save() = 0;
  // index -1: nothing selected.
  virtual void selectionChanged(int index) = 0;
  virtual void buttonPressed(const char* name) = 0;
  // An entry row was double-clicked.
  virtual void activate() {}
  // The entries may not be changed (policy, or a value the scheme cannot read).
  virtual bool isReadOnly() = 0;
};

}  // namespace sui

#endif
