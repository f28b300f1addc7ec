// A piece of plain text: caption, heading, detail line or selectable text; its text is
// its label.
#ifndef MUI_MUSTATIC_H
#define MUI_MUSTATIC_H

#include "mui/MuElement.h"

namespace mui {

class MuStatic : public MuElement {
public:
  enum Type { Text = 0, LeftText, CenteredText, RightText, Heading, Detail, Selectable };

  typedef MuStatic* (*Factory)(MuContainer* parent, const char* name, const char* label, int type);

  static MuStatic* create(MuContainer* parent, const char* name, const char* label, int type);

  // No label yet: the platform class sets it in its type's style.
  MuStatic(MuContainer* parent, const char* name, const char* label, int type);

  // bold false never lowers the weight.
  virtual void setLabel(const char* text, bool bold, bool truncate);

  const char* typeName() override;
  plat::DString describe() override;

  int getType() const { return type_; }
  bool getTruncate() const { return truncate_; }

private:
  int type_;
  bool truncate_;
};

extern MuStatic::Factory muStaticFactory;

}  // namespace mui

#endif
