// A separator: a horizontal or vertical line, solid in the text colour or etched.
#ifndef MUI_MULINE_H
#define MUI_MULINE_H

#include "mui/MuElement.h"

namespace mui {

class MuLine : public MuElement {
public:
  // Any type but Color is etched.
  enum Type { Color = 0, Etched = 1 };
  // An etched line is always this thick: a dark and a light pixel.
  static const int kEtchedThickness = 2;

  typedef MuLine* (*Factory)(MuContainer* parent, const char* name, bool horizontal, int type,
                             int thickness);

  static MuLine* create(MuContainer* parent, const char* name, bool horizontal, int type,
                        int thickness);

  MuLine(MuContainer* parent, const char* name, bool horizontal, int type, int thickness);

  // Only a colour line takes it.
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
