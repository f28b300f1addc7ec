// Terminal queries and ANSI colour codes for text written to a terminal.
#ifndef PLAT_TERMINAL_H
#define PLAT_TERMINAL_H

#include <cstdio>

namespace plat {

bool isTty(int fd);
// A terminal whose TERM names xterm, ansi or color.
bool terminalSupportsColour(int fd);
// Writes ESC '[' code 'm'.
void setTerminalColour(FILE* out, const char* code, bool flush);

}  // namespace plat

#endif
