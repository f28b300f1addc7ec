// UTF-8: the one decoder that decides validity, the encoder, and what is built
// on them. Code points are ints; -1 means invalid. An end pointer of null means
// the text runs to its NUL; an available count of 4 means the end is unknown.
#ifndef PLAT_UTF8_H
#define PLAT_UTF8_H

#include "plat/BadUtf8.h"
#include "plat/MBuf.h"
#include "plat/String.h"

namespace plat {

const int kInvalidCodePoint = -1;
const int kMaxCodePoint = 0x10FFFF;
const int kReplacementChar = 0xFFFD;

// lead was already read; *pos is just after it and is advanced over continuation
// bytes; avail counts bytes from the lead to the end (the lead included).
int utf8Decode(unsigned char lead, const char** pos, int avail) noexcept;
// Writes cp (>= 0x80) at *pos and advances it; above U+10FFFF throws
// Exception "Unicode out of range".
void utf8Encode(int cp, char** pos);
// Bytes of the UTF-8 form of cp: 1 below 0x80 (and negative), 2, 3, else 4.
int utf8Length(int cp) noexcept;
const char* utf8Back(const char** pos, const char* start) noexcept;
int utf8Width(const char* begin, const char* end) noexcept;
bool isValidUtf8(const char* begin, const char* end = nullptr) noexcept;
String makeValidUtf8(const char* begin, const char* end, int maxBytes);
void utf8AdjustRange(const char* s, int* start, int* len) noexcept;
String utf8ToLatin1(const char* s, int len, int* outLen);
MBuf<unsigned char> utf8ToLatin1(int len, const char* s);
String latin1ToUtf8(const unsigned char* s, int len, int* outLen);
MBuf<unsigned char> latin1ToUtf8(int len, const unsigned char* s);
String escapeForLog(const char* s, char esc);

}  // namespace plat

#endif
