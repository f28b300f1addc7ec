// The single-sign-on scheme's add dialog: a group UUID and an optional display
// name. A text that is no UUID, or a name the string cannot hold, is refused
// with an error line inside the dialog, which stays open.
#ifndef CLOUDAUTH_CLOUDSSOADDDLG_H
#define CLOUDAUTH_CLOUDSSOADDDLG_H

#include <memory>

#include "mui/InfoFrame.h"
#include "mui/MuButtonBar.h"
#include "mui/MuObserver.h"
#include "sui/SchemeAddDialog.h"

namespace mui {
class MuButton;
class MuDialog;
class MuEdit;
class MuLayout;
}  // namespace mui

namespace cloudAuth {

class CloudSsoAddDlg : public sui::SchemeAddDialog, private mui::MuObserver {
public:
  // parent: the dialog it is window-modal on, or null.
  explicit CloudSsoAddDlg(mui::MuDialog* parent);
  ~CloudSsoAddDlg() override;
  CloudSsoAddDlg(const CloudSsoAddDlg&) = delete;
  CloudSsoAddDlg& operator=(const CloudSsoAddDlg&) = delete;

  mui::MuDialog* getDialog() override { return dialog_.get(); }
  bool isAccepted() override { return accepted_; }
  // Focus to the UUID, layout, shown.
  void show() override;
  const char* groupUuid();
  const char* displayName();
  // False, with the error line shown, when the texts cannot make an entry.
  bool validate();

private:
  void clicked(mui::MuElement* source) override;
  void valueChanged(mui::MuElement* source) override;

  std::unique_ptr<mui::MuDialog> dialog_;
  mui::MuLayout* layout_;
  mui::MuEdit* groupUuid_;
  mui::MuEdit* displayName_;
  mui::InfoFrame info_;
  mui::MuButtonBar buttons_;
  mui::MuButton* ok_;
  bool accepted_;
};

}  // namespace cloudAuth

#endif
