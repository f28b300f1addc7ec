// tryFileRenameNoReplace's fallback forced for one scope, as on a file system
// without RENAME_NOREPLACE, and the two ways of moving for a table of cases.
#ifndef PLAT_TESTS_NOREPLACEFALLBACK_H
#define PLAT_TESTS_NOREPLACEFALLBACK_H

#include "plat/renameNoReplaceSeam.h"

namespace plat {

class NoReplaceFallback {
public:
  // hook runs just before the fallback takes the name; null forces nothing.
  explicit NoReplaceFallback(NoReplaceFallbackHook hook)
      : previous_(setNoReplaceFallbackHook(hook)) {}
  ~NoReplaceFallback() { setNoReplaceFallbackHook(previous_); }
  NoReplaceFallback(const NoReplaceFallback&) = delete;
  NoReplaceFallback& operator=(const NoReplaceFallback&) = delete;

private:
  NoReplaceFallbackHook previous_;
};

inline void nothingInBetween(const char*) {}

// The file system's own way of moving, and the fallback.
struct RenameWay {
  const char* name;
  NoReplaceFallbackHook hook;
};
const RenameWay kRenameWays[] = {{"RENAME_NOREPLACE", nullptr}, {"fallback", nothingInBetween}};

}  // namespace plat

#endif
