#include "io/FdHandler.h"

#include <unistd.h>

namespace io {

FdHandler::~FdHandler() {
  // Nothing useful can follow a failed close of a descriptor we give up.
  if (ownsFd && fd >= 0) close(fd);
  fd = -1;
}

}  // namespace io
