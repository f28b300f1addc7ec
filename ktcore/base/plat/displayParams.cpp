/*
 * Defines two adjustable scales, one for physical lengths and one for text. With the default of 4,
 * a length of 16 eighths of a millimetre is 16 x 4 / 8 = 8 pixels.
 */
#include "plat/displayParams.h"

namespace plat {

namespace {
const int kPpmmDefault = 4;
const int kPpmmMax = 32;
const int kTextSizeFactorDefault = 115;
const int kTextSizeFactorMax = 1000;
}  // namespace

IntParameter ppmm("ppmm", "Physical display units per mm.", kPpmmDefault, true, nullptr, 1,
                  kPpmmMax);
IntParameter textSizeFactor("TextSizeFactor",
                            "Factor for text size on this system, normal being 100",
                            kTextSizeFactorDefault, true, nullptr, 1, kTextSizeFactorMax);

}  // namespace plat
