/*
 * Constructing a feature descriptor adds its letter to the process-wide registry, with the
 * description translated at that moment; destroying it takes the letter out again.
 */
#include "ktauth/FeaturePermission.h"

#include "ktauth/Permissions.h"
#include "loc/Localize.h"

namespace ktauth {

FeaturePermission::FeaturePermission(char l, const char* descKey, const char* groups,
                                     const char* paramNames)
    : letter(l) {
  Permissions::registerPermission(letter, loc::translate(descKey, __FILE__, __LINE__, false),
                                  groups, paramNames);
}

FeaturePermission::~FeaturePermission() { Permissions::unregisterPermission(letter); }

}  // namespace ktauth
