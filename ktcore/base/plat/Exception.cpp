/*
 * Builds exception messages and type names in place in two fixed arrays. The base constructors
 * start both arrays empty and later steps append to msg, so the order of calls is the order of the
 * text. System errors pass through setErrno, which runs once the caller's message is in place and
 * adds the system's text and number. StdlibException and checkRc copy errno before they format
 * anything.
 */
#include "plat/Exception.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plat {

namespace {
const int kSize = Exception::kTextSize;
}

Exception::Exception(const char* m) {
  msg[0] = '\0';
  type[0] = '\0';
  strAppend(msg, kSize, m);
}

Exception::Exception(int, const char* fmt, ...) {
  msg[0] = '\0';
  type[0] = '\0';
  va_list args;
  va_start(args, fmt);
  strVAppendf(msg, kSize, fmt, args);
  va_end(args);
}

Exception::~Exception() {}

Exception& Exception::addDetail(const char* fmt, ...) {
  strAppend(msg, kSize, ": ");
  va_list args;
  va_start(args, fmt);
  strVAppendf(msg, kSize, fmt, args);
  va_end(args);
  return *this;
}

bool Exception::isType(const char* name) const {
  if (!name) name = "";
  size_t n = strlen(name);
  // Equal over n characters means type is at least n long, so type[n] is in bounds. For type
  // "System/2", "System" matches but "Sys" does not, since type[3] is 't'.
  return strncmp(type, name, n) == 0 && (type[n] == '\0' || type[n] == '/');
}

String Exception::getTypeBase() const {
  const char* slash = strchr(type, '/');
  return String(type, slash ? int(slash - type) : -1);
}

const char* Exception::getTypeDetail() const {
  const char* slash = strchr(type, '/');
  return slash ? slash + 1 : nullptr;
}

ExceptionFmt::ExceptionFmt(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  strVAppendf(msg, kSize, fmt, args);
  va_end(args);
}

ExceptionFmt::~ExceptionFmt() {}

AssertionFail::AssertionFail(const char* e, const char* f, int l) : expr(e), file(f), line(l) {
  strAppendf256(msg, "Assertion '%s' failed at %s:%d", e ? e : "", f ? f : "", l);
  strAppend(type, kSize, "AssertionFail");
}

AssertionFail::~AssertionFail() {}

SystemException::SystemException() : err(0) {}

SystemException::SystemException(const char* m, int e) : Exception(m), err(0) { setErrno(e); }

SystemException::~SystemException() {}

void SystemException::setErrno(int e) {
  err = e;
  // The type is replaced while the message grows: "open" with error 2 gives type "System/2" and a
  // message ending in " (2)"; a second call would append a second error text.
  type[0] = '\0';
  strAppendf256(type, "System/%d", e);
  if (msg[0]) strAppend(msg, kSize, ": ");
  if (e == 0) {
    strAppend(msg, kSize, "Success");
  } else {
    int len = int(strlen(msg));
    if (!getErrorText(e, msg + len, kSize - len)) {
      // Cutting at len keeps the caller's text and drops anything the failed lookup left behind
      // it.
      msg[len] = '\0';
      strAppend(msg, kSize, "Unknown error");
    }
  }
  strAppendf256(msg, " (%d)", e);
}

StdlibException::StdlibException(const char* fmt, ...) {
  int saved = errno;  // before formatting can change it
  va_list args;
  va_start(args, fmt);
  strVAppendf(msg, kSize, fmt, args);
  va_end(args);
  setErrno(saved);
  // The lookup in setErrno may also change errno, so it is put back for the code that throws.
  errno = saved;
}

StdlibException::~StdlibException() {}

SystemExceptionFmt::SystemExceptionFmt(const char* fmt, int e, ...) {
  va_list args;
  va_start(args, e);
  strVAppendf(msg, kSize, fmt, args);
  va_end(args);
  setErrno(e);
}

SystemExceptionFmt::SystemExceptionFmt(const char* fmt, int e, va_list args) {
  strVAppendf(msg, kSize, fmt, args);
  setErrno(e);
}

SystemExceptionFmt::~SystemExceptionFmt() {}

char* strAppendf256(char* buf, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  strVAppendf(buf, kSize, fmt, args);
  va_end(args);
  return buf;
}

int checkRc(int rc, const char* fmt, ...) {
  if (rc >= 0) return rc;
  int saved = errno;  // before formatting can change it
  char text[kSize] = "";
  va_list args;
  va_start(args, fmt);
  strVAppendf(text, kSize, fmt, args);
  va_end(args);
  errno = saved;
  // text goes in as a finished message, not as a format, so a '%' in it stays literal.
  throw SystemException(text, saved);
}

}  // namespace plat
