// A container view that puts a label in front of a control and lines the two up; shared
// by the Cocoa widgets that carry a label beside their control. Objective-C++ only.
#ifndef MUI_MAC_LABELLEDCONTROL_H
#define MUI_MAC_LABELLEDCONTROL_H

#ifdef __OBJC__
#include <memory>

#include "rfb/Rect.h"
#include "ui/TextMetrics.h"
#include "ui/ViewNotify.h"

@class NSView;
@class NSViewFlipped;
@class StaticTextViewOC;

namespace mui {

class MuCommonMac;

class LabelledControl : public ui::ViewNotify {
public:
  // Column widths: 0 automatic (natural width; the label's includes the gap), positive a
  // fixed width in pixels, negative a share of the free width with that weight.
  LabelledControl(const char* label, NSView* control);
  ~LabelledControl() override;
  LabelledControl(const LabelledControl&) = delete;
  LabelledControl& operator=(const LabelledControl&) = delete;

  void setControl(NSView* control);
  // The control's insets, kept here and in peer; with a label the peer's leading x inset is
  // 0, since the label column starts the box.
  void setInsets(MuCommonMac* peer, rfb::Point lead, rfb::Point trail);
  void setEnabled(bool enabled);
  // Lays the views out again afterwards.
  void setWidths(int labelWidth, int controlWidth);

  // The label's single-line width; 0 without a label.
  int labelWidth() const;
  int preferredWidth() const;
  // The label's height at that width; 0 without a label.
  int preferredHeight(int width) const;
  // available is the box without the insets.
  void layout(const rfb::Point& available, rfb::Rect& labelRect, rfb::Rect& controlRect) const;
  void viewFrameChanged(NSView* view) override;

  NSView* view() const;
  NSView* control() const { return control_; }
  StaticTextViewOC* label() const { return label_; }
  int labelColumnWidth() const { return labelWidth_; }
  int controlColumnWidth() const { return controlWidth_; }

private:
  int naturalControlWidth() const;

  NSViewFlipped* view_;
  StaticTextViewOC* label_;
  int labelWidth_;
  NSView* control_;
  int controlWidth_;
  std::unique_ptr<ui::ViewNotifyCxx> frameObserver_;
  rfb::Point lead_;
  rfb::Point trail_;
  ui::TextMetrics metrics_;
};

}  // namespace mui
#endif

#endif
