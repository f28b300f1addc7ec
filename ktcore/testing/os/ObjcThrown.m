#import <Foundation/Foundation.h>

#include "testing/os/ObjcThrown.h"

id ktObjcThrown(void (*body)(void*), void* context) {
  @try {
    body(context);
  } @catch (id e) {
    return e;
  }
  return nil;
}
