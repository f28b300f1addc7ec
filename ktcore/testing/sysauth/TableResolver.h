// A name resolver for tests: display texts from a table keyed by id ("%" in
// front for groups), "" for ids it does not know; throws for the id "broken".
#ifndef TESTING_SYSAUTH_TABLERESOLVER_H
#define TESTING_SYSAUTH_TABLERESOLVER_H

#include <map>
#include <string>

#include "plat/Exception.h"
#include "sysauth/SecurityPrincipal.h"

class TableResolver : public sysauth::SecurityPrincipal::NameResolver {
public:
  std::map<std::string, std::string> names;
  int calls = 0;
  plat::String displayName(const char* id, const char*, bool isGroup) override {
    calls++;
    if (std::string(id) == "broken") throw plat::Exception("lookup failed");
    auto it = names.find(std::string(isGroup ? "%" : "") + id);
    return plat::String(it == names.end() ? "" : it->second.c_str());
  }
  plat::String canonicalName(const char* name, bool) override { return plat::String(name); }
};

#endif
