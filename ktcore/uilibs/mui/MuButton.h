// The toolkit's clickable element: push, image and link buttons that report Clicked.
#ifndef MUI_MUBUTTON_H
#define MUI_MUBUTTON_H

#include "mui/MuElement.h"
#include "plat/String.h"
#include "rfb/Rect.h"

namespace rfb {
class PixelBuffer;
}

namespace mui {

class MuButton : public MuElement {
public:
  enum Style { Normal = 0, Custom = 1, Hyperlink = 2 };
  enum Flags : unsigned { MenuArrow = 1, NoFocus = 2, HoverBorder = 4, Borderless = 8 };
  enum State { StateNormal = 0, StateInside = 1, StatePressed = 2, StateCount = 3 };

  typedef MuButton* (*Factory)(MuContainer* parent, const char* name, const char* label, int style,
                               unsigned flags, int option);

  static MuButton* create(MuContainer* parent, const char* name, const char* label, int style,
                          unsigned flags, int option);

  MuButton(MuContainer* parent, const char* name, const char* label, int style, unsigned flags,
           int option);

  // Null and "" differ: setting one over the other is a change.
  virtual void setLabel(const char* label);
  // state: StateNormal, StateInside or StatePressed; size 0 x 0 is the natural size.
  virtual void setImage(const char* imageName, const rfb::Point& size, int state);
  virtual void setImageBuffer(const rfb::PixelBuffer* pixels, bool takeOwnership, int state) = 0;
  // Nine-slice insets of a Custom button.
  virtual void setImageInsets(const rfb::Point& topLeft, const rfb::Point& bottomRight);
  virtual void updateAppearance() {}

  const char* typeName() override;
  plat::DString describe() override;
  // "click" sends Clicked unless the button is disabled or locked.
  bool doAction(const char* action, const char* arg) override;

  int getButtonStyle() const { return style_; }
  unsigned getButtonFlags() const { return buttonFlags_; }
  int getOption() const { return option_; }
  const char* getImageName() const { return imageName_.c_str(); }

protected:
  // False when label equals the stored one.
  bool replaceLabel(const char* label);
  void storeInsets(const rfb::Point& topLeft, const rfb::Point& bottomRight) {
    insetTopLeft_ = topLeft;
    insetBottomRight_ = bottomRight;
  }
  rfb::Point insetTopLeft_;
  rfb::Point insetBottomRight_;

private:
  int style_;
  unsigned buttonFlags_;
  int option_;
  plat::String imageName_;
};

extern MuButton::Factory muButtonFactory;

}  // namespace mui

#endif
