// Fixed-width scalar names of the Darwin headers, over <stdint.h>.
#ifndef PLATFORM_MACTYPES_H
#define PLATFORM_MACTYPES_H

#include <stdint.h>

typedef uint8_t UInt8;
typedef int8_t SInt8;
typedef uint16_t UInt16;
typedef int16_t SInt16;
typedef uint32_t UInt32;
typedef int32_t SInt32;
typedef uint64_t UInt64;
typedef int64_t SInt64;
typedef unsigned char Boolean;
typedef SInt32 OSStatus;
typedef SInt16 OSErr;
typedef UInt16 UniChar;

enum { noErr = 0, paramErr = -50 };

#endif
