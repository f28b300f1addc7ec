// The Cocoa edit field: a plain or secure text field in a labelled control, whose
// formatter asks the input filter before each change. Objective-C++ only.
#ifndef MUI_MAC_MUEDITMAC_H
#define MUI_MAC_MUEDITMAC_H

#ifdef __OBJC__
#include <memory>

#include "mui/MuEdit.h"
#include "mui/mac/LabelledControl.h"
#include "os/NSAutoPtr.h"
#include "ui/NSFormatterCxx.h"
#include "ui/TextField.h"
#include "ui/TextFieldDelegate.h"

namespace mui {

class MuEditMac : public MuEdit, public ui::TextFieldDelegate, public ui::NSFormatterCxx::Callback {
public:
  // The muEditFactory hook.
  static MuEdit* factory(MuContainer* parent, const char* name, const char* label, int type,
                         unsigned flags);

  MuEditMac(MuContainer* parent, const char* name, const char* label, int type, unsigned flags);
  ~MuEditMac() override;

  void setFocus() override;
  bool hasFocus() override;
  int getPreferredHeight(int width) override;
  void styleChanged() override;
  void setLabelWidth(int labelWidth, int controlWidth) override;
  int getLabelWidth() override;
  bool handleDialogKey(int which, bool shift) override;
  void enabledStateChanged() override;

  void setText(const char* text) override;
  const char* getText() override;
  void setPlaceholder(const char* text) override;
  void setSelection(int start, int length) override;
  int getSelection(int* length) override;
  void setFilter(Filter* filter) override;
  int heightForLines(int lines) override;

  void textChanged(NSControl* field) override;
  void editingEnded(NSControl* field) override;
  plat::String filter(const char* partial, NSControl* control) override;
  bool isValid(const char* partial, NSControl* control) override;

  NSTextField* field() const { return textField_->field(); }

private:
  int insetHeight() const { return lead_.y + trail_.y; }
  // The cell's height for its text at that width, remembered with what it was measured for.
  int cellHeight(NSCell* cell, double textWidth);

  std::unique_ptr<ui::TextField> textField_;
  std::unique_ptr<LabelledControl> labelled_;
  std::unique_ptr<ui::TextFieldDelegateCxx> delegate_;
  std::unique_ptr<ui::NSFormatterCxx> formatter_;
  Filter* filter_;
  rfb::Point lead_;
  rfb::Point trail_;

  os::NSAutoPtr<NSString> measuredText_;
  os::NSAutoPtr<NSFont> measuredFont_;
  double measuredWidth_;
  bool measuredFramed_;
  int measuredHeight_;
};

}  // namespace mui
#endif

#endif
