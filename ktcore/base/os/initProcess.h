// Process start-up that every program's main runs before anything else.
#ifndef OS_INITPROCESS_H
#define OS_INITPROCESS_H

namespace os {

// Hands Foundation the argument vector and the environment itself, in a form
// it can decode: an argument it cannot read reaches it with every non-ASCII
// byte as '?', an environment entry it cannot read is left out. Left to
// itself, Foundation turns the raw vectors into strings on first use and
// stops the process on the first byte that its encoding refuses. The
// program's own code keeps reading the unchanged argv and environment.
// Runs once; later calls do nothing.
void initProcess(int argc, char** argv);

}  // namespace os

#endif
