// Bundle queries, UTF-8 <-> NSString conversion and reference counting of
// Cocoa objects. The Cocoa-typed operations exist for Objective-C++ only.
#ifndef OS_NSUTIL_H
#define OS_NSUTIL_H

#ifdef __OBJC__
@class NSString;
#endif

namespace os {

// The three bundle texts are read once and stay valid for the process.
// UTF-8 path of the main bundle; null, or plat::Exception "App bundle not
// found" with throwIfMissing, when there is none.
const char* getBundlePath(bool throwIfMissing);
// The main bundle's resource directory, or null.
const char* getResourcePath();
// The main bundle's identifier, or null.
const char* getBundleIdentifier();
// Reads the main bundle's information file (Info-gnustep.plist) once, before
// Foundation does: a plat::Exception naming it when it cannot be read, is
// larger than such a file ever is, is in a form the bundle does not read (only
// XML or OpenStep text), holds more than Foundation's readers can take, or
// holds no property list dictionary. Foundation keeps no failed read: it would
// read and parse the file anew at each of the many questions start-up asks of
// the bundle. Nothing without one.
void checkBundleInfo();
// The same check of the information file in dir instead of the executable's.
void checkBundleInfoAt(const char* dir);
// Sets LSUIElement of the main bundle's information when that is mutable.
void setUIElement(bool on);

// text in canonical precomposed form; autoreleased storage (needs a pool).
const char* nsPrecomposedUtf8(const char* text);

// Sends release to a Cocoa object held as a plain pointer (null ignored).
void nsReleasePtr(const void* object);

#ifdef __OBJC__
// Autoreleased string of length bytes (up to the NUL when negative); nil for
// null. Invalid UTF-8 is repaired with U+FFFD; plat::BadUtf8 "Bad UTF-8
// string" when even the repair is refused.
NSString* nsStringFromUtf8(const char* text, int length = -1);
// UTF8String of s (null for nil): autoreleased storage.
const char* nsStringToUtf8(NSString* s);
void nsRelease(id object);
id nsRetain(id object);
#endif

}  // namespace os

#endif
