// -[NSProcessInfo operatingSystemVersion], which GNUstep lacks: the kernel
// release numbers (uname), the nearest equivalent of the system version.
#ifndef PLATFORM_PLATFORM_NSPROCESSINFOVERSION_H
#define PLATFORM_PLATFORM_NSPROCESSINFOVERSION_H

#ifdef __OBJC__
#import <Foundation/NSProcessInfo.h>

#ifndef __APPLE__
typedef struct {
  NSInteger majorVersion;
  NSInteger minorVersion;
  NSInteger patchVersion;
} NSOperatingSystemVersion;

@interface NSProcessInfo (KtOperatingSystemVersion)
- (NSOperatingSystemVersion)operatingSystemVersion;
@end
#endif
#endif

#endif
