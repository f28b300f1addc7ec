// What the application's connection passes on when the application object fails
// to start while the display opens.
#import <Foundation/Foundation.h>

#include <gtest/gtest.h>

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

TEST(DisplayConnection, AFailedStartOnAnOpenDisplayPassesOnWhatWasThrown) {
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSException* raised = [NSException exceptionWithName:@"KtRefused" reason:@"no" userInfo:nil];
  for (id exception : {id(raised), id(nil)}) {
    refusal = exception;
    id thrown = nil;
    bool refusedArrived = false;
    try {
      thrown = objcThrown([] { ui::connectApplication([KtRefusingApplication class]); });
    } catch (const StartRefused& e) {
      refusedArrived = e.code == kRefusalCode;
    }
    if (exception) {
      EXPECT_TRUE(thrown == raised);
    } else {
      EXPECT_TRUE(refusedArrived && !thrown) << "C++";
    }
  }
  refusal = nil;
  [pool release];
}

}  // namespace
