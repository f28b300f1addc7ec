// What the system-account and the single-sign-on schemes share: an entry list
// read from a string parameter, locked by policy, and never written back when
// the value could not be read.
#ifndef SUI_PRINCIPALLISTSCHEME_H
#define SUI_PRINCIPALLISTSCHEME_H

#include <memory>

#include "mui/MuObserver.h"
#include "plat/String.h"
#include "plat/StringParameter.h"
#include "sui/PermissionsScheme.h"
#include "sui/PermissionsSchemeEditor.h"
#include "sui/SchemeAddDialog.h"
#include "sysauth/SecurityPrincipalList.h"

namespace sui {

// It watches its open add dialog, which it deletes from a zero-delay timer
// once the dialog-closed event has been handled, never inside it.
class PrincipalListScheme : public PermissionsScheme, private mui::MuObserver {
public:
  // Translation keys of the scheme's two buttons.
  struct ButtonKeys {
    const char* add;
    const char* addTip;
    const char* remove;
    const char* removeTip;
  };

  // Takes the whole value or nothing. A value that cannot be read is never
  // replaced: the list stays empty, the editor shows the reader's message, and
  // nothing can be added, removed or saved until a value that reads is loaded.
  void load() override;
  ktauth::Permissions* getPermissions(int index, bool* readOnly, bool* enabled,
                                      bool* flag) override;
  // Writes nothing while the entries may not be changed (policy, or a value
  // that could not be read): the parameter keeps its text. Throws the
  // writer's plat::Exception, storing nothing, when the list cannot be written.
  void save() override;
  void selectionChanged(int index) override;
  // "add" opens the add dialog, "remove" removes the selected entry. A removal
  // whose list cannot be written throws the writer's plat::Exception and
  // changes nothing.
  void buttonPressed(const char* name) override;
  bool isReadOnly() override;

  // Whether load would show value (the whole of it), without loading it: the
  // value reads, and its entries can be written back.
  virtual bool canRead(const char* value);
  // canRead, keeping the entries read for the next load, which takes them instead of
  // reading again when the value in force is then this value (a refresh checks the text
  // it stores and then loads it). The entries keep the display names they were read with:
  // keep them no longer than those hold (dropReadAhead).
  virtual bool readAhead(const char* value);
  void dropReadAhead();
  // A new add dialog on the editor's parent element; an open one is replaced.
  virtual void openAddDialog();
  // The open add dialog, or null.
  SchemeAddDialog* addDialog() const { return addDialog_; }
  // Deletes an open add dialog at once, while the dialog it is modal on still
  // exists: for the owner's teardown after the loop has ended, when no timer
  // will run a deferred delete. Never from inside the dialog's own events.
  void discardAddDialog();

protected:
  // Throws "Parameter %s not found" when the editor's configuration lacks it.
  PrincipalListScheme(sui::PermissionsSchemeEditor* editor, const char* paramName,
                      const ButtonKeys& keys);
  ~PrincipalListScheme() override;

  // Reads the whole value into entries (empty); throws plat::Exception with
  // the message to show when it cannot.
  virtual void readEntries(const char* value, sysauth::SecurityPrincipalList& entries) = 0;
  virtual plat::String writeEntries(sysauth::SecurityPrincipalList& entries) = 0;
  virtual plat::String rowText(sysauth::SecurityPrincipal* entry) = 0;
  virtual const char* iconName(const sysauth::SecurityPrincipal* entry) = 0;
  // Told once entry was taken out of the list, before it is deleted.
  virtual void removed(const sysauth::SecurityPrincipal&) {}
  virtual SchemeAddDialog* makeAddDialog(mui::MuDialog* parent) = 0;
  // The dialog was closed with OK.
  virtual void addFromDialog(SchemeAddDialog* dialog) = 0;

  bool changeable() const { return !locked_ && !unreadable_; }
  sysauth::SecurityPrincipalList& entries() { return entries_; }
  sui::PermissionsSchemeEditor* editor() const { return editor_; }
  // Inserts an entry not yet listed at its sorted place with its row, and saves.
  int insertEntry(sysauth::SecurityPrincipal* entry);
  // Selects the entry and tells the editor that an add dialog chose it.
  void selectAdded(int index);

  // readEntries, then a trial writeEntries; throws what either throws.
  void readWritable(const char* value, sysauth::SecurityPrincipalList& entries);

private:
  void updateButtons(int index);
  void notify(mui::MuElement* source, int event) override;
  void closeAddDialog();

  sui::PermissionsSchemeEditor* editor_;
  plat::StringParameter* parameter_;
  ButtonKeys keys_;
  sysauth::SecurityPrincipalList entries_;
  struct ReadAhead;
  std::unique_ptr<ReadAhead> ahead_;
  bool locked_;
  bool unreadable_;
  SchemeAddDialog* addDialog_;
};

}  // namespace sui

#endif
