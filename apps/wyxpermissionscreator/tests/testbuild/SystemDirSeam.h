// The variable through which the program's test build takes its system
// configuration directory.
#ifndef WYXPERMISSIONSCREATOR_TESTS_SYSTEMDIRSEAM_H
#define WYXPERMISSIONSCREATOR_TESTS_SYSTEMDIRSEAM_H

namespace wyxtest {

const char kSystemDirEnv[] = "WYX_TEST_SYSTEM_CONFIG_DIR";

}  // namespace wyxtest

#endif
