// Numeric name resolution and its exception.
#ifndef IO_GETADDRINFO_H
#define IO_GETADDRINFO_H

#include <netdb.h>

#include "plat/Exception.h"

namespace io {

class GetAddrInfoException : public plat::Exception {
public:
  explicit GetAddrInfoException(int code);
  GetAddrInfoException(const char* function, int code);
  ~GetAddrInfoException() override;

  // A translated text for the common resolver failures, else the message.
  const char* userMessage() const;

  int code;
};

// getaddrinfo, except that a service of value 0 (or empty) is not passed on
// and the results then carry port 0. *result is null on failure.
int getAddrInfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result);
void freeAddrInfo(addrinfo* info) noexcept;

}  // namespace io

#endif
