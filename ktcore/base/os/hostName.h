// The local host name.
#ifndef OS_HOSTNAME_H
#define OS_HOSTNAME_H

#include "plat/String.h"

namespace os {

// The local host name as UTF-8; null when the system reports none.
plat::String getLocalHostName();

}  // namespace os

#endif
