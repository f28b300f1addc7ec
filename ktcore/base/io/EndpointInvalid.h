// The exception for a malformed endpoint name or URI.
#ifndef IO_ENDPOINTINVALID_H
#define IO_ENDPOINTINVALID_H

#include "plat/Exception.h"

namespace io {

// Malformed endpoint name or URI; the message is a translated io text.
class EndpointInvalid : public plat::Exception {
public:
  explicit EndpointInvalid(const char* msg);
  ~EndpointInvalid() override;

  // Throws with the current-language text of the io catalogue key.
  [[noreturn]] static void raise(const char* key);
};

}  // namespace io

#endif
