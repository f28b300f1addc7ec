// The application's one window: the permissions editor in a scrollable dialog
// with the scheme choice, the two refresh buttons, the permission string's edit
// field and the About link.
#ifndef WYXPERMISSIONSCREATOR_PERMISSIONSDIALOG_H
#define WYXPERMISSIONSCREATOR_PERMISSIONSDIALOG_H

#include <memory>

#include "mui/MuAboutDialog.h"
#include "smisc/NameResolverSystemAuth.h"
#include "sui/PermissionsEditor.h"
#include "ui/Menu.h"

namespace mui {
class MuButton;
class MuChoice;
class MuDialog;
class MuEdit;
class MuLayout;
class MuScroll;
}  // namespace mui

namespace smisc {
class PermissionsSchemeSystemAuth;
}
namespace cloudAuth {
class PermissionsSchemeCloudSso;
}

class PermissionsDialog : public sui::PermissionsEditor, private ui::Menu::ActionCallback {
public:
  // Builds the whole window; nothing is shown.
  PermissionsDialog();
  ~PermissionsDialog() override;

  // Shows the window with the system scheme loaded from Permissions.
  void start();

  mui::MuDialog* getDialog() const { return dialog_.get(); }
  mui::MuElement* getParentElement() override;
  plat::Configuration* getConfiguration() override;
  void insertEntry(int index, const char* text, const char* iconName) override;
  void removeEntry(int index) override;

  void notify(mui::MuElement* source, int event) override;
  void clicked(mui::MuElement* source) override;
  void valueChanged(mui::MuElement* source) override;
  void dialogClosed(mui::MuDialog* dialog) override;

private:
  void menuItemActivated(ui::Menu::Item* item) override;
  // Makes the scheme current and loads it, laying out once for all its rows.
  void loadScheme(sui::PermissionsScheme* scheme);
  void showEditorPanels();
  void disablePermissionChecks(bool keepHelp);
  // The same without the layout.
  void disableChecks(bool keepHelp);
  void layoutMain();
  // "Refresh Users && Groups": the field's text, unescaped, becomes
  // Permissions and is loaded; a text the scheme cannot take is refused in a
  // message box and changes nothing.
  void loadFromText();
  // "Refresh Parameter": the scheme saves, the value in force is shown escaped.
  void showParameter();
  void refuseString(const char* text);
  void showAbout();

  std::unique_ptr<mui::MuDialog> dialog_;
  mui::MuScroll* scroll_;
  mui::MuLayout* mainLayout_;
  mui::MuEdit* permissionString_;
  mui::MuButton* refreshTextButton_;
  mui::MuButton* refreshUiButton_;
  mui::MuButton* aboutLink_;
  std::unique_ptr<mui::MuAboutDialog> aboutDialog_;
  mui::MuChoice* schemeChoice_;
  smisc::PermissionsSchemeSystemAuth* systemScheme_;
  cloudAuth::PermissionsSchemeCloudSso* cloudScheme_;
  smisc::NameResolverSystemAuth resolver_;
  int lastInsertedIndex_;
  bool loading_;
  bool checksPending_;
  bool scrollLayoutOwed_;
};

#endif
