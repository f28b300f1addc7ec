// Wakes an object on the thread of the descriptor manager through a
// self-pipe that any thread may kick.
#ifndef IO_KICKER_H
#define IO_KICKER_H

#include "io/FdKicker.h"

namespace plat {

class Kickee {
public:
  virtual void kick() = 0;
  virtual ~Kickee();
};

class Kicker : public io::FdKickerCallback {
public:
  explicit Kicker(Kickee* kickee);
  ~Kicker() override;

  void kicked(io::FdKicker* kicker, rdr::InStream* in) override;
  io::FdKicker& fdKicker() { return fdKicker_; }

private:
  Kickee* kickee_;
  io::FdKicker fdKicker_;
};

}  // namespace plat

#endif
