// The parameters of the log-file destinations, in "Global".
#ifndef PLAT_LOGFILEPARAMS_H
#define PLAT_LOGFILEPARAMS_H

namespace plat {

class BoolParameter;
class IntParameter;
class StringParameter;

extern BoolParameter compactLog;  // "CompactLog"
extern StringParameter logDir;    // "LogDir"
extern StringParameter logFile;   // "LogFile"
extern IntParameter logKeepDays;  // "LogKeepDays"

}  // namespace plat

#endif
