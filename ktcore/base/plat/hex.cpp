/*
 * Converts between bytes and hexadecimal text, and prints byte dumps on standard error. Byte
 * strings are decoded two characters at a time by one pair decoder, which answers false at the
 * first character that is not a hex digit. The decoding functions above it differ in what a
 * failure leaves behind: an untouched result, a partly written one, or an exception.
 */
#include "plat/hex.h"

#include <cstdio>
#include <cstring>

#include "plat/Assert.h"
#include "plat/Exception.h"

namespace plat {

namespace {

const char kDigits[] = "0123456789abcdef";
const int kDumpBytesPerLine = 16;
const int kDumpGroup = 4;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool decodePair(const char* p, unsigned char* out) {
  int hi = hexValue(p[0]);
  // The second character is not read when the first is bad, so text that ends early stops at its
  // terminator instead of being read past it.
  int lo = hi < 0 ? -1 : hexValue(p[1]);
  if (lo < 0) return false;
  *out = (unsigned char)(hi * 16 + lo);
  return true;
}

void dumpLine(const unsigned char* bytes, int count, int offset, const char* prefix) {
  if (prefix)
    fputs(prefix, stderr);
  else
    fprintf(stderr, "%04x ", offset);
  // A short last line is padded to 16 columns, so its text part still lines up with the lines
  // above.
  for (int i = 0; i < kDumpBytesPerLine; ++i) {
    if (i < count)
      fprintf(stderr, "%02x ", bytes[i]);
    else
      fputs("   ", stderr);
    if ((i + 1) % kDumpGroup == 0) fputc(' ', stderr);
  }
  for (int i = 0; i < count; ++i)
    fputc(bytes[i] >= 0x20 && bytes[i] <= 0x7E ? bytes[i] : '.', stderr);
  fputc('\n', stderr);
}

}  // namespace

char hexDigit(int i) {
  PLAT_CHECK(i >= 0 && i <= 15);
  return kDigits[i];
}

String binToHex(int len, const unsigned char* data) {
  if (len <= 0 || !data) return String("");
  char* text = new char[size_t(len) * 2 + 1];
  for (int i = 0; i < len; ++i) {
    // High half first: 0x3F becomes '3' and then 'f'.
    text[2 * i] = kDigits[data[i] >> 4];
    text[2 * i + 1] = kDigits[data[i] & 0x0F];
  }
  text[2 * len] = '\0';
  String s;
  s.adopt(text);
  return s;
}

bool hexAccumulate(char c, unsigned* value) {
  int v = hexValue(c);
  if (v < 0) return false;
  *value = *value * 16 + unsigned(v);
  return true;
}

bool hexToBytes(const char* text, MBuf<unsigned char>& out) {
  size_t len = text ? strlen(text) : 0;
  if (len % 2 != 0) return false;
  // Decoding goes into a separate buffer, created with out's secure flag because it takes out's
  // place on success.
  MBuf<unsigned char> fresh(out.secure);
  int n = int(len / 2);
  fresh.assign(Buf(), n);
  for (int i = 0; i < n; ++i)
    if (!decodePair(text + 2 * i, fresh.data + i)) return false;
  out = std::move(fresh);
  return true;
}

// On failure the pairs before the bad one have already been written to out.
bool hexToBytesN(const char* text, int n, unsigned char* out) {
  for (int i = 0; i < n; ++i)
    if (!decodePair(text + 2 * i, out + i)) return false;
  return true;
}

MBuf<unsigned char> hexToBytesOrThrow(const char* text) {
  MBuf<unsigned char> out;
  if (!hexToBytes(text, out)) throw Exception("Bad hex string");
  return out;
}

void hexDump(const Buf& buf, const char* firstPrefix, const char* linePrefix) {
  for (int off = 0; off < buf.size; off += kDumpBytesPerLine) {
    int count = buf.size - off < kDumpBytesPerLine ? buf.size - off : kDumpBytesPerLine;
    dumpLine(buf.data + off, count, off, off == 0 ? firstPrefix : linePrefix);
  }
  fflush(stderr);
}

}  // namespace plat
