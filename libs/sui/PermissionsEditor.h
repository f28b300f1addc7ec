// The users-and-groups panel: the current scheme's entries in a list with the
// scheme's buttons beside it, and the "Permissions" frame in which the selected
// entry's set is chosen from presets or ticked letter by letter.
#ifndef SUI_PERMISSIONSEDITOR_H
#define SUI_PERMISSIONSEDITOR_H

#include <map>
#include <memory>

#include "ktauth/Permissions.h"
#include "mui/MuObserver.h"
#include "plat/String.h"
#include "sui/PermissionsScheme.h"
#include "sui/PermissionsSchemeEditor.h"

namespace mui {
class InfoFrame;
class MuCheck;
class MuChoice;
class MuContainer;
class MuElement;
class MuFrame;
class MuLayout;
class MuList;
class MuStatic;
}  // namespace mui

namespace sui {

class RoomSpacer;

// The editor adds itself as observer of nothing: its owner observes the tree
// that holds the panel and hands every event to clicked, valueChanged and notify.
class PermissionsEditor : public mui::MuObserver, public PermissionsSchemeEditor {
public:
  // Row codes of getSelectedIndex and select.
  static const int GlobalRow = -1;
  static const int GuestRow = -2;

  PermissionsEditor();
  ~PermissionsEditor() override;
  PermissionsEditor(const PermissionsEditor&) = delete;
  PermissionsEditor& operator=(const PermissionsEditor&) = delete;

  // Builds the panel into parent (vertical), with the rows of the basic letters.
  void build(mui::MuLayout* parent);
  // Call before the element tree that holds the panel is deleted: drops the
  // information frame, which removes its elements from their parent.
  void releasePanel();
  // The row of one registered letter; a row named "q" stays last.
  void addPermissionRow(char letter);
  static bool isBasicPermission(char letter);

  // The editor owns the scheme from then on; a second one under the same name
  // replaces the pointer.
  void registerScheme(const char* name, PermissionsScheme* scheme);
  void setSchemeAlias(const char* alias, const char* name);
  // Through the aliases only: null for a name without one.
  PermissionsScheme* getScheme(const char* name);
  // Clears the list and the buttons and loads the scheme; null: none current. The panel
  // is laid out once the load is done, unless layOut is false: the caller lays out then.
  void setScheme(PermissionsScheme* scheme, bool layOut = true);
  PermissionsScheme* currentScheme() const { return current_; }
  bool isSchemeReadOnly();

  // PermissionsSchemeEditor.
  mui::MuElement* getParentElement() override { return nullptr; }
  plat::Configuration* getConfiguration() override { return nullptr; }
  void setHelpText(const char* text) override;
  void addButton(const char* name, const char* label, const char* tooltip) override;
  void enableButton(const char* name, bool enabled) override;
  void insertEntry(int index, const char* text, const char* iconName) override;
  void removeEntry(int index) override;
  void select(int index) override;
  int getSelectedIndex() override;
  // Plain text, shown in the panel's information frame; null hides it.
  void setInfoMessage(int level, const char* text) override;

  // MuObserver: only a double click on an entry row; clicks and value
  // changes reach clicked and valueChanged through the owner's dispatch.
  void notify(mui::MuElement* source, int event) override;
  void clicked(mui::MuElement* source) override;
  // An edit whose save fails (plat::Exception) is undone, and the frame of
  // setInfoMessage says why; nothing is thrown. So are refusals of the
  // scheme's buttons in clicked.
  void valueChanged(mui::MuElement* source) override;
  // The current scheme's save; false when it failed, which the information
  // frame then says. Nothing is thrown.
  bool saveScheme();

  void refresh(bool rebuildChoice);
  void refreshFromSelection(bool rebuildChoice);
  void clearPermissionControls();
  void fillPermissionSetChoice(bool withNoAccess);

  // The panel's elements, for the window that shows it.
  mui::MuList* list() const { return list_; }
  mui::MuLayout* split() const { return split_; }
  mui::MuFrame* settings() const { return settings_; }
  mui::MuLayout* settingsLayout() const { return l_; }
  mui::MuChoice* choice() const { return choice_; }
  mui::MuLayout* permset() const { return permset_; }
  mui::MuLayout* permcustom() const { return permcustom_; }
  mui::MuStatic* customHelp() const { return customHelp_; }
  // The custom help comes with custom mode; while it is hidden its room is
  // kept, so that the list above keeps its height. The caller lays out.
  void showCustomHelp(bool shown);

private:
  typedef std::map<plat::String, std::unique_ptr<PermissionsScheme>, plat::StrLess> Schemes;
  typedef std::map<plat::String, plat::String, plat::StrLess> Aliases;

  void layoutParents();
  // What refreshFromSelection shows, without the layout.
  void showSelection(bool rebuildChoice);
  // The locks that showing the entry's controls would set.
  void lockControls(int index);
  // Ticks, enables and locks the letters' boxes as they show set; locksOnly: locks them.
  void showBoxes(const ktauth::Permissions& set, bool customMode, bool enabled, bool readOnly,
                 bool locksOnly);
  // The allow and deny boxes of a letter's row; false when it lacks them.
  bool boxesOf(char letter, mui::MuCheck*& allow, mui::MuCheck*& deny);
  // Shows why a change was refused in the information frame; null hides a
  // refusal shown before (and nothing else).
  void showRefusal(const char* text);
  // The letter of a row's "allow.check" or "deny.check", or 0.
  char boxLetter(mui::MuElement* source, bool* deny);

  mui::MuLayout* parent_;
  mui::MuLayout* split_;
  std::unique_ptr<mui::InfoFrame> info_;
  mui::MuList* list_;
  mui::MuLayout* buttons_;
  mui::MuLayout* l_;
  mui::MuFrame* settings_;
  mui::MuLayout* permset_;
  int checkColumnWidth_;
  mui::MuChoice* choice_;
  mui::MuLayout* permcustom_;
  mui::MuStatic* customHelp_;
  RoomSpacer* helpRoom_;
  ktauth::Permissions* edited_;
  Schemes schemes_;
  Aliases aliases_;
  PermissionsScheme* current_;
  int firstSchemeRow_;
  int schemeEndIndex_;
  // The information frame shows why the last edit was not saved.
  bool saveRefused_;
  // A scheme loads: the panel is laid out once at the end, where a layout is owed.
  bool loading_;
  bool layoutOwed_;
};

}  // namespace sui

#endif
