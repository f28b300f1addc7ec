// The display-density parameters.
#ifndef PLAT_DISPLAYPARAMS_H
#define PLAT_DISPLAYPARAMS_H

#include "plat/IntParameter.h"

namespace plat {

// Pixels per millimetre: a length in eighths of a millimetre is
// length x ppmm / 8 pixels.
extern IntParameter ppmm;
// Scales text-dependent sizes, in percent.
extern IntParameter textSizeFactor;

}  // namespace plat

#endif
