// The log source "Ipc", shared by the message layers.
#ifndef IO_IPCLOG_H
#define IO_IPCLOG_H

#include "plat/LogSrc.h"

namespace io {

extern plat::LogSrc ipcLog;

}  // namespace io

#endif
