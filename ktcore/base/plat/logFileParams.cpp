/*
 * Defines the parameters that control where log files go, how long they are kept and how their
 * lines look.
 */
#include "plat/logFileParams.h"

#include <climits>

#include "plat/BoolParameter.h"
#include "plat/IntParameter.h"
#include "plat/StringParameter.h"

namespace plat {

namespace {
const int kDefaultKeepDays = 30;
}

BoolParameter compactLog("CompactLog",
                         "Whether to produce more compact logging lines for readability.  "
                         "Also produces times in local timezone instead of UTC",
                         false, true);
StringParameter logDir("LogDir", LocDesc("plat_param_logdir"), "");
StringParameter logFile("LogFile", LocDesc("plat_param_logfile"), "");
// The lower bound is 0, so a negative number of days is outside the range.
IntParameter logKeepDays("LogKeepDays", LocDesc("plat_param_log_keep_days"), kDefaultKeepDays,
                         false, nullptr, 0, INT_MAX);

}  // namespace plat
