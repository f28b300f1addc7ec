/*
 * Resolves a host and service through the system's getaddrinfo, but handles a service made only of
 * zeros itself: it is withheld from the call, and the port of each IPv4 or IPv6 address returned
 * is cleared afterwards. A failure comes back as the resolver's code, which the exception type
 * here turns into a message, translated for three of the codes.
 */
#include "io/getAddrInfo.h"

#include <netinet/in.h>

#include "io/ioTranslations.h"
#include "loc/Localize.h"

namespace io {

namespace {

TranslationsInit ioTranslationsInit;

// A whole decimal number of value 0, or the empty text.
bool isZeroService(const char* service) {
  if (!service) return false;
  for (const char* p = service; *p; ++p)
    if (*p != '0') return false;
  return true;
}

void clearPort(addrinfo* info) {
  // The length check comes before the cast, so an address too short for its family is left
  // untouched.
  if (info->ai_family == AF_INET && info->ai_addrlen >= sizeof(sockaddr_in))
    reinterpret_cast<sockaddr_in*>(info->ai_addr)->sin_port = 0;
  else if (info->ai_family == AF_INET6 && info->ai_addrlen >= sizeof(sockaddr_in6))
    reinterpret_cast<sockaddr_in6*>(info->ai_addr)->sin6_port = 0;
}

}  // namespace

GetAddrInfoException::GetAddrInfoException(int code_)
    : GetAddrInfoException("getaddrinfo", code_) {}

GetAddrInfoException::GetAddrInfoException(const char* function, int code_)
    : plat::Exception(0, "%s: '%s' (%d)", function, gai_strerror(code_), code_), code(code_) {
  plat::strAppend(type, kTextSize, "GetAddrInfo");
}

GetAddrInfoException::~GetAddrInfoException() {}

const char* GetAddrInfoException::userMessage() const {
  switch (code) {
    case EAI_AGAIN:
      return loc::translate("io_error_eai_again", __FILE__, __LINE__, false);
    case EAI_NODATA:
      return loc::translate("io_error_eai_nodata", __FILE__, __LINE__, false);
    case EAI_NONAME:
      return loc::translate("io_error_eai_noname", __FILE__, __LINE__, false);
    default:
      return str();
  }
}

int getAddrInfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
  bool zeroPort = isZeroService(service);
  *result = nullptr;
  // "0", "000" and "" all reach the resolver as a null service.
  int code = getaddrinfo(node, zeroPort ? nullptr : service, hints, result);
  if (code != 0) {
    *result = nullptr;
    return code;
  }
  if (zeroPort)
    for (addrinfo* i = *result; i; i = i->ai_next) clearPort(i);
  return 0;
}

void freeAddrInfo(addrinfo* info) noexcept {
  // A failed lookup leaves a null result, so callers may release it without checking.
  if (info) freeaddrinfo(info);
}

}  // namespace io
