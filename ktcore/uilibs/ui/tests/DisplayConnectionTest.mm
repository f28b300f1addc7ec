// What the application's connection makes of an application object that fails
// to start while the display opens.
#import <Foundation/Foundation.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "plat/Exception.h"
#include "testing/os/ObjcThrown.h"
#include "ui/mac/DisplayConnection.h"

namespace {

struct StartRefused {
  int code;
};
const int kRefusalCode = 5;

// What +sharedApplication raises; nil: it throws StartRefused.
id refusal = nil;

}  // namespace

@interface KtRefusingApplication : NSObject
@end

@implementation KtRefusingApplication
+ (id)sharedApplication {
  if (refusal) @throw refusal;
  throw StartRefused{kRefusalCode};
}
@end

namespace {

// A C++ exception passes on as it is; one of GNUstep's, which cannot be passed
// on safely, ends in the line about the display.
TEST(DisplayConnection, AFailedStartOnAnOpenDisplay) {
  const char* display = getenv("DISPLAY");
  ASSERT_TRUE(display && *display);
  const std::string displayLine = std::string("Could not open the X display \"") + display + "\"";
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSException* raised = [NSException exceptionWithName:@"KtRefused" reason:@"no" userInfo:nil];
  for (id exception : {id(raised), id(nil)}) {
    SCOPED_TRACE(exception ? "Objective-C" : "C++");
    refusal = exception;
    id thrown = nil;
    bool refusedArrived = false;
    std::string line;
    try {
      thrown = objcThrown([] { ui::connectApplication([KtRefusingApplication class]); });
    } catch (const StartRefused& e) {
      refusedArrived = e.code == kRefusalCode;
    } catch (const plat::Exception& e) {
      line = e.str();
    }
    EXPECT_TRUE(thrown == nil);
    EXPECT_EQ(refusedArrived, !exception);
    EXPECT_EQ(line, exception ? displayLine : "");
  }
  refusal = nil;
  [pool release];
}

}  // namespace
