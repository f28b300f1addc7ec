// The umbrella header of the ApplicationServices stand-ins.
#ifndef PLATFORM_APPLICATIONSERVICES_APPLICATIONSERVICES_H
#define PLATFORM_APPLICATIONSERVICES_APPLICATIONSERVICES_H

#include <CoreServices/CoreServices.h>

#endif
