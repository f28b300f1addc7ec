// The user's system locale preferences, and their publication to the user
// defaults so that the framework's own texts follow the same choice.
#ifndef LOC_SYSTEMLOCALE_H
#define LOC_SYSTEMLOCALE_H

#include <vector>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>

#include "loc/ResolvedLocale.h"
#include "plat/CFHolder.h"
#include "plat/String.h"

namespace loc {

// Appends the system's preferred locales: the first language with the region
// (when the system supports it), then up to five preferred languages.
void getSystemLocales(std::vector<plat::String>& list);
// The same from a given preferred-languages array (getSystemLocales fetches the
// system's once per process).
void systemLocalesFrom(CFArrayRef languages, std::vector<plat::String>& list);
// Fills list from the system and binds its first usable entry into rec ("C" otherwise).
void pickSystemLocale(ResolvedLocale& rec, std::vector<plat::String>& list);
// Fills list from the system and sets the process locale from it.
void useSystemProcessLocale(std::vector<plat::String>& list);
// UTF-8 copy of a string value of a CoreFoundation dictionary, or null.
plat::String cfDictString(plat::CFHolder& dict, CFStringRef key);
// Publishes the list as AppleLocale/AppleLanguages in the volatile argument domain.
void setMacLocaleDefaults(const std::vector<plat::String>& list);

}  // namespace loc

#endif
