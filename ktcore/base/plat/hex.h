// Hexadecimal text and the diagnostic hex dump.
#ifndef PLAT_HEX_H
#define PLAT_HEX_H

#include "plat/MBuf.h"
#include "plat/String.h"

namespace plat {

// '0'-'9', 'a'-'f'; outside 0..15 throws the AssertionFail "i >= 0 && i <= 15".
char hexDigit(int i);
// 2 x len lower-case digits.
String binToHex(int len, const unsigned char* data);
// For a hex digit: *value = *value * 16 + digit and true; otherwise false.
bool hexAccumulate(char c, unsigned* value);
// Even length, hex digits of either case; on failure out is unchanged.
bool hexToBytes(const char* text, MBuf<unsigned char>& out);
// Exactly n bytes from the first 2 x n characters.
bool hexToBytesN(const char* text, int n, unsigned char* out);
// hexToBytes or Exception "Bad hex string".
MBuf<unsigned char> hexToBytesOrThrow(const char* text);
// 16 bytes a line on standard error; a null prefix writes the offset instead.
void hexDump(const Buf& buf, const char* firstPrefix, const char* linePrefix);

}  // namespace plat

#endif
