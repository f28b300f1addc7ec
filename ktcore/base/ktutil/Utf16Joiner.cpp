/*
 * Sorts each unit into high half, low half or whole character, with high_ carrying a waiting high
 * half between calls. One step can report both a lone half and a complete character.
 */
#include "ktutil/Utf16Joiner.h"

namespace ktutil {

namespace {
const unsigned kHighFirst = 0xD800, kHighLast = 0xDBFF;
const unsigned kLowFirst = 0xDC00, kLowLast = 0xDFFF;
const unsigned kPairBase = 0x10000;
const int kHalfBits = 10;
}  // namespace

Utf16Joiner::Step Utf16Joiner::take(unsigned unit) {
  Step step;
  if (unit >= kHighFirst && unit <= kHighLast) {
    step.lone = high_;
    high_ = unit;
    return step;
  }
  if (unit >= kLowFirst && unit <= kLowLast) {
    if (!high_) {
      step.lone = unit;
      return step;
    }
    step.complete = true;
    // 0xD83D then 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    step.character = kPairBase + ((high_ - kHighFirst) << kHalfBits) + (unit - kLowFirst);
    high_ = 0;
    return step;
  }
  step.lone = high_;
  high_ = 0;
  step.complete = true;
  step.character = unit;
  return step;
}

}  // namespace ktutil
