// Path text operations: they work on the text of a path only and never touch
// the file system. Paths are NUL-terminated UTF-8; only '/' and '.' mean
// anything, every other byte is copied unchanged.
#ifndef PLAT_PATHS_H
#define PLAT_PATHS_H

#include "plat/String.h"

namespace plat {

// True when the first byte is '/'.
bool isAbsolutePath(const char* path);

// False only for the exact text "/" (true for the empty text).
bool pathHasParent(const char* path);

// Pointer to the first byte of s that is not '/'.
const char* skipSlashes(const char* s);

// Removes repeated separators and "." and ".." components; an empty result
// becomes ".".
String normalisePath(const char* path);

// Parent directory of the normalised path.
String dirName(const char* path);

// Last component of the normalised path; a given suffix is cut off when the
// component is longer than it and ends with it (ASCII case ignored).
String baseName(const char* path, const char* suffix = nullptr);

// Length of the reserved device name (CON, COM1, ...) that name begins with
// when it is followed by '.' or the end, else 0.
int isReservedDeviceName(const char* name);

// Copy of s with control bytes, 0x7F and '/' replaced by repl.
String replaceUnsafeChars(const char* s, char repl);

// The reserved device names, as a count and an array.
struct ReservedNames {
  int count;
  const char* const* names;
};
extern const ReservedNames reservedDeviceNames;

}  // namespace plat

#endif
