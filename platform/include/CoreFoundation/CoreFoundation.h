// CoreFoundation stand-in over GNUstep Foundation. One header per family;
// a new family adds its own CoreFoundation/CFxxx.h and one line here.
#ifndef PLATFORM_COREFOUNDATION_COREFOUNDATION_H
#define PLATFORM_COREFOUNDATION_COREFOUNDATION_H

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>
#include <CoreFoundation/CFDate.h>
#include <CoreFoundation/CFRunLoop.h>
#include <CoreFoundation/CFSocket.h>
#include <CoreFoundation/CFLocale.h>

#endif
