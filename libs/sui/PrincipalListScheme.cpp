/*
 * Keeps a list of security principals in step with a string parameter and with the rows of an
 * editor. Loading parses the parameter's value, proves that it can be written back, and then fills
 * the rows and buttons; an addition or removal later serialises the whole list and stores it. Row
 * numbers double as entry indexes, so list and editor are changed at the same position. Loading
 * also sets the two flags that decide whether edits are accepted. Derived classes supply the
 * parsing, the writing, the row texts and the add dialog.
 */
#include "sui/PrincipalListScheme.h"

#include <cstring>
#include <memory>
#include <utility>

#include "loc/Localize.h"
#include "mui/MuDialog.h"
#include "plat/ConfigParameter.h"
#include "plat/Configuration.h"
#include "plat/DeferredDeleter.h"
#include "plat/Exception.h"

namespace sui {

namespace {
const char kAddButton[] = "add";
const char kRemoveButton[] = "remove";

const char* tr(const char* key) { return loc::translate(key, __FILE__, __LINE__, false); }
}  // namespace

// The entries a check read, and the value they were read from.
struct PrincipalListScheme::ReadAhead {
  // Compared with the parameter's text in load, so that entries read from another value are not
  // shown.
  plat::String value;
  sysauth::SecurityPrincipalList entries;
};

// The editor needs a configuration by now, because the parameter is looked up here once and the
// pointer is kept.
PrincipalListScheme::PrincipalListScheme(sui::PermissionsSchemeEditor* editor,
                                         const char* paramName, const ButtonKeys& keys)
    : editor_(editor),
      parameter_(editor->getConfiguration()->getStringParam(paramName)),
      keys_(keys),
      locked_(false),
      unreadable_(false),
      addDialog_(nullptr) {}

// Stops observing an open dialog, which would otherwise notify a destroyed scheme.
PrincipalListScheme::~PrincipalListScheme() { closeAddDialog(); }

void PrincipalListScheme::openAddDialog() {
  closeAddDialog();
  // The cast gives null when the parent element is null or not a dialog.
  addDialog_ = makeAddDialog(dynamic_cast<mui::MuDialog*>(editor_->getParentElement()));
  addDialog_->getDialog()->addObserver(this, true);
  addDialog_->show();
}

void PrincipalListScheme::closeAddDialog() {
  if (!addDialog_) return;
  addDialog_->getDialog()->addObserver(this, false);
  plat::deleteLater(addDialog_);
}

void PrincipalListScheme::discardAddDialog() {
  if (!addDialog_) return;
  addDialog_->getDialog()->addObserver(this, false);
  delete addDialog_;
  addDialog_ = nullptr;
}

void PrincipalListScheme::notify(mui::MuElement* source, int event) {
  if (event != DialogClosed || !addDialog_ || source != addDialog_->getDialog()) return;
  SchemeAddDialog* dialog = addDialog_;
  // Forgotten first: what the add starts may open another dialog.
  dialog->getDialog()->addObserver(this, false);
  addDialog_ = nullptr;
  try {
    if (dialog->isAccepted()) addFromDialog(dialog);
  } catch (...) {
    // The dialog is still delivering its event, so even on a failure its deletion is deferred
    // before the exception travels on.
    plat::deleteLater(dialog);
    throw;
  }
  plat::deleteLater(dialog);
}

void PrincipalListScheme::load() {
  locked_ = parameter_->getPriority() >= plat::ConfigParameter::PolicyPriority;
  sysauth::SecurityPrincipalList read;
  // Moved out before any reading, so the entries serve one load at most, whether or not they
  // match.
  std::unique_ptr<ReadAhead> ahead = std::move(ahead_);
  const char* value = parameter_->getValue();
  try {
    // A null value skips strcmp and goes to the reader.
    if (ahead && value && strcmp(ahead->value.c_str(), value) == 0)
      read.swap(ahead->entries);
    else
      readWritable(value, read);
    unreadable_ = false;
    editor_->setInfoMessage(sui::PermissionsSchemeEditor::InfoNone, nullptr);
  } catch (plat::Exception& e) {
    // A failed trial write leaves parsed entries behind; clearing them makes the swap below leave
    // an empty list.
    read.clear();
    unreadable_ = true;
    editor_->setInfoMessage(sui::PermissionsSchemeEditor::InfoError, e.str());
  }
  entries_.swap(read);
  if (!editor_->supportsCustomPermissions()) entries_.removeCustomEntries();
  for (int i = 0; i < entries_.size(); i++)
    editor_->insertEntry(i, rowText(entries_.at(i)).c_str(), iconName(entries_.at(i)));
  editor_->addButton(kAddButton, tr(keys_.add), tr(keys_.addTip));
  editor_->addButton(kRemoveButton, tr(keys_.remove), tr(keys_.removeTip));
  // Needs both flags settled above. With -1, "add" follows changeable() and "remove" is disabled.
  updateButtons(-1);
  editor_->select(-1);
}

void PrincipalListScheme::readWritable(const char* value, sysauth::SecurityPrincipalList& entries) {
  readEntries(value, entries);
  // Every edit writes the whole list, so a list that cannot be written as it
  // was read is refused here: loaded, it would refuse every edit.
  writeEntries(entries);
}

bool PrincipalListScheme::canRead(const char* value) {
  sysauth::SecurityPrincipalList scratch;
  try {
    readWritable(value, scratch);
    return true;
  } catch (plat::Exception&) {
    return false;
  }
}

bool PrincipalListScheme::readAhead(const char* value) {
  // Dropped first, so a value that fails to read leaves no older result for load to pick up.
  ahead_.reset();
  std::unique_ptr<ReadAhead> read(new ReadAhead);
  read->value = plat::String(value);
  try {
    readWritable(value, read->entries);
  } catch (plat::Exception&) {
    return false;
  }
  ahead_ = std::move(read);
  return true;
}

void PrincipalListScheme::dropReadAhead() { ahead_.reset(); }

// The index is not checked here, so -1 must not be passed. The pointer refers to the entry inside
// the list, so edits through it reach the next save.
ktauth::Permissions* PrincipalListScheme::getPermissions(int index, bool* readOnly, bool*,
                                                         bool* flag) {
  *readOnly = !changeable();
  *flag = true;
  return &entries_.at(index)->getPermissions();
}

void PrincipalListScheme::save() {
  if (!changeable()) return;
  plat::String text = writeEntries(entries_);
  parameter_->setParam(text.c_str(), plat::ConfigParameter::PreferencePriority);
}

void PrincipalListScheme::updateButtons(int index) {
  editor_->enableButton(kAddButton, changeable());
  editor_->enableButton(kRemoveButton, changeable() && index >= 0);
}

void PrincipalListScheme::selectionChanged(int index) {
  editor_->setHelpText(nullptr);
  updateButtons(index);
}

void PrincipalListScheme::buttonPressed(const char* name) {
  if (!name || !changeable()) return;
  if (strcmp(name, kAddButton) == 0) {
    openAddDialog();
    return;
  }
  if (strcmp(name, kRemoveButton) != 0) return;
  int index = editor_->getSelectedIndex();
  if (index < 0) return;
  // Written without the entry before anything changes: a name that may stand
  // only after another one (a leading blank) cannot be left alone.
  std::unique_ptr<sysauth::SecurityPrincipal> entry = entries_.take(index);
  plat::String text;
  try {
    text = writeEntries(entries_);
  } catch (plat::Exception&) {
    entries_.insertAt(index, std::move(entry));
    throw;
  }
  removed(*entry);
  // The entry has already left the list, so the selection the editor makes here sees indexes that
  // match the remaining rows.
  editor_->removeEntry(index);
  parameter_->setParam(text.c_str(), plat::ConfigParameter::PreferencePriority);
}

bool PrincipalListScheme::isReadOnly() { return !changeable(); }

int PrincipalListScheme::insertEntry(sysauth::SecurityPrincipal* entry) {
  // The sorted position is also the row number, which keeps later rows aligned with their entries.
  int index = entries_.insertSorted(entry);
  editor_->insertEntry(index, rowText(entry).c_str(), iconName(entry));
  save();
  return index;
}

void PrincipalListScheme::selectAdded(int index) {
  editor_->select(index);
  editor_->entriesChanged();
}

}  // namespace sui
