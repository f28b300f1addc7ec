// Display and canonical names of entries that name accounts and groups of the
// machine's account database.
#ifndef SMISC_NAMERESOLVERSYSTEMAUTH_H
#define SMISC_NAMERESOLVERSYSTEMAUTH_H

#include <memory>

#include "sysauth/SecurityPrincipal.h"

namespace smisc {

class AccountSnapshot;

class NameResolverSystemAuth : public sysauth::SecurityPrincipal::NameResolver {
public:
  NameResolverSystemAuth();
  ~NameResolverSystemAuth() override;

  plat::String displayName(const char* name, const char* altName, bool isGroup) override;
  plat::String canonicalName(const char* name, bool isGroup) override;

  // Holds a run of display-name look-ups for its lifetime (the load of a long
  // list): each name is resolved once, and where the name service lists its
  // sources whole the account databases are read once instead of once per
  // name. The databases are taken as they were at the first look-up, once for the
  // whole batch; the next batch reads them anew. Nests.
  class Batch {
  public:
    explicit Batch(NameResolverSystemAuth& resolver);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

  private:
    NameResolverSystemAuth& resolver_;
  };

  // Where the name service configuration is read; for tests.
  static const char* nameServiceConfig;
  // Fills a batch's snapshot (AccountSnapshot::read); for tests.
  static void (*readAccounts)(AccountSnapshot& accounts);

private:
  struct Remembered;
  std::unique_ptr<Remembered> batch_;
  int batches_;
};

}  // namespace smisc

#endif
