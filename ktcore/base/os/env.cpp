/*
 * Changes the process environment through the C library, and empties it by ending the list at its
 * first entry.
 */
#include "os/env.h"

#include <cstdlib>

extern char** environ;

namespace os {

void setEnv(const char* name, const char* value) { setenv(name, value, 1); }

void unsetEnv(const char* name) { unsetenv(name); }

void clearEnvironment() {
  if (environ) environ[0] = nullptr;
}

}  // namespace os
