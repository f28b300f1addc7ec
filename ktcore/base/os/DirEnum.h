// Enumerates the entries of one directory, "." and ".." left out.
#ifndef OS_DIRENUM_H
#define OS_DIRENUM_H

#include <dirent.h>

#include "plat/DString.h"

namespace os {

class DirEnum {
public:
  // Throws plat::StdlibException "opendir(<path>)" when the directory cannot be opened.
  explicit DirEnum(const char* path);
  ~DirEnum();
  DirEnum(const DirEnum&) = delete;
  DirEnum& operator=(const DirEnum&) = delete;

  // Name of the next entry, valid until the next call; null at the end.
  // Throws plat::SystemException "readdir" when reading fails.
  const char* next();
  // Full path ("<dir>/<name>") of the current entry; null before the first and after the last.
  const char* path() const;

private:
  DIR* dir_;
  dirent* entry_;
  plat::DString path_;
  int dirLen_;
};

}  // namespace os

#endif
