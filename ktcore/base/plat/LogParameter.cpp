#include "plat/LogParameter.h"

#include "plat/LogSrc.h"
#include "plat/ParameterChangedCallback.h"
#include "plat/StringParameter.h"

namespace plat {

namespace {

class LogParameterChangedCallback : public ParameterChangedCallback {
public:
  void parameterChanged(ConfigParameter*, int) override { LogSrc::applyLogParam(); }
};

LogParameterChangedCallback logParamCallback;
StringParameter logParam("Log", LocDesc("plat_param_log"), "");
StringParameter* current = nullptr;

// Destroyed before the parameter, so nothing reads it once it is gone.
struct LogParamHook {
  LogParamHook() {
    logParam.addCallback(&logParamCallback);
    current = &logParam;
  }
  ~LogParamHook() { current = nullptr; }
} logParamHook;

}  // namespace

StringParameter* logParameter() { return current; }

}  // namespace plat
