// Where the running executable and other programs are.
#ifndef OS_EXECUTABLE_H
#define OS_EXECUTABLE_H

#include "plat/String.h"

namespace os {

// Absolute path (links resolved) of an executable regular file, or null. A
// name with '/' is taken as a path; otherwise, with searchPath, the first PATH
// element holding an entry of that name decides. A PATH element beginning with
// '~' throws plat::Exception "PATH contains invalid '~' character".
plat::String findExecutable(const char* name, bool searchPath);
// Owned by root, set-user-id and owner-executable (the link itself when path is one).
bool isSetuidRootExecutable(const char* path);

// The running executable's absolute path, cached on first use.
const char* getModuleFileName();
plat::String getModuleDir();
// getModuleDir joined with the application's path component.
plat::String getModulePathCompDir();

// The running executable (null name), a program beside it, or findExecutable's
// answer. Without a result: null, or with throwIfMissing a plat::SystemException
// (ENOENT) "<name> does not exist or is not executable".
plat::String findProgram(const char* name, bool throwIfMissing, bool searchPath);

}  // namespace os

#endif
