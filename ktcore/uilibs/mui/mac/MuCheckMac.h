// The Cocoa check box and radio button: a switch or radio NSButton whose glyph named
// images may replace, with titles centred vertically. Objective-C++ only.
#ifndef MUI_MAC_MUCHECKMAC_H
#define MUI_MAC_MUCHECKMAC_H

#ifdef __OBJC__
#include <memory>

#include "mui/MuCheck.h"
#include "ui/ActionCxx.h"
#include "ui/NamedImageMac.h"

@class MuCheckMacOC;
@class NSButton;

namespace mui {

class MuCheckMac : public MuCheck, public ui::ActionCallback {
public:
  // The muCheckFactory hook.
  static MuCheck* factory(MuContainer* parent, const char* name, const char* label, int style,
                          MuCheck* groupWith, const char* imageName);

  MuCheckMac(MuContainer* parent, const char* name, const char* label, int style,
             MuCheck* groupWith, const char* imageName);
  ~MuCheckMac() override;

  int getPreferredWidth(int height) override;
  int getPreferredHeight(int width) override;
  void styleChanged() override;
  void setValue(bool on) override;
  bool getValue() override;
  void setIndeterminate() override;
  bool isIndeterminate() override;
  void setLabel(const char* label) override;
  void action(id sender) override;
  void doubleAction(id sender) override;

  NSButton* button() const;

private:
  void showStateImage();
  // After a change of title, style or picture.
  void forgetMeasures();
  // The label without its mnemonic markers; array form of delete.
  char* plainTitle() const;
  // Neither title nor picture: only the glyph shows.
  bool isBare() const;

  MuCheckMacOC* view_;
  std::unique_ptr<ui::ActionCxx> actionTarget_;
  std::shared_ptr<ui::NamedImageMac> indeterminateImage_;
  std::shared_ptr<ui::NamedImageMac> offImage_;
  std::shared_ptr<ui::NamedImageMac> onImage_;
  // Layout passes ask for the same width many times: what AppKit fitted. (The
  // title's height is remembered by the text measuring itself.)
  double fittedWidth_;
  // The last preferred height and the width it was asked for (kUnfitted: none).
  int heightWidth_;
  int height_;
};

}  // namespace mui
#endif

#endif
