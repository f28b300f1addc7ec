/*
 * Splits one element in place, such as "*:file:30" into pattern "*", destination name "file" and
 * level text "30", then parses the level and looks the destination up by name. The three pointers
 * lead into copy_, so they are valid only as long as the element.
 */
#include "plat/LogElement.h"

#include <cstdio>
#include <cstring>

#include "plat/ConfigParameter.h"
#include "plat/LogDest.h"
#include "plat/num.h"

namespace plat {

namespace {

const int kDecimal = 10;

// The text up to the next ':' (cut there), moving *pos past it; null *pos once used up.
char* field(char** pos) {
  char* start = *pos;
  if (!start) return nullptr;
  char* colon = std::strchr(start, ':');
  if (colon) {
    *colon = '\0';
    *pos = colon + 1;
  } else {
    *pos = nullptr;
  }
  return start;
}

}  // namespace

LogElement::LogElement(const char* text, bool quiet)
    : pattern(nullptr),
      destName(nullptr),
      levelText(nullptr),
      level(-1),
      dest(nullptr),
      text_(text),
      copy_(text) {
  parse(quiet);
}

void LogElement::parse(bool quiet) {
  if (copy_.empty()) return;
  char* pos = copy_.buf;
  pattern = field(&pos);
  destName = field(&pos);
  // The rest is not cut again: in "*:file:30:x" the number stops at the third ':' and the element
  // is rejected.
  levelText = pos;

  int v = -1;
  const char* end = levelText;
  if (!levelText || !parseInt(&v, &end, kDecimal) || *end != '\0' || v < 0) {
    if (!quiet)
      fprintf(stderr, "%sFailed to parse log param element: '%s'\n",
              ConfigParameter::originPrefix(), text());
    return;
  }
  if (!destName || !*destName) return;
  dest = LogDest::find(destName);
  if (!dest) {
    if (!quiet)
      fprintf(stderr, "%sNo LogDest found: '%s'\n", ConfigParameter::originPrefix(), destName);
    return;
  }
  // Set last, so that an element that failed a check above keeps level -1.
  level = v;
}

}  // namespace plat
