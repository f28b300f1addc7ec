// The umbrella header of the SystemConfiguration stand-ins.
#ifndef PLATFORM_SYSTEMCONFIGURATION_SYSTEMCONFIGURATION_H
#define PLATFORM_SYSTEMCONFIGURATION_SYSTEMCONFIGURATION_H

#include <CoreFoundation/CoreFoundation.h>
#include <SystemConfiguration/SCDynamicStore.h>

#endif
