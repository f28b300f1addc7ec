/*
 * Tests descriptors for a terminal with a colour-capable TERM, matched by substring so that
 * xterm-256color passes, and writes colour escapes; setTerminalColour emits them without making
 * that test.
 */
#include "plat/terminal.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace plat {

namespace {
const char* const kColourTerms[] = {"xterm", "ansi", "color"};
}

bool isTty(int fd) { return isatty(fd) != 0; }

bool terminalSupportsColour(int fd) {
  if (!isTty(fd)) return false;
  const char* term = getenv("TERM");
  if (!term) return false;
  for (const char* t : kColourTerms) {
    if (std::strstr(term, t)) return true;
  }
  return false;
}

void setTerminalColour(FILE* out, const char* code, bool flush) {
  fprintf(out, "\033[%sm", code);
  if (flush) fflush(out);
}

}  // namespace plat
