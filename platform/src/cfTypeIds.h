// Type identifiers of the stand-in's own CF families (any distinct non-zero values).
#ifndef PLATFORM_SRC_CFTYPEIDS_H
#define PLATFORM_SRC_CFTYPEIDS_H

#include <CoreFoundation/CFBase.h>

enum : CFTypeID {
  kKtStringTypeID = 7,
  kKtArrayTypeID = 19,
  kKtDictionaryTypeID = 18,
  kKtURLTypeID = 29
};

#endif
