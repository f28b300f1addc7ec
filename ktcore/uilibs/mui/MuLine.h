// A separator: a horizontal or vertical line, solid in the text colour or etched.
#ifndef MUI_MULINE_H
#define MUI_MULINE_H

#include "mui/MuElement.h"

namespace mui {

class MuLine : public MuElement {
public:
  enum Type { Color = 0, Etched = 1 };

  typedef MuLine* (*Factory)(MuContainer* parent, const char* name, bool horizontal, int type,
                             int thickness);

  static MuLine* create(MuContainer* parent, const char* name, bool horizontal, int type,
                        int thickness);

  // An etched line is always 2 pixels thick.
  MuLine(MuContainer* parent, const char* name, bool horizontal, int type, int thickness);

  virtual void setThickness(int thickness);

  const char* typeName() override;
  plat::DString describe() override;
  int getPreferredWidth(int height) override;
  int getPreferredHeight(int width) override;

  int getType() const { return type_; }
  bool isHorizontal() const { return horizontal_; }
  int getThickness() const { return thickness_; }

private:
  int type_;
  bool horizontal_;
  int thickness_;
};

extern MuLine::Factory muLineFactory;

}  // namespace mui

#endif
