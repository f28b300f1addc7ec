// The toolkit instance of the Cocoa back end: the portable one with Cocoa spacings.
#ifndef MUI_MUIMAC_H
#define MUI_MUIMAC_H

#include "mui/Mui.h"

namespace mui {

class MuiMac : public Mui {
public:
  MuiMac();
};

}  // namespace mui

#endif
