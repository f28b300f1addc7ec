// The default link callback: opens the href with the user's default handler.
#ifndef PLAT_LINKCBOPENURL_H
#define PLAT_LINKCBOPENURL_H

#include "plat/Markup.h"

namespace plat {

class LinkCbOpenUrl : public Markup::LinkCallback {
public:
  void linkActivated(const char* href) override;

  // The process-wide instance, for renderers without a callback of their own.
  static LinkCbOpenUrl& instance();
};

}  // namespace plat

#endif
