/*
 * Reduces a path to a list of components and builds answers from that list. normalisePath, dirName
 * and baseName all start from splitNormalised, so repeated slashes, trailing slashes and dots have
 * the same effect on each of them. The other functions look at raw bytes and do no normalising.
 * Path arguments are dereferenced at once, so they must not be null.
 */
#include "plat/paths.h"

#include <cstring>
#include <strings.h>

#include <string>
#include <vector>

namespace plat {

namespace {

const char* const kReservedNames[] = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
};

const int kControlLimit = 0x20;
const int kDelete = 0x7f;

struct Components {
  bool absolute = false;
  std::vector<std::string> parts;
};

// Splits and resolves "." and ".." the way a shell user reads them: ".."
// removes the preceding component, is dropped at the root and kept at the
// start of a relative path or after another "..".
Components splitNormalised(const char* path) {
  Components c;
  c.absolute = path[0] == '/';
  const char* p = path;
  while (*p) {
    p = skipSlashes(p);
    if (!*p) break;
    const char* e = strchr(p, '/');
    if (!e) e = p + strlen(p);
    std::string part(p, e - p);
    p = e;
    if (part == ".") continue;
    if (part == "..") {
      // For "a/../../b" the first ".." removes a, the second finds the list empty and is kept,
      // giving "../b"; "/../b" drops it and gives "/b".
      if (!c.parts.empty() && c.parts.back() != "..")
        c.parts.pop_back();
      else if (!c.absolute)
        c.parts.push_back(part);
      continue;
    }
    c.parts.push_back(part);
  }
  return c;
}

std::string join(const Components& c, size_t count) {
  std::string out;
  if (c.absolute) out = "/";
  for (size_t i = 0; i < count; i++) {
    if (i > 0) out += '/';
    out += c.parts[i];
  }
  // Reached by a relative path with a count of 0, so dirName("a") and normalisePath("a/..") both
  // give ".".
  if (out.empty()) out = ".";
  return out;
}

}  // namespace

const ReservedNames reservedDeviceNames = {int(sizeof(kReservedNames) / sizeof(kReservedNames[0])),
                                           kReservedNames};

bool isAbsolutePath(const char* path) { return path[0] == '/'; }

bool pathHasParent(const char* path) { return strcmp(path, "/") != 0; }

const char* skipSlashes(const char* s) {
  while (*s == '/') s++;
  return s;
}

String normalisePath(const char* path) {
  Components c = splitNormalised(path);
  return String(join(c, c.parts.size()).c_str());
}

String dirName(const char* path) {
  Components c = splitNormalised(path);
  if (!c.absolute) {
    if (c.parts.empty()) return String("..");
    // Dropping the last component would turn ".." into ".", which lies below it; the parent is one
    // more step up, "../..".
    if (c.parts.back() == "..") return String((join(c, c.parts.size()) + "/..").c_str());
  }
  if (c.parts.empty()) return String("/");
  return String(join(c, c.parts.size() - 1).c_str());
}

String baseName(const char* path, const char* suffix) {
  Components c = splitNormalised(path);
  if (c.parts.empty()) return String(c.absolute ? "/" : ".");
  std::string last = c.parts.back();
  if (last == "..") return String(".");
  if (suffix) {
    size_t n = strlen(suffix);
    // The strict comparison keeps a name that is nothing but the suffix: with ".txt", "a.TXT"
    // becomes "a" but ".txt" stays.
    if (last.size() > n && strcasecmp(last.c_str() + last.size() - n, suffix) == 0)
      last.resize(last.size() - n);
  }
  return String(last.c_str());
}

int isReservedDeviceName(const char* name) {
  for (int i = 0; i < reservedDeviceNames.count; i++) {
    const char* reserved = reservedDeviceNames.names[i];
    size_t n = strlen(reserved);
    if (strncasecmp(name, reserved, n) != 0) continue;
    char next = name[n];
    // No table entry is a prefix of another, so the first match decides: "com1.txt" gives 4,
    // "COM10" gives 0.
    return (next == '.' || next == '\0') ? int(n) : 0;
  }
  return 0;
}

String replaceUnsafeChars(const char* s, char repl) {
  std::string out(s);
  for (char& ch : out) {
    // Compared as unsigned, because a signed char would make UTF-8 bytes negative and so count
    // them as control bytes.
    unsigned char b = (unsigned char)ch;
    if (b < kControlLimit || b == kDelete || ch == '/') ch = repl;
  }
  return String(out.c_str());
}

}  // namespace plat
