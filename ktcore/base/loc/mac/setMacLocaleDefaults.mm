#include "loc/systemLocale.h"

#include <cstring>

#import <Foundation/Foundation.h>

#include "os/AutoreleasePool.h"
#include "os/nsUtil.h"

namespace loc {

void setMacLocaleDefaults(const std::vector<plat::String>& list) {
  if (list.empty()) return;
  os::AutoreleasePool pool;
  NSUserDefaults* defaults = [NSUserDefaults standardUserDefaults];
  NSString* appleLocale = os::nsStringFromUtf8(list[0].c_str());
  NSMutableArray* appleLanguages = [NSMutableArray array];
  for (const plat::String& entry : list)
    if (strchr(entry.c_str(), '_')) [appleLanguages addObject:os::nsStringFromUtf8(entry.c_str())];
  NSDictionary* domain =
      [NSDictionary dictionaryWithObjectsAndKeys:appleLocale, @"AppleLocale", appleLanguages,
                                                 @"AppleLanguages", nil];
  // Setting a volatile domain that exists raises: replace it. Both calls drop
  // GNUstep's merged cache, so the next look-up sees the new values; no
  // persistent changes here, so a synchronize would only read the files again.
  [defaults removeVolatileDomainForName:NSArgumentDomain];
  [defaults setVolatileDomain:domain forName:NSArgumentDomain];
  pool.drain();
}

}  // namespace loc
