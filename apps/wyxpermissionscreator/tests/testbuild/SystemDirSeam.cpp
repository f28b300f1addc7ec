// Linked only into the program's test build: before main runs, a directory
// named by the environment replaces the fixed system configuration directory,
// so that whole-process tests give start-up system and policy files of their own.
#include "SystemDirSeam.h"

#include <cstdlib>

#include "product/init.h"

namespace {

struct SystemDirSeam {
  SystemDirSeam() {
    if (const char* dir = getenv(wyxtest::kSystemDirEnv)) product::setSystemConfigDirOverride(dir);
  }
};

SystemDirSeam seam;

}  // namespace
