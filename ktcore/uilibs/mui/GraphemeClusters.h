// Where a text may be cut without splitting what a reader sees as one character.
#ifndef MUI_GRAPHEMECLUSTERS_H
#define MUI_GRAPHEMECLUSTERS_H

#include <cstddef>
#include <string>
#include <vector>

namespace mui {

// The ends of the text's extended grapheme clusters, in UTF-16 code units and in order
// (the last is the text's length; none for an empty text). A flag, an emoji with its
// modifiers or joined parts, a syllable of Hangul jamo and a letter with its marks each
// make one cluster.
std::vector<size_t> graphemeClusterEnds(const std::u16string& text);

}  // namespace mui

#endif
