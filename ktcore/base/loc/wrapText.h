// Word-wrapping of text under the thread's locale.
#ifndef LOC_WRAPTEXT_H
#define LOC_WRAPTEXT_H

#include "plat/DString.h"

namespace loc {

// Word-wraps text in place under the thread's current locale; returns text.
plat::DString& wrapText(plat::DString& text, int width, int indent);

}  // namespace loc

#endif
