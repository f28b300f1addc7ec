// Runs a callback from a Cocoa bridge so that a plat::Exception it throws is
// logged on the bridge's source instead of unwinding through AppKit.
#ifndef UI_MAC_LOGUNHANDLED_H
#define UI_MAC_LOGUNHANDLED_H

#include "plat/Exception.h"
#include "plat/LogSrc.h"

namespace ui {

// False when body threw and the exception was logged as "Unhandled exception: %s".
template <class Body>
bool logUnhandled(plat::LogSrc& log, Body body) {
  try {
    body();
    return true;
  } catch (plat::Exception& e) {
    log.error("Unhandled exception: %s", e.str());
    return false;
  }
}

}  // namespace ui

#endif
