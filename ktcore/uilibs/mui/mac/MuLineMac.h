// The Cocoa separator line, drawn in a flipped view of its own. Objective-C++ only.
#ifndef MUI_MAC_MULINEMAC_H
#define MUI_MAC_MULINEMAC_H

#ifdef __OBJC__
#include "mui/MuLine.h"
#include "ui/FlippedViews.h"

namespace mui {
class MuLineMac;
}

@interface MuLineOC : NSViewFlipped {
 @public
  mui::MuLineMac* cxx;
}
@end

namespace mui {

class MuLineMac : public MuLine {
public:
  // The muLineFactory hook.
  static MuLine* factory(MuContainer* parent, const char* name, bool horizontal, int type,
                         int thickness);

  MuLineMac(MuContainer* parent, const char* name, bool horizontal, int type, int thickness);
  ~MuLineMac() override;

  void styleChanged() override;
  // The line's pixels for the rectangle being redrawn, in the view's coordinates.
  void draw(NSRect dirty);

  MuLineOC* view() const { return view_; }

private:
  MuLineOC* view_;
};

}  // namespace mui
#endif

#endif
