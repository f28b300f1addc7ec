// The plural category of a count in a locale.
#ifndef LOC_PLURAL_H
#define LOC_PLURAL_H

namespace loc {

// The plural category of locale for count: "sing" or "many" (static texts).
const char* pluralForm(const char* locale, unsigned int count);

}  // namespace loc

#endif
