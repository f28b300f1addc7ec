// The permission string of N entries that the whole-program benchmarks start the
// programs with.
#ifndef BENCH_PERMISSIONSTRING_H
#define BENCH_PERMISSIONSTRING_H

#include <cstdio>
#include <string>

namespace bench {

// N entries as an administrator's long list holds them: users and groups, preset and
// custom letters, names the account database does not know. Short names, so that 10,000
// entries stay below the kernel's 128 KiB per argument.
inline std::string permissionString(int n) {
  static const char* const kLetters[] = {"f", "d", "v", "kls!q"};
  std::string s;
  char entry[64];
  for (int i = 0; i < n; i++) {
    bool group = i % 4 == 3;
    snprintf(entry, sizeof entry, "%s%s%05d:%s", i ? "," : "", group ? "%g" : "u", i,
             kLetters[i % 4]);
    s += entry;
  }
  return s;
}

}  // namespace bench

#endif
