// Process environment. None of these lock: call them while no other thread
// reads the environment.
#ifndef OS_ENV_H
#define OS_ENV_H

namespace os {

void setEnv(const char* name, const char* value);
void unsetEnv(const char* name);
// Leaves the process with an empty environment.
void clearEnvironment();

}  // namespace os

#endif
