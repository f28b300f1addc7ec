// The standard row of dialog buttons in a fixed order, right-aligned, with translated
// labels, and which of them answer Return and Escape.
#ifndef MUI_MUBUTTONBAR_H
#define MUI_MUBUTTONBAR_H

#include <map>

#include "mui/MuContainer.h"

namespace mui {

class MuButton;
class MuFrame;
class MuLayout;
class MuSpacer;

class MuButtonBar {
public:
  enum Button : unsigned {
    Ok = 1,
    Cancel = 2,
    Apply = 4,
    Yes = 8,
    No = 16,
    Back = 32,
    Next = 64,
    Continue = 128,
    Save = 256,
    Open = 512,
    Custom = 4096
  };

  // Placed in a dialog itself, the bar is the dialog's bottom panel. The bar may outlive
  // its dialog; it then does nothing.
  MuButtonBar(MuContainer* parent, unsigned buttons, bool setDefaults);
  ~MuButtonBar();
  MuButtonBar(const MuButtonBar&) = delete;
  MuButtonBar& operator=(const MuButtonBar&) = delete;

  void setButtons(unsigned buttons, bool setDefaults);
  // One standard bit, or Custom with the caller's name and label; null for anything else.
  MuButton* addButton(unsigned bit, const char* name, const char* label);
  void setDefaultButtons();
  // which: Return or Escape; bits ends with 0.
  void chooseDialogButton(int which, const unsigned* bits);
  unsigned buttonId(MuElement* element) const;
  MuButton* getButton(unsigned bit, const char* name) const;
  void setEnabled(bool enabled);
  void releaseDialogButtons();
  void resetStretch();

  MuLayout* layout() const { return layout_; }

private:
  // The stretch spacer, which tells the bar when the dialog deleted the bar's elements.
  class Stretch;
  // The dialog went first: there is nothing left to release or delete.
  void elementsGone();

  MuContainer* parent_;
  MuFrame* frame_;
  MuLayout* layout_;
  Stretch* stretch_;
  MuElement* insertionPoint_;
  MuSpacer* gap_;
  std::map<MuButton*, unsigned> buttons_;
};

}  // namespace mui

#endif
