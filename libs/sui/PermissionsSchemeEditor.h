// What an authentication scheme asks of the editor that shows its entries.
#ifndef SUI_PERMISSIONSSCHEMEEDITOR_H
#define SUI_PERMISSIONSSCHEMEEDITOR_H

namespace mui {
class MuElement;
}

namespace plat {
class Configuration;
}

namespace sui {

class PermissionsSchemeEditor {
public:
  // Levels of setInfoMessage, as the information frame knows them.
  enum InfoLevel { InfoNone = 0, InfoInformation = 1, InfoWarning = 2, InfoError = 3 };

  virtual ~PermissionsSchemeEditor() {}

  // Parent of the schemes' add dialogs, or null.
  virtual mui::MuElement* getParentElement() = 0;
  // Where schemes find their parameter by name, or null.
  virtual plat::Configuration* getConfiguration() = 0;
  // Scheme help above the permission controls; null hides it.
  virtual void setHelpText(const char* text) = 0;
  // A second button of the same name changes nothing.
  virtual void addButton(const char* name, const char* label, const char* tooltip) = 0;
  // A name without a button does nothing.
  virtual void enableButton(const char* name, bool enabled) = 0;
  virtual void insertEntry(int index, const char* text, const char* iconName) = 0;
  // Removes the row and selects the entry before it.
  virtual void removeEntry(int index) = 0;
  // index -1: none; refreshes the permission controls.
  virtual void select(int index) = 0;
  virtual int getSelectedIndex() = 0;
  // An add dialog added or selected an entry.
  virtual void entriesChanged() {}
  // False makes schemes drop, when loading, every entry that is not exactly "f", "d" or "v".
  virtual bool supportsCustomPermissions() { return true; }
  // A message about the entries as a whole, such as a value that cannot be
  // read (InfoError, plain text); null text hides it.
  virtual void setInfoMessage(int level, const char* text) = 0;
};

}  // namespace sui

#endif
