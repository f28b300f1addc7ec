// An invisible element with a preferred size and no platform peer: gaps and stretching space.
#ifndef MUI_MUSPACER_H
#define MUI_MUSPACER_H

#include "mui/MuElement.h"

namespace mui {

class MuSpacer : public MuElement {
public:
  // Made directly, without a hook, and added to parent.
  static MuSpacer* create(MuContainer* parent, int width, int height);

  MuSpacer(MuContainer* parent, int width, int height);

  void setShown(bool shown) override;
  bool isShown() override;
  void setSize(const rfb::Point& size) override;
  // (0,0) while hidden; the stored size comes back when shown again.
  rfb::Point getSize() override;
  void setPosition(const rfb::Point& pos) override;
  rfb::Point getPosition() override;
  int getPreferredWidth(int height) override;
  int getPreferredHeight(int width) override;
  const char* typeName() override;
  plat::DString describe() override;

private:
  rfb::Point size_;
  rfb::Point position_;
  int preferredWidth_;
  int preferredHeight_;
  bool shown_;
};

}  // namespace mui

#endif
