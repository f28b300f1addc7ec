// The system scheme's add dialog: User or Group and a typed name. A name the
// permission string cannot hold is refused inside the dialog, which stays open.
#ifndef SMISC_SYSTEMAUTHADDDLG_H
#define SMISC_SYSTEMAUTHADDDLG_H

#include <memory>

#include "mui/MuButtonBar.h"
#include "mui/MuObserver.h"
#include "sui/SchemeAddDialog.h"

namespace mui {
class InfoFrame;
class MuChoice;
class MuDialog;
class MuEdit;
class MuLayout;
}  // namespace mui

namespace smisc {

class SystemAuthAddDlg : public sui::SchemeAddDialog, private mui::MuObserver {
public:
  // Item ids of "type".
  enum Type { User = 0, Group = 1 };

  // parent: the dialog it is window-modal on, or null.
  explicit SystemAuthAddDlg(mui::MuDialog* parent);
  ~SystemAuthAddDlg() override;
  SystemAuthAddDlg(const SystemAuthAddDlg&) = delete;
  SystemAuthAddDlg& operator=(const SystemAuthAddDlg&) = delete;

  mui::MuDialog* getDialog() override { return dialog_.get(); }
  bool isAccepted() override { return accepted_; }
  // Focus to the name, layout, shown.
  void show() override;
  const char* typedName();
  bool isGroup();

private:
  void clicked(mui::MuElement* source) override;
  void valueChanged(mui::MuElement* source) override;

  std::unique_ptr<mui::MuDialog> dialog_;
  mui::MuLayout* layout_;
  mui::MuChoice* type_;
  mui::MuEdit* name_;
  std::unique_ptr<mui::InfoFrame> info_;
  mui::MuButtonBar buttons_;
  bool accepted_;
};

}  // namespace smisc

#endif
