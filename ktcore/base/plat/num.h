// Integer parsing. The position forms advance *pos past the digits (also when
// the value is then refused for its range) and return false on failure; the
// OrThrow forms throw BadNum; the whole-text forms require the digits to run to
// the end. All accept what strtol accepts and leave errno as it was.
#ifndef PLAT_NUM_H
#define PLAT_NUM_H

#include "plat/BadNum.h"

namespace plat {

bool parseInt(int* out, const char** pos, int base);
int parseIntOrThrow(const char** pos, int base);
// errText null: "Failed to parse integer".
int parseIntRange(const char* s, int base, const char* errText, int min, int max);

// Refuses a '-' anywhere in the parsed text and values above 4294967295.
bool parseUInt(unsigned* out, const char** pos, int base);
unsigned parseUIntOrThrow(const char** pos, int base);
unsigned parseUIntRange(const char* s, int base, const char* errText, unsigned min, unsigned max);

// An account number: nothing but ASCII decimal digits (no blank, no sign), at
// most 4294967295. Names such as " 0" or "+0" are names, not numbers.
bool parseDecimalId(const char* s, unsigned* out);

bool parseS64(long long* out, const char** pos, int base);
long long parseS64OrThrow(const char** pos, int base);
long long parseS64Whole(const char* s, int base);

bool parseU64(unsigned long long* out, const char** pos, int base);
unsigned long long parseU64OrThrow(const char** pos, int base);
unsigned long long parseU64Whole(const char* s, int base);

}  // namespace plat

#endif
