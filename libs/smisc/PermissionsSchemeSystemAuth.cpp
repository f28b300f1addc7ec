#include "smisc/PermissionsSchemeSystemAuth.h"

#include "smisc/smiscTranslations.h"

#include <cstring>
#include <memory>

#include "loc/Localize.h"
#include "plat/ConfigParameter.h"
#include "plat/Configuration.h"
#include "plat/Exception.h"

static smisc::TranslationsInit translationsInit;

namespace smisc {

namespace {
const char kParamName[] = "Permissions";
const char kAddButton[] = "add";
const char kRemoveButton[] = "remove";
const char kNewEntryLetters[] = "d";
const char kUserIcon[] = "user";
const char kGroupIcon[] = "group";

const char* tr(const char* key) { return loc::translate(key, __FILE__, __LINE__, false); }
const char* iconOf(const sysauth::SecurityPrincipal* entry) { return entry->isGroup() ? kGroupIcon : kUserIcon; }
}  // namespace

PermissionsSchemeSystemAuth::PermissionsSchemeSystemAuth(sui::PermissionsSchemeEditor* editor)
    : editor_(editor),
      parameter_(editor->getConfiguration()->getStringParam(kParamName)),
      locked_(false),
      unreadable_(false) {}

PermissionsSchemeSystemAuth::~PermissionsSchemeSystemAuth() {}

void PermissionsSchemeSystemAuth::load() {
  locked_ = parameter_->getPriority() >= plat::ConfigParameter::PolicyPriority;
  unreadable_ = false;
  try {
    entries_.parse(parameter_->getValue());
    editor_->setInfoMessage(sui::PermissionsSchemeEditor::InfoNone, nullptr);
  } catch (plat::Exception& e) {
    entries_.clear();
    unreadable_ = true;
    editor_->setInfoMessage(sui::PermissionsSchemeEditor::InfoError, e.str());
  }
  if (!editor_->supportsCustomPermissions()) entries_.removeCustomEntries();
  for (int i = 0; i < entries_.size(); i++) {
    sysauth::SecurityPrincipal* entry = entries_.at(i);
    editor_->insertEntry(i, entry->getDisplayName().c_str(), iconOf(entry));
  }
  editor_->addButton(kAddButton, tr("smisc_permissionssystemauth_add_btn"), tr("smisc_permissionssystemauth_add_btn_tip"));
  editor_->addButton(kRemoveButton, tr("smisc_permissionssystemauth_remove_btn"),
                     tr("smisc_permissionssystemauth_remove_btn_tip"));
  updateButtons(-1);
  editor_->select(-1);
}

ktauth::Permissions* PermissionsSchemeSystemAuth::getPermissions(int index, bool* readOnly, bool*, bool* flag) {
  *readOnly = !changeable();
  *flag = true;
  return &entries_.at(index)->getPermissions();
}

void PermissionsSchemeSystemAuth::save() {
  if (!changeable()) return;
  plat::String text = entries_.write();
  parameter_->setParam(text.c_str(), plat::ConfigParameter::PreferencePriority);
}

void PermissionsSchemeSystemAuth::updateButtons(int index) {
  editor_->enableButton(kAddButton, changeable());
  editor_->enableButton(kRemoveButton, changeable() && index >= 0);
}

void PermissionsSchemeSystemAuth::selectionChanged(int index) {
  editor_->setHelpText(nullptr);
  updateButtons(index);
}

void PermissionsSchemeSystemAuth::buttonPressed(const char* name) {
  if (!name || !changeable()) return;
  if (strcmp(name, kRemoveButton) == 0) {
    int index = editor_->getSelectedIndex();
    if (index < 0) return;
    entries_.remove(index);
    editor_->removeEntry(index);
    save();
  }
}

bool PermissionsSchemeSystemAuth::isReadOnly() { return !changeable(); }

void PermissionsSchemeSystemAuth::addTypedName(const char* name, bool isGroup) {
  if (!changeable()) return;
  plat::String canonical = sysauth::SecurityPrincipal::resolver
                               ? sysauth::SecurityPrincipal::resolver->canonicalName(name, isGroup)
                               : plat::String(name);
  // Both the typed and the stored form: a name is refused as the user typed it.
  sysauth::SecurityPrincipal::checkWritableName(name, isGroup);
  sysauth::SecurityPrincipal::checkWritableName(canonical.c_str(), isGroup);
  addEntry(new sysauth::SecurityPrincipal(canonical.c_str(), ktauth::Permissions(kNewEntryLetters), isGroup, nullptr));
  editor_->entriesChanged();
}

void PermissionsSchemeSystemAuth::addEntry(sysauth::SecurityPrincipal* entry) {
  std::unique_ptr<sysauth::SecurityPrincipal> owned(entry);
  int index = entries_.find(entry->getId(), entry->isGroup());
  if (index < 0) {
    index = entries_.insertSorted(owned.release());
    editor_->insertEntry(index, entry->getDisplayName().c_str(), iconOf(entry));
    save();
  }
  editor_->select(index);
}

}  // namespace smisc
