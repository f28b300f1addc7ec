// The screen's backing scale: 1 until the application shell sets it once from the first
// screen. Requested image sizes are multiplied by it.
#ifndef PLAT_BACKINGSCALE_H
#define PLAT_BACKINGSCALE_H

namespace plat {

extern int backingScale;

}  // namespace plat

#endif
