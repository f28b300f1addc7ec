// The exception root and the system-error and assertion exceptions.
// Exceptions own no heap memory: message and type live in fixed arrays, so they
// can be built and thrown while memory or other resources are short.
#ifndef PLAT_EXCEPTION_H
#define PLAT_EXCEPTION_H

#include <cstdarg>

#include "plat/String.h"
#include "plat/attributes.h"

namespace plat {

class Exception {
public:
  static const int kTextSize = 256;

  explicit Exception(const char* msg = nullptr);
  // The leading int only selects the printf-style overload.
  Exception(int tag, const char* fmt, ...) PLAT_PRINTF(3, 4);
  virtual ~Exception();

  // Appends ": " and the formatted text, both bounded.
  Exception& addDetail(const char* fmt, ...) PLAT_PRINTF(2, 3);
  // True when the type name starts with name followed by its end or '/'.
  bool isType(const char* name) const;
  // The type name up to the first '/'.
  String getTypeBase() const;
  // Just after the first '/' of the type name, or null.
  const char* getTypeDetail() const;

  const char* str() const { return msg; }

  char msg[kTextSize];
  char type[kTextSize];
};

// printf-style message; the type name stays empty.
class ExceptionFmt : public Exception {
public:
  explicit ExceptionFmt(const char* fmt, ...) PLAT_PRINTF(2, 3);
  ~ExceptionFmt() override;
};

class AssertionFail : public Exception {
public:
  AssertionFail(const char* expr, const char* file, int line);
  ~AssertionFail() override;

  const char* expr;  // literal text of the failed condition
  const char* file;  // source file of the check
  int line;
};

// A message decorated with the system's text for an errno value; type "System/<err>".
class SystemException : public Exception {
public:
  SystemException(const char* msg, int err);
  ~SystemException() override;

  // Stores err, sets the type "System/<err>" and appends ": <text> (<err>)".
  void setErrno(int err);

  int err;

protected:
  SystemException();
};

// printf-style message decorated with errno as it was when the constructor was entered.
class StdlibException : public SystemException {
public:
  explicit StdlibException(const char* fmt, ...) PLAT_PRINTF(2, 3);
  ~StdlibException() override;
};

class SystemExceptionFmt : public SystemException {
public:
  SystemExceptionFmt(const char* fmt, int err, ...) PLAT_PRINTF(2, 4);
  SystemExceptionFmt(const char* fmt, int err, va_list args) PLAT_PRINTF(2, 0);
  ~SystemExceptionFmt() override;
};

// Bounded formatted append into a 256-byte buffer; returns buf.
char* strAppendf256(char* buf, const char* fmt, ...) PLAT_PRINTF(2, 3);

// strerror_r (XSI form) into buf; on failure buf is made empty and false returned.
bool getErrorText(int err, char* buf, int size);

// rc when rc >= 0; otherwise throws SystemException with the formatted text and errno.
int checkRc(int rc, const char* fmt, ...) PLAT_PRINTF(2, 3);

// Reports the failed check (standard error, log, backtrace) and aborts.
[[noreturn]] void failAssertion(const AssertionFail& e) noexcept;
// Logs "Warning: <message>" on the "Assertion" log source and returns.
void warnAssertion(const AssertionFail& e) noexcept;

}  // namespace plat

#endif
