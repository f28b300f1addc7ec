/*
 * Looks up an account by name or uid and keeps the record in pw, whose strings lie in buf. Both
 * must therefore live as long as the result is used, and another get overwrites it.
 */
#include "os/Passwd.h"

#include <cerrno>
#include <cstring>

#include "os/accountError.h"

namespace os {

Passwd::Passwd(bool secure) : buf(secure), found(false) { memset(&pw, 0, sizeof pw); }

Passwd::~Passwd() {}

void Passwd::get(bool byName, const char* name, uid_t uid) {
  memset(&pw, 0, sizeof pw);
  found = false;
  struct passwd* entry = nullptr;
  int rc = lookupGrowingBuffer(buf, [&](char* data, size_t size) {
    entry = nullptr;
    if (byName && !name) return EINVAL;
    return byName ? getpwnam_r(name, &pw, data, size, &entry)
                  : getpwuid_r(uid, &pw, data, size, &entry);
  });
  // The call returns its error directly, not through errno. Zero with a null entry means no such
  // account, reported below as ENOENT.
  if (rc == 0 && entry) {
    found = true;
    return;
  }
  if (!byName) {
    if (rc == 0) throwExactSystemError(ENOENT, "getpwuid(%u)%s", unsigned(uid), kAccountNotFound);
    throw plat::SystemExceptionFmt("getpwuid(%u)", rc, unsigned(uid));
  }
  if (!name) throwExactSystemError(EINVAL, "getpwnam(<null>): null name");
  if (rc == 0) throwExactSystemError(ENOENT, "getpwnam(%s)%s", name, kAccountNotFound);
  throw plat::SystemExceptionFmt("getpwnam(%s)", rc, name);
}

void Passwd::getByUid(uid_t uid) { get(false, nullptr, uid); }

const char* getUserName(Passwd& storage, uid_t uid, const char* defaultName) {
  try {
    storage.getByUid(uid);
    // Points into storage's buffer, so it lasts only until the next lookup or storage's end.
    return storage.pw.pw_name;
  } catch (plat::Exception&) {
    return defaultName;
  }
}

}  // namespace os
