/*
 * Compacts the label in place, then decodes the first marked character, as UTF-8 when its lead
 * byte is not ASCII.
 */
#include "plat/mnemonic.h"

#include "plat/utf8.h"

namespace plat {

namespace {
const int kUnknownAvail = 4;
}

int stripMnemonic(char* label, char** mnemonicPos) {
  if (mnemonicPos) *mnemonicPos = nullptr;
  if (!label) return 0;
  char* out = label;
  char* marked = nullptr;
  for (char* p = label; *p;) {
    if (*p == '&') {
      ++p;
      if (!*p) break;  // a '&' at the very end is dropped
      // The position is taken in the output: "A&&B&C" becomes "A&BC" with the mark at offset 3.
      if (*p != '&' && !marked) marked = out;
    }
    *out++ = *p++;
  }
  *out = '\0';
  if (!marked) return 0;
  if (mnemonicPos) *mnemonicPos = marked;
  unsigned char lead = (unsigned char)*marked;
  if (lead < 0x80) return lead;
  const char* next = marked + 1;
  return utf8Decode(lead, &next, kUnknownAvail);
}

}  // namespace plat
