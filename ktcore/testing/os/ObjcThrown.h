// What a body throws, as a plain Objective-C frame sees it: in Objective-C++ the
// pointer a @catch hands over is the unwinder's record, not the thrown object.
#ifndef TESTING_OS_OBJCTHROWN_H
#define TESTING_OS_OBJCTHROWN_H

#ifdef __cplusplus
extern "C" {
#endif

// Runs body(context) and returns the Objective-C object it threw, nil when it
// returned. C++ exceptions pass through.
id ktObjcThrown(void (*body)(void*), void* context);

#ifdef __cplusplus
}

template <class Body>
id objcThrown(Body body) {
  return ktObjcThrown([](void* b) { (*static_cast<Body*>(b))(); }, &body);
}
#endif

#endif
