// Display and canonical names of entries that name accounts and groups of the
// machine's account database.
#ifndef SMISC_NAMERESOLVERSYSTEMAUTH_H
#define SMISC_NAMERESOLVERSYSTEMAUTH_H

#include "sysauth/SecurityPrincipal.h"

namespace smisc {

class NameResolverSystemAuth : public sysauth::SecurityPrincipal::NameResolver {
public:
  plat::String displayName(const char* name, const char* altName, bool isGroup) override;
  plat::String canonicalName(const char* name, bool isGroup) override;
};

}  // namespace smisc

#endif
