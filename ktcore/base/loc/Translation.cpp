/*
 * Hands out one text, fixing at its first use whether it is raw or shown unchanged, and frees the
 * text when owned.
 */
#include "loc/Translation.h"

#include <cstring>

#include "loc/format.h"
#include "plat/Assert.h"

namespace loc {

Translation::~Translation() {
  if (owned) delete[] text;
}

void Translation::adoptText(char* newText) {
  if (owned) delete[] text;
  text = newText;
  owned = true;
}

const char* Translation::get(bool raw, const char* key) {
  if (state != TR_UNUSED)
    PLAT_ASSERT_MSG((raw == (state == TR_RAW)),
                    "Can't use same string as both raw and formatted - %s", key);
  if (state == TR_UNUSED) {
    state = raw ? TR_RAW : TR_FORMATTED;
    // A text without '%' would come out the same, so it keeps its storage.
    if (!raw && text && strchr(text, '%')) {
      FormatArg* none = nullptr;
      plat::DString filled;
      format(filled, text, none);
      adoptText(filled.takeBuf());
    }
  }
  return text;
}

}  // namespace loc
