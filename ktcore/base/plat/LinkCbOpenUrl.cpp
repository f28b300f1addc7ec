#include "plat/LinkCbOpenUrl.h"

#include "os/openUrl.h"

namespace plat {

// A failure is reported by os::openUrl on its own log source.
void LinkCbOpenUrl::linkActivated(const char* href) { os::openUrl(href); }

LinkCbOpenUrl& LinkCbOpenUrl::instance() {
  static LinkCbOpenUrl callback;
  return callback;
}

}  // namespace plat
