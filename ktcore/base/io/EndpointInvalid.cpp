#include "io/EndpointInvalid.h"

#include "io/ioTranslations.h"
#include "loc/Localize.h"

namespace io {

namespace {
TranslationsInit ioTranslationsInit;
}

EndpointInvalid::EndpointInvalid(const char* msg) : plat::Exception(msg) {
  plat::strAppend(type, kTextSize, "EndpointInvalid");
}

EndpointInvalid::~EndpointInvalid() {}

void EndpointInvalid::raise(const char* key) {
  throw EndpointInvalid(loc::translate(key, __FILE__, __LINE__, false));
}

}  // namespace io
