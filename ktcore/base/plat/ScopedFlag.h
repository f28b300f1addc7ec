// Raises a flag for the lifetime of a scope and puts back what it held, on every way out.
#ifndef PLAT_SCOPEDFLAG_H
#define PLAT_SCOPEDFLAG_H

namespace plat {

class ScopedFlag {
public:
  explicit ScopedFlag(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
  ~ScopedFlag() { flag_ = saved_; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
  bool& flag_;
  bool saved_;
};

}  // namespace plat

#endif
