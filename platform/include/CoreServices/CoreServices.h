// The umbrella header of the CoreServices stand-ins.
#ifndef PLATFORM_CORESERVICES_CORESERVICES_H
#define PLATFORM_CORESERVICES_CORESERVICES_H

#include <CoreFoundation/CoreFoundation.h>
#include <LaunchServices/LaunchServices.h>

#endif
