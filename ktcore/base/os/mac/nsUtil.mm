#include "os/nsUtil.h"

#import <Foundation/Foundation.h>
#import <GNUstepBase/GSMime.h>

#include <algorithm>
#include <cstring>

#include "os/executable.h"
#include "os/mac/nsUtilLog.h"
#include "plat/BadUtf8.h"
#include "plat/DString.h"
#include "plat/Exception.h"
#include "plat/String.h"
#include "plat/fileOps.h"
#include "plat/resource.h"
#include "plat/utf8.h"
#include "platform/ScopedPool.h"

namespace os {

plat::LogSrc nsUtilLog("osNSUtil");

namespace {

NSString* const kUIElementKey = @"LSUIElement";

plat::String copyUtf8(NSString* s) { return s ? plat::String([s UTF8String]) : plat::String(); }

plat::String readBundlePath() {
  ScopedPool pool;
  plat::String text = copyUtf8([[NSBundle mainBundle] bundlePath]);
  return text;
}

const char kWrapperSuffix[] = ".app";
// Some hundred bytes as built; room for many more keys.
const int kMaxBundleInfoSize = 1 << 20;
// Foundation's reader takes binary forms too, trusting the counts they hold
// (a few bytes ask for gigabytes); the bundle reads the file as text, so only
// its text forms are passed on. Both binary forms are known by their start.
const char kBinaryMagic[] = "bplist";
const unsigned char kSerialisedFirst[] = {0, 1};
const char kXmlStart[] = "<?";
// The text readers recurse per level and free nested containers recursively:
// their count bounds the depth well inside any thread's stack.
const int kMaxBundleInfoContainers = 4096;
const char* const kXmlContainerTags[] = {"<array", "<dict"};
// The XML reader replaces each \U escape of a value by moving the rest of it:
// escapes times size stay below this many moves (some 10 ms).
const long kMaxBundleInfoEscapeWork = 1L << 25;
// In the order Foundation takes them: the first that stands there is read.
const char* const kBundleInfoFiles[] = {"Resources/Info-gnustep.plist", "Info-gnustep.plist",
                                        "Resources/Info.plist", "Info.plist"};

bool isWrapper(const char* bundle) {
  size_t length = bundle ? strlen(bundle) : 0;
  size_t suffix = sizeof(kWrapperSuffix) - 1;
  return length > suffix && strcmp(bundle + length - suffix, kWrapperSuffix) == 0;
}

plat::String readResourcePath() {
  ScopedPool pool;
  plat::String path = copyUtf8([[NSBundle mainBundle] resourcePath]);
  // GNUstep answers <bundle>/Resources whether or not it exists. Our wrappers keep
  // their resources at their root (GNUstep searches there too, and a Resources
  // folder only lengthens its search for every image of its own); a plain
  // executable, neither in a wrapper nor with an identifier, keeps the answer
  // that leads nowhere.
  if (!path.isNull() && plat::isDirectory(path.get())) return path;
  const char* bundle = getBundlePath(false);
  if (getBundleIdentifier()) return plat::String(bundle);
  if (!isWrapper(bundle)) return path;
  // Its resources are still the wrapper's, but what else the identifier names
  // (the defaults' domain) is lost: said, not guessed at.
  nsUtilLog.error("%s has no bundle identifier (CFBundleIdentifier in Info-gnustep.plist)", bundle);
  return plat::String(bundle);
}

plat::String readBundleIdentifier() {
  ScopedPool pool;
  plat::String text = copyUtf8([[NSBundle mainBundle] bundleIdentifier]);
  return text;
}

// The forms Foundation's reader tells apart by the first bytes.
enum class InfoForm { Binary, Serialised, Xml, OpenStep };

bool isPlistSpace(unsigned char c) { return c == ' ' || (c >= '\b' && c <= '\r'); }

InfoForm infoForm(const unsigned char* data, size_t size) {
  const size_t magic = sizeof(kBinaryMagic) - 1;
  if (size >= magic && memcmp(data, kBinaryMagic, magic) == 0) return InfoForm::Binary;
  for (unsigned char first : kSerialisedFirst)
    if (size && data[0] == first) return InfoForm::Serialised;
  size_t at = 0;
  while (at < size && isPlistSpace(data[at])) at++;
  const size_t start = sizeof(kXmlStart) - 1;
  if (size - at > start && memcmp(data + at, kXmlStart, start) == 0) return InfoForm::Xml;
  return InfoForm::OpenStep;
}

size_t countOf(const unsigned char* data, size_t size, const char* part) {
  const size_t length = strlen(part);
  size_t n = 0;
  for (size_t at = 0; at + length <= size; at++) n += memcmp(data + at, part, length) == 0;
  return n;
}

size_t countOf(const unsigned char* data, size_t size, unsigned char byte) {
  return size_t(std::count(data, data + size, byte));
}

// An upper bound of what the text reader builds, which tells whether it can
// take the file at all: each container needs one of these, and each escape
// its backslash, or a character entity that gives one.
void checkInfoBounds(const char* path, const unsigned char* data, size_t size, bool xml) {
  size_t containers = 0;
  if (xml) {
    for (const char* tag : kXmlContainerTags) containers += countOf(data, size, tag);
  } else {
    containers = countOf(data, size, '{') + countOf(data, size, '(');
  }
  if (containers > size_t(kMaxBundleInfoContainers))
    throw plat::Exception(0,
                          "Error reading \"%s\": it holds more than the %d arrays and "
                          "dictionaries allowed",
                          path, kMaxBundleInfoContainers);
  if (!xml) return;
  const size_t escapes = countOf(data, size, '\\') + countOf(data, size, "&#");
  const size_t allowed = size_t(kMaxBundleInfoEscapeWork) / std::max<size_t>(size, 1);
  if (escapes > allowed)
    throw plat::Exception(0,
                          "Error reading \"%s\": it holds %zu escapes (\\ or &#), more "
                          "than the %zu allowed in a file of %zu bytes",
                          path, escapes, allowed, size);
}

// The XML reader converts a declared encoding before it reads; one that does
// not keep the markup's bytes as they are would read other markup than the
// bounds saw. These keep ASCII bytes and make no ASCII of the others (none
// declared: read as it is).
const NSStringEncoding kMarkupKeepingEncodings[] = {
    GSUndefinedEncoding,           NSASCIIStringEncoding,         NSUTF8StringEncoding,
    NSNEXTSTEPStringEncoding,      NSMacOSRomanStringEncoding,    NSKOI8RStringEncoding,
    NSISOLatin1StringEncoding,     NSISOLatin2StringEncoding,     NSISOLatin3StringEncoding,
    NSISOLatin4StringEncoding,     NSISOCyrillicStringEncoding,   NSISOArabicStringEncoding,
    NSISOGreekStringEncoding,      NSISOHebrewStringEncoding,     NSISOLatin5StringEncoding,
    NSISOLatin6StringEncoding,     NSISOThaiStringEncoding,       NSISOLatin7StringEncoding,
    NSISOLatin8StringEncoding,     NSISOLatin9StringEncoding,     NSWindowsCP1250StringEncoding,
    NSWindowsCP1251StringEncoding, NSWindowsCP1252StringEncoding, NSWindowsCP1253StringEncoding,
    NSWindowsCP1254StringEncoding};

void checkXmlEncoding(const char* path, NSData* data) {
  NSString* charset = [GSMimeDocument charsetForXml:data];
  NSStringEncoding encoding = [GSMimeDocument encodingFromCharset:charset];
  for (NSStringEncoding keeping : kMarkupKeepingEncodings)
    if (encoding == keeping) return;
  throw plat::Exception(0,
                        "Error reading \"%s\": it declares the encoding \"%s\"; the bundle "
                        "reads UTF-8 or a one-byte encoding that keeps ASCII (ISO-8859, "
                        "Windows-125x)",
                        path, [charset UTF8String]);
}

void ignoreLogLine(NSString*) {}

// GNUstep's readers say their complaints on standard error, and raise on some
// bad text: the one line is ours.
class QuietReader {
public:
  QuietReader() : said_(_NSLog_printf_handler) { _NSLog_printf_handler = ignoreLogLine; }
  ~QuietReader() { _NSLog_printf_handler = said_; }
  QuietReader(const QuietReader&) = delete;
  QuietReader& operator=(const QuietReader&) = delete;

private:
  NSLog_printf_handler* said_;
};

bool readsAsDictionary(NSData* data) {
  QuietReader quiet;
  try {
    id info = [NSPropertyListSerialization propertyListWithData:data
                                                        options:NSPropertyListImmutable
                                                         format:nullptr
                                                          error:nullptr];
    return [info isKindOfClass:[NSDictionary class]];
  } catch (...) {
    // Raised by the reader (an Objective-C exception): it read no dictionary.
    return false;
  }
}

void checkInfoText(const char* path, const unsigned char* bytes, size_t size) {
  const InfoForm form = infoForm(bytes, size);
  if (form == InfoForm::Binary || form == InfoForm::Serialised)
    throw plat::Exception(0,
                          "Error reading \"%s\": it is %s, not a text property list (XML "
                          "or OpenStep)",
                          path,
                          form == InfoForm::Binary ? "a binary property list" : "binary data");
  const bool xml = form == InfoForm::Xml;
  checkInfoBounds(path, bytes, size, xml);
  ScopedPool pool;
  NSData* data = [NSData dataWithBytesNoCopy:const_cast<unsigned char*>(bytes)
                                      length:NSUInteger(size)
                                freeWhenDone:NO];
  if (xml) checkXmlEncoding(path, data);
  if (!readsAsDictionary(data))
    throw plat::Exception(0, "Error reading \"%s\": it holds no property list dictionary", path);
}

}  // namespace

const char* getBundlePath(bool throwIfMissing) {
  static const plat::String path = readBundlePath();
  if (path.isNull() && throwIfMissing) throw plat::Exception("App bundle not found");
  return path.get();
}

const char* getResourcePath() {
  static const plat::String path = readResourcePath();
  return path.get();
}

const char* getBundleIdentifier() {
  static const plat::String identifier = readBundleIdentifier();
  return identifier.get();
}

void checkBundleInfoAt(const char* dir) {
  for (const char* name : kBundleInfoFiles) {
    plat::DString path("%s/%s", dir, name);
    if (plat::pathAbsent(path.c_str())) continue;
    plat::MBuf<unsigned char> bytes = plat::readResourceFile(path.c_str(), kMaxBundleInfoSize);
    checkInfoText(path.c_str(), bytes.data, size_t(bytes.size));
    return;
  }
}

void checkBundleInfo() {
  // Looked for where Foundation looks, without asking it: making the main
  // bundle reads the file already.
  plat::String dir = getModuleDir();
  if (!dir.empty()) checkBundleInfoAt(dir.c_str());
}

void setUIElement(bool on) {
  ScopedPool pool;
  id info = [[NSBundle mainBundle] infoDictionary];
  if ([info isKindOfClass:[NSMutableDictionary class]])
    [info setValue:[NSNumber numberWithInt:on ? 1 : 0] forKey:kUIElementKey];
}

NSString* nsStringFromUtf8(const char* text, int length) {
  if (!text) return nil;
  NSString* s;
  if (length >= 0)
    s = [[[NSString alloc] initWithBytes:text
                                  length:NSUInteger(length)
                                encoding:NSUTF8StringEncoding] autorelease];
  else
    s = [NSString stringWithUTF8String:text];
  if (s) return s;
  const char* end = length >= 0 ? text + length : text + strlen(text);
  plat::String repaired = plat::makeValidUtf8(text, end, -1);
  s = [NSString stringWithUTF8String:repaired.c_str()];
  if (!s) throw plat::BadUtf8("Bad UTF-8 string");
  return s;
}

const char* nsStringToUtf8(NSString* s) { return [s UTF8String]; }

const char* nsPrecomposedUtf8(const char* text) {
  return nsStringToUtf8([nsStringFromUtf8(text) precomposedStringWithCanonicalMapping]);
}

void nsRelease(id object) { [object release]; }

id nsRetain(id object) { return [object retain]; }

void nsReleasePtr(const void* object) { [(id)object release]; }

}  // namespace os
