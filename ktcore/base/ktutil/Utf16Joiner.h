// UTF-16 units given one at a time, joined into the characters they encode: the
// two halves of a surrogate pair give one character above U+FFFF.
#ifndef KTUTIL_UTF16JOINER_H
#define KTUTIL_UTF16JOINER_H

namespace ktutil {

class Utf16Joiner {
public:
  // What one unit gives: a character to type (complete), and a surrogate half
  // that pairs with nothing and so gives none (lone, 0: none).
  struct Step {
    bool complete = false;
    unsigned character = 0;
    unsigned lone = 0;
  };

  // A unit, or a whole code point (above U+FFFF as well). A high half waits for
  // the unit after it: a low half completes the pair; anything else leaves it
  // lone, and is taken as it would be alone.
  Step take(unsigned unit);

private:
  unsigned high_ = 0;  // the high half waiting for its low half (0: none)
};

}  // namespace ktutil

#endif
