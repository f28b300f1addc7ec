// Access to the "Log" parameter.
#ifndef PLAT_LOGPARAMETER_H
#define PLAT_LOGPARAMETER_H

namespace plat {

class StringParameter;

// The "Log" parameter; null before its static initialiser ran and after exit
// destroyed it.
StringParameter* logParameter();

}  // namespace plat

#endif
