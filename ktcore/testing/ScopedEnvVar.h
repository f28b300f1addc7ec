// An environment variable set (or unset) for one scope and restored afterwards.
#ifndef TESTING_SCOPEDENVVAR_H
#define TESTING_SCOPEDENVVAR_H

#include <cstdlib>
#include <string>

namespace kttest {

class ScopedEnvVar {
public:
  // value null: the variable is unset for the scope.
  ScopedEnvVar(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnvVar() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  ScopedEnvVar(const ScopedEnvVar&) = delete;
  ScopedEnvVar& operator=(const ScopedEnvVar&) = delete;

private:
  std::string name_;
  bool had_;
  std::string old_;
};

}  // namespace kttest

#endif
