// '&' mnemonic markers of labels.
#ifndef PLAT_MNEMONIC_H
#define PLAT_MNEMONIC_H

namespace plat {

// Removes the markers in place ("&&" gives '&'); returns the code point of the
// first marked character (0 when none) and stores its position when asked.
int stripMnemonic(char* label, char** mnemonicPos);

}  // namespace plat

#endif
