// The Cocoa superbox: a labelled text field that opens its drop-down while the user types
// and closes it on outside clicks, deactivation and menu tracking. Objective-C++ only.
#ifndef MUI_MAC_MUSUPERBOXMAC_H
#define MUI_MAC_MUSUPERBOXMAC_H

#ifdef __OBJC__
#include <memory>

#include "mui/MuSuperbox.h"
#include "os/NotificationRegister.h"
#include "plat/String.h"
#include "ui/AppEventFilter.h"
#include "ui/TextFieldDelegate.h"

@class NSTextField;

namespace mui {

class LabelledControl;

class MuSuperboxMac : public MuSuperbox,
                      public ui::TextFieldDelegate,
                      public ui::AppEventFilter,
                      public os::NotificationCallback {
public:
  // The muSuperboxFactory hook.
  static MuSuperbox* factory(MuContainer* parent, const char* name, const char* label,
                             Callback* callback, int popupHeight);

  MuSuperboxMac(MuContainer* parent, const char* name, const char* label, Callback* callback,
                int popupHeight);
  ~MuSuperboxMac() override;

  const char* getText() override;
  void setText(const char* text) override;
  void setPlaceholder(const char* text) override;
  rfb::Rect getFieldRect() override;
  void setFocus() override;
  bool hasFocus() override;
  int getPreferredHeight(int width) override;
  void setLabelWidth(int labelWidth, int controlWidth) override;
  int getLabelWidth() override;
  void enabledStateChanged() override;

  void textChanged(NSControl* field) override;
  void editingEnded(NSControl* field) override;

  bool filterEvent(NSEvent* event) override;
  unsigned long long globalMonitorMask() override;
  void globalEvent(NSEvent* event) override;
  void menuTrackingBegan() override;
  // The application was deactivated.
  void notify(os::NotificationRegister* registration, NSNotification* notification) override;

  NSTextField* field() const { return field_; }

private:
  NSTextField* field_;
  std::unique_ptr<LabelledControl> labelled_;
  std::unique_ptr<ui::TextFieldDelegateCxx> delegate_;
  std::unique_ptr<os::NotificationRegister> resignActive_;
  // What getText hands out, kept until the next call.
  plat::String text_;
};

}  // namespace mui
#endif

#endif
