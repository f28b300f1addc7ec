// CFLocale calls of the CoreFoundation stand-in. The user's preferences are
// read from the environment, deterministically: the preferred languages are
// the elements of LANGUAGE (':'-separated), else the first set one of LC_ALL,
// LC_MESSAGES and LANG; the current locale (the region) is that first set one
// of LC_ALL, LC_MESSAGES and LANG. Codesets and modifiers are dropped, the
// region never is; "C" and "POSIX" name no language.
#ifndef PLATFORM_COREFOUNDATION_CFLOCALE_H
#define PLATFORM_COREFOUNDATION_CFLOCALE_H

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

CF_EXTERN_C_BEGIN

typedef const struct __CFLocale* CFLocaleRef;
typedef CFStringRef CFLocaleKey;

// Keys of the components dictionary.
extern const CFLocaleKey kCFLocaleLanguageCode;
extern const CFLocaleKey kCFLocaleCountryCode;
extern const CFLocaleKey kCFLocaleScriptCode;
extern const CFLocaleKey kCFLocaleVariantCode;

CFTypeID CFLocaleGetTypeID(void);

// Create rule: an array of language identifiers such as "fr-CA" (maybe empty).
CFArrayRef CFLocaleCopyPreferredLanguages(void);
// Create rule: the user's current locale; its identifier is "" without one.
CFLocaleRef CFLocaleCopyCurrent(void);
// Get rule: an identifier such as "de_DE".
CFStringRef CFLocaleGetIdentifier(CFLocaleRef locale);
// Create rule: "fr_ca" becomes "fr-CA", "zh_hans" becomes "zh-Hans"; null for null.
CFStringRef CFLocaleCreateCanonicalLanguageIdentifierFromString(CFAllocatorRef alloc,
                                                                CFStringRef identifier);
// Create rule: language, script, country and variant codes of an identifier;
// empty when it does not start with a language code of 2 or 3 letters.
CFDictionaryRef CFLocaleCreateComponentsFromLocaleIdentifier(CFAllocatorRef alloc,
                                                             CFStringRef identifier);

CF_EXTERN_C_END

#endif
