#include "os/initProcess.h"

#include <cstring>
#include <string>
#include <vector>

#import <Foundation/NSProcessInfo.h>
#import <Foundation/NSString.h>
#include <objc/runtime.h>
#include <platform/ScopedPool.h>

#include "os/swapMethod.h"

extern char** environ;

namespace os {

namespace {

const char kUnreadableByte = '?';

typedef void (*InitializeFn)(id, SEL);

// The vectors handed over while NSProcessInfo initialises.
struct Handover {
  std::vector<std::string> args;
  std::vector<std::string> env;
  InitializeFn originalInitialize = nullptr;
  bool done = false;
};

// Never destroyed: the stand-in below stays installed to the process's end.
Handover& handover() {
  static Handover* h = new Handover;
  return *h;
}

bool isAscii(const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if (*p >= 0x80) return false;
  return true;
}

// Encodings that read every byte below 0x80 as that ASCII character.
bool readsAllAscii(NSStringEncoding encoding) {
  const NSStringEncoding kAsciiSupersets[] = {
      NSASCIIStringEncoding,         NSNEXTSTEPStringEncoding,      NSUTF8StringEncoding,
      NSISOLatin1StringEncoding,     NSISOLatin2StringEncoding,     NSWindowsCP1250StringEncoding,
      NSWindowsCP1251StringEncoding, NSWindowsCP1252StringEncoding, NSWindowsCP1253StringEncoding,
      NSWindowsCP1254StringEncoding};
  for (NSStringEncoding e : kAsciiSupersets)
    if (e == encoding) return true;
  return false;
}

// Whether Foundation can read text in its C string encoding. Most texts are
// ASCII, which every usual encoding reads: only the others make a string.
// The caller holds an autorelease pool.
bool decodable(const char* text, NSStringEncoding encoding, bool asciiReadable) {
  if (asciiReadable && isAscii(text)) return true;
  NSString* s = [[NSString alloc] initWithBytes:text length:strlen(text) encoding:encoding];
  bool ok = s != nil;
  [s release];
  return ok;
}

std::string readableArgument(const char* arg, NSStringEncoding encoding, bool asciiReadable) {
  std::string s(arg);
  if (decodable(arg, encoding, asciiReadable)) return s;
  for (char& c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) c = kUnreadableByte;
  }
  return s;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> p;
  for (std::string& t : texts) p.push_back(&t[0]);
  p.push_back(nullptr);
  return p;
}

// Stands in for +[NSProcessInfo initialize] during the hand-over. The
// original would build its strings from copies of the raw vectors that it
// took when the library was loaded; with our vectors installed first it finds
// the process information set up and only makes its lock.
void initializeWithHandover(id self, SEL selector) {
  Handover& h = handover();
  if (self == [NSProcessInfo class] && !h.done) {
    h.done = true;
    std::vector<char*> argv = pointers(h.args);
    std::vector<char*> env = pointers(h.env);
    GSInitializeProcess(int(h.args.size()), argv.data(), env.data());
  }
  h.originalInitialize(self, selector);
}

}  // namespace

void initProcess(int argc, char** argv) {
  Handover& h = handover();
  if (h.originalInitialize) return;
  {
    ScopedPool pool;
    NSStringEncoding encoding = [NSString defaultCStringEncoding];
    bool asciiReadable = readsAllAscii(encoding);
    for (int i = 0; i < argc; ++i)
      h.args.push_back(readableArgument(argv[i], encoding, asciiReadable));
    for (char** e = environ; e && *e; ++e) {
      if (decodable(*e, encoding, asciiReadable)) h.env.push_back(*e);
    }
  }
  // objc_getClass and the method look-up send no message, so the class is
  // not initialised before its initialiser has been replaced.
  Class meta = object_getClass(objc_getClass("NSProcessInfo"));
  h.originalInitialize =
      swapMethod<InitializeFn>(meta, @selector(initialize), initializeWithHandover);
  if (!h.originalInitialize) return;
  [NSProcessInfo class];
  // The stand-in stays: from now on it only calls the original (for a
  // subclass's first message, say). Putting the original back would walk
  // every class of the process once more.
  h.args.clear();
  h.env.clear();
}

}  // namespace os
