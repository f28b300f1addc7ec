// An environment variable hidden (read as empty) for one scope.
#ifndef OS_HIDDENENVVAR_H
#define OS_HIDDENENVVAR_H

namespace os {

// While it lives, the variable reads as empty (it is not removed); the value
// comes back on destruction unless the variable was set anew meanwhile.
class HiddenEnvVar {
public:
  explicit HiddenEnvVar(const char* name);
  ~HiddenEnvVar();
  HiddenEnvVar(const HiddenEnvVar&) = delete;
  HiddenEnvVar& operator=(const HiddenEnvVar&) = delete;

private:
  const char* name_;
  char* value_;
  char saved_;
};

}  // namespace os

#endif
