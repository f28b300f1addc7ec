// The Cocoa separator line: a flipped view of its own that draws it. Objective-C++ only.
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
  mui::MuLineMac* cxx;  // null once the element is gone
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

  MuLineOC* view() const { return view_; }

private:
  MuLineOC* view_;
};

}  // namespace mui
#endif

#endif
