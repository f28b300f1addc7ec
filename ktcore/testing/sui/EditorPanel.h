// The permissions editor inside a dialog of the toolkit's fake platform, with
// the routing its owner does, for tests that drive it as a user would.
#ifndef TESTING_SUI_EDITORPANEL_H
#define TESTING_SUI_EDITORPANEL_H

#include <memory>

#include "testing/mui/FakePlatform.h"
#include "mui/MuDialog.h"
#include "mui/MuLayout.h"
#include "sui/PermissionsEditor.h"

class EditorPanel : public sui::PermissionsEditor {
public:
  // conf: what the schemes find their parameter in (the editor's own answer is null).
  explicit EditorPanel(plat::Configuration* conf = nullptr)
      : dialog(mui::fake::FakeToolkit::dialog("panel", 600, 800)), conf_(conf) {
    layout = mui::MuLayout::create(dialog.get(), "main", mui::MuLayout::Vertical);
    build(layout);
    for (const ktauth::Permissions::PermissionDefn* d : ktauth::Permissions::getPermissionDefns())
      if (!isBasicPermission(d->letter)) addPermissionRow(d->letter);
    dialog->addObserver(this, true);
  }
  ~EditorPanel() override {
    dialog->addObserver(this, false);
    releasePanel();
  }
  void notify(mui::MuElement* source, int event) override {
    mui::MuObserver::notify(source, event);
    sui::PermissionsEditor::notify(source, event);
  }
  plat::Configuration* getConfiguration() override { return conf_; }

  std::unique_ptr<mui::MuDialog> dialog;
  mui::MuLayout* layout;

private:
  plat::Configuration* conf_;
};

#endif
