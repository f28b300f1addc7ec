// The umbrella header of the LaunchServices stand-ins.
#ifndef PLATFORM_LAUNCHSERVICES_LAUNCHSERVICES_H
#define PLATFORM_LAUNCHSERVICES_LAUNCHSERVICES_H

#include <LaunchServices/LSOpen.h>

#endif
