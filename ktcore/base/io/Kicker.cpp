#include "io/Kicker.h"

namespace plat {

Kickee::~Kickee() {}

Kicker::Kicker(Kickee* kickee) : kickee_(kickee), fdKicker_(this) {}

Kicker::~Kicker() {}

void Kicker::kicked(io::FdKicker* kicker, rdr::InStream*) {
  kicker->drain();
  kickee_->kick();
}

}  // namespace plat
