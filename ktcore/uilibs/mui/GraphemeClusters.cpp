#include "mui/GraphemeClusters.h"

#include <cstdint>

#include <unicode/ubrk.h>

namespace mui {

std::vector<size_t> graphemeClusterEnds(const std::u16string& text) {
  std::vector<size_t> ends;
  if (text.empty()) return ends;
  UErrorCode status = U_ZERO_ERROR;
  UBreakIterator* breaks = nullptr;
  if (text.size() <= size_t(INT32_MAX))
    breaks = ubrk_open(UBRK_CHARACTER, "", text.data(), int32_t(text.size()), &status);
  // Without the rules (ICU's data missing) the only cut known to split nothing is the end.
  if (!breaks || U_FAILURE(status)) {
    if (breaks) ubrk_close(breaks);
    ends.push_back(text.size());
    return ends;
  }
  for (int32_t end = ubrk_following(breaks, 0); end != UBRK_DONE; end = ubrk_next(breaks))
    ends.push_back(size_t(end));
  ubrk_close(breaks);
  return ends;
}

}  // namespace mui
