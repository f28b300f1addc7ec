// The Cocoa choice: a pop-up button sized to its widest item, or a combo box, in a
// labelled control, with the map from ids to item positions. Objective-C++ only.
#ifndef MUI_MAC_MUCHOICEMAC_H
#define MUI_MAC_MUCHOICEMAC_H

#ifdef __OBJC__
#include <map>
#include <memory>

#include "mui/MuChoice.h"
#include "mui/mac/LabelledControl.h"
#include "ui/ActionCxx.h"

#import <Foundation/NSGeometry.h>

@class NSControl;
@class NSPopUpButton;

namespace mui {

class MuChoiceMac : public MuChoice, public ui::ActionCallback {
public:
  // The muChoiceFactory hook.
  static MuChoice* factory(MuContainer* parent, const char* name, const char* label,
                           unsigned flags);

  MuChoiceMac(MuContainer* parent, const char* name, const char* label, unsigned flags);
  ~MuChoiceMac() override;

  // The fitted size of a pop-up with one empty item, measured on fresh, which has no
  // items and is left without any.
  static NSSize measureEmptyPopUp(NSPopUpButton* fresh);

  void setFocus() override;
  bool hasFocus() override;
  bool handleDialogKey(int which, bool shift) override;
  int getPreferredWidth(int height) override;
  int getPreferredHeight(int width) override;
  void setLabelWidth(int labelWidth, int controlWidth) override;
  int getLabelWidth() override;
  plat::DString describeData() override;
  void enabledStateChanged() override;

  void select(int itemId) override;
  int getSelected() override;
  int getItemCount() override;
  bool setText(const char* text) override;
  const char* getText() override;
  int addItem(int itemId, const char* text) override;
  void removeItem(int itemId) override;
  void clear() override;

  void action(id sender) override;
  void doubleAction(id sender) override;

  NSControl* control() const { return control_; }

private:
  bool isCombo() const { return (flags_ & ComboBox) != 0; }
  int itemCount() const;

  NSControl* control_;
  std::unique_ptr<LabelledControl> labelled_;
  std::unique_ptr<ui::ActionCxx> actionTarget_;
  unsigned flags_;
  std::map<int, int> idToIndexMap;
};

}  // namespace mui
#endif

#endif
