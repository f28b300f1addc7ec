/*
 * Converts 16-byte identifiers to and from hex text, singly and as sets. The list and set readers
 * run each item through parse, which throws on what tryParse rejects. Writing a set goes through
 * toString with dashes, so parseUuidList can read the result back.
 */
#include "plat/Uuid.h"

#include "plat/Exception.h"
#include "plat/hex.h"
#include "rdr/MemOutStream.h"

namespace plat {

namespace {

// Byte indexes, not text positions: a dash before byte 4 follows 8 digits, and the last 6 bytes
// give the final 12.
const int kDashBefore[] = {4, 6, 8, 10};

bool dashBefore(int i) {
  for (int d : kDashBefore)
    if (d == i) return true;
  return false;
}

}  // namespace

bool Uuid::tryParse(const char* text) {
  // Cleared first, so null or empty text succeeds with the all-zero value.
  memset(bytes, 0, sizeof bytes);
  if (!text || !*text) return true;
  const char* p = text;
  for (int i = 0; i < kBytes; ++i) {
    if (*p == '-') ++p;
    if (!hexToBytesN(p, 1, bytes + i)) return false;
    p += 2;
  }
  // Text left over after the sixteenth pair makes the parse fail.
  return *p == '\0';
}

void Uuid::parse(const char* text) {
  if (!tryParse(text)) throw Exception(0, "Invalid Uuid '%s'", text ? text : "");
}

String Uuid::toString(bool dashes) const {
  static const char kDigits[] = "0123456789abcdef";
  // 32 digits, up to 4 dashes and the terminator make 37.
  char text[kBytes * 2 + 5];
  char* p = text;
  for (int i = 0; i < kBytes; ++i) {
    if (dashes && dashBefore(i)) *p++ = '-';
    *p++ = kDigits[bytes[i] >> 4];
    *p++ = kDigits[bytes[i] & 0x0F];
  }
  *p = '\0';
  return String(text);
}

bool Uuid::isNull() const {
  for (unsigned char b : bytes)
    if (b) return false;
  return true;
}

String uuidSetToString(const std::set<Uuid>& set) {
  rdr::MemOutStream out;
  bool first = true;
  for (const Uuid& u : set) {
    if (!first) out.writeU8(',');
    first = false;
    String s = u.toString(true);
    out.writeBytes(s.buf, s.length());
  }
  // Terminates the text before the String adopts the buffer; an empty set gives an empty string.
  out.writeU8(0);
  String result;
  result.adopt(out.takeBuffer());
  return result;
}

std::set<Uuid> parseUuidList(const char* text) {
  std::set<Uuid> out;
  String copy(text);
  char* pos = copy.buf;
  while (char* item = strTok(&pos, ',', true)) {
    Uuid u;
    u.parse(item);
    out.insert(u);
  }
  return out;
}

std::set<Uuid> parseUuidSet(const std::set<String>& texts) {
  std::set<Uuid> out;
  for (const String& t : texts) {
    Uuid u;
    u.parse(t.buf);
    out.insert(u);
  }
  return out;
}

}  // namespace plat
