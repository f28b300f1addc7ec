#include <CoreFoundation/CFLocale.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#import <Foundation/Foundation.h>

#include "platform/ScopedPool.h"

namespace {

const CFTypeID kKtLocaleTypeID = 38;

// The locale-naming environment variables, strongest first.
const char* const kLocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

const char* firstLocaleVariable() {
  for (const char* name : kLocaleVariables) {
    const char* v = getenv(name);
    if (v && *v) return v;
  }
  return nullptr;
}

// "de_DE.UTF-8@euro" -> "de_DE"; "" for C, POSIX and anything without a language.
std::string localeBase(const std::string& name) {
  std::string base = name.substr(0, name.find_first_of(".@"));
  if (base == "C" || base == "POSIX") return "";
  return base;
}

// The messages locale is the C locale: named so, or not named at all.
bool messagesLocaleIsC(const char* name) {
  return !name || strcmp(name, "C") == 0 || strcmp(name, "POSIX") == 0;
}

std::vector<std::string> preferredLanguages() {
  std::vector<std::string> out;
  const char* messages = firstLocaleVariable();
  // As gettext does, LANGUAGE counts only when the messages locale is not C.
  const char* language = messagesLocaleIsC(messages) ? nullptr : getenv("LANGUAGE");
  std::string list = language && *language ? language : "";
  if (list.empty() && messages) list = messages;
  size_t pos = 0;
  while (pos <= list.size()) {
    size_t end = list.find(':', pos);
    if (end == std::string::npos) end = list.size();
    std::string base = localeBase(list.substr(pos, end - pos));
    for (char& c : base)
      if (c == '_') c = '-';
    if (!base.empty()) out.push_back(base);
    pos = end + 1;
  }
  return out;
}

bool allOf(const std::string& s, int (*pred)(int)) {
  for (char c : s)
    if (!pred(static_cast<unsigned char>(c))) return false;
  return !s.empty();
}

std::vector<std::string> subtags(const char* identifier) {
  std::vector<std::string> parts;
  std::string cur;
  for (const char* p = identifier; *p; p++) {
    if (*p == '-' || *p == '_') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  parts.push_back(cur);
  return parts;
}

bool isLanguage(const std::string& s) {
  return (s.size() == 2 || s.size() == 3) && allOf(s, isalpha);
}
bool isScript(const std::string& s) { return s.size() == 4 && allOf(s, isalpha); }
bool isCountry(const std::string& s) {
  return (s.size() == 2 && allOf(s, isalpha)) || (s.size() == 3 && allOf(s, isdigit));
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string title(std::string s) {
  s = lower(s);
  if (!s.empty()) s[0] = static_cast<char>(toupper(static_cast<unsigned char>(s[0])));
  return s;
}

std::string utf8Of(CFStringRef s) {
  const char* c = [(NSString*)s UTF8String];
  return c ? c : "";
}

}  // namespace

@interface KtCFLocale : NSObject {
  NSString* identifier_;
}
- (id)initWithIdentifier:(NSString*)identifier;
- (NSString*)identifier;
- (CFTypeID)ktCFTypeID;
@end

@implementation KtCFLocale
- (id)initWithIdentifier:(NSString*)identifier {
  if ((self = [super init]) != nil) identifier_ = [identifier copy];
  return self;
}
- (void)dealloc {
  [identifier_ release];
  [super dealloc];
}
- (NSString*)identifier {
  return identifier_;
}
- (CFTypeID)ktCFTypeID {
  return kKtLocaleTypeID;
}
@end

extern "C" {

const CFLocaleKey kCFLocaleLanguageCode = (CFStringRef) @"kCFLocaleLanguageCodeKey";
const CFLocaleKey kCFLocaleCountryCode = (CFStringRef) @"kCFLocaleCountryCodeKey";
const CFLocaleKey kCFLocaleScriptCode = (CFStringRef) @"kCFLocaleScriptCodeKey";
const CFLocaleKey kCFLocaleVariantCode = (CFStringRef) @"kCFLocaleVariantCodeKey";

CFTypeID CFLocaleGetTypeID(void) { return kKtLocaleTypeID; }

CFArrayRef CFLocaleCopyPreferredLanguages(void) {
  ScopedPool pool;
  NSMutableArray* array = [[NSMutableArray alloc] init];
  for (const std::string& l : preferredLanguages()) {
    // The environment may hold bytes that are not UTF-8: such entries are skipped.
    NSString* s = [NSString stringWithUTF8String:l.c_str()];
    if (s) [array addObject:s];
  }
  return (CFArrayRef)array;
}

CFLocaleRef CFLocaleCopyCurrent(void) {
  ScopedPool pool;
  const char* v = firstLocaleVariable();
  std::string base = localeBase(v ? v : "");
  for (char& c : base)
    if (c == '-') c = '_';
  NSString* identifier = [NSString stringWithUTF8String:base.c_str()];
  return (CFLocaleRef)[[KtCFLocale alloc] initWithIdentifier:identifier];
}

CFStringRef CFLocaleGetIdentifier(CFLocaleRef locale) {
  if (!locale) return nullptr;
  return (CFStringRef)[(KtCFLocale*)locale identifier];
}

CFStringRef CFLocaleCreateCanonicalLanguageIdentifierFromString(CFAllocatorRef,
                                                                CFStringRef identifier) {
  if (!identifier) return nullptr;
  ScopedPool pool;
  std::string ident = utf8Of(identifier);
  ident = ident.substr(0, ident.find_first_of(".@"));
  std::vector<std::string> parts = subtags(ident.c_str());
  std::string out;
  for (size_t i = 0; i < parts.size(); i++) {
    std::string p = parts[i];
    if (i == 0)
      p = lower(p);
    else if (isScript(p))
      p = title(p);
    else if (isCountry(p))
      p = upper(p);
    if (i) out += '-';
    out += p;
  }
  return (CFStringRef)[[NSString alloc] initWithUTF8String:out.c_str()];
}

CFDictionaryRef CFLocaleCreateComponentsFromLocaleIdentifier(CFAllocatorRef,
                                                             CFStringRef identifier) {
  ScopedPool pool;
  NSMutableDictionary* dict = [[NSMutableDictionary alloc] init];
  std::string ident = identifier ? utf8Of(identifier) : "";
  ident = ident.substr(0, ident.find_first_of(".@"));
  std::vector<std::string> parts = subtags(ident.c_str());
  if (!isLanguage(parts[0])) return (CFDictionaryRef)dict;
  [dict setObject:[NSString stringWithUTF8String:lower(parts[0]).c_str()]
           forKey:(NSString*)kCFLocaleLanguageCode];
  size_t i = 1;
  if (i < parts.size() && isScript(parts[i]))
    [dict setObject:[NSString stringWithUTF8String:title(parts[i++]).c_str()]
             forKey:(NSString*)kCFLocaleScriptCode];
  if (i < parts.size() && isCountry(parts[i]))
    [dict setObject:[NSString stringWithUTF8String:upper(parts[i++]).c_str()]
             forKey:(NSString*)kCFLocaleCountryCode];
  std::string variant;
  for (; i < parts.size(); i++) {
    if (!variant.empty()) variant += '_';
    variant += parts[i];
  }
  if (!variant.empty())
    [dict setObject:[NSString stringWithUTF8String:variant.c_str()]
             forKey:(NSString*)kCFLocaleVariantCode];
  return (CFDictionaryRef)dict;
}

}  // extern "C"
