#include "platform/NSProcessInfoVersion.h"

#include <cctype>
#include <cstdlib>
#include <sys/utsname.h>

namespace {

// Reads the leading "N" of text and moves past one following '.'.
NSInteger takeNumber(const char** text) {
  if (!isdigit((unsigned char)**text)) return 0;
  char* end;
  long n = strtol(*text, &end, 10);
  *text = *end == '.' ? end + 1 : end;
  return NSInteger(n);
}

}  // namespace

@implementation NSProcessInfo (KtOperatingSystemVersion)

- (NSOperatingSystemVersion)operatingSystemVersion {
  NSOperatingSystemVersion v = {0, 0, 0};
  utsname u;
  if (uname(&u) != 0) return v;
  const char* p = u.release;
  v.majorVersion = takeNumber(&p);
  v.minorVersion = takeNumber(&p);
  v.patchVersion = takeNumber(&p);
  return v;
}

@end
