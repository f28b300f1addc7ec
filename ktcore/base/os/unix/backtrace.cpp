#include "os/backtrace.h"

#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plat/String.h"
#include "plat/assertHooks.h"

namespace os {

namespace {
const int kMaxFrames = 62;
const char kSelfExe[] = "/proc/self/exe";

// The assertion reporter logs these lines; it sits below this module.
const bool kBacktraceWired = (plat::setAssertionBacktrace(getBacktrace), true);

// The executables export no symbols (a dynamic symbol table that every start
// would page in and search), so the C library cannot name their own frames. Their
// static symbol table names them instead, read only when a backtrace is taken.
class ExecutableSymbols {
public:
  ExecutableSymbols() {
    int fd = open(kSelfExe, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    if (fstat(fd, &st) == 0 && static_cast<size_t>(st.st_size) >= sizeof(ElfW(Ehdr))) {
      void* map = mmap(nullptr, st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (map != MAP_FAILED) {
        image_ = static_cast<const char*>(map);
        size_ = st.st_size;
      }
    }
    close(fd);
    if (image_) findSymbolTable();
  }
  ~ExecutableSymbols() {
    if (image_) munmap(const_cast<char*>(image_), size_);
  }
  ExecutableSymbols(const ExecutableSymbols&) = delete;
  ExecutableSymbols& operator=(const ExecutableSymbols&) = delete;

  // The function holding link-time address `value`, or null.
  const ElfW(Sym) * functionAt(uintptr_t value) const {
    for (size_t i = 0; i < count_; i++) {
      const ElfW(Sym)& s = symbols_[i];
      if (ELF64_ST_TYPE(s.st_info) == STT_FUNC && s.st_name < namesSize_ && value >= s.st_value &&
          value < s.st_value + s.st_size)
        return &s;
    }
    return nullptr;
  }
  const char* name(const ElfW(Sym) & s) const { return names_ + s.st_name; }

private:
  bool inImage(uint64_t offset, uint64_t len) const {
    return offset <= size_ && len <= size_ - offset;
  }
  void findSymbolTable() {
    const ElfW(Ehdr)* eh = reinterpret_cast<const ElfW(Ehdr)*>(image_);
    if (memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 || eh->e_shentsize != sizeof(ElfW(Shdr)) ||
        !inImage(eh->e_shoff, uint64_t(eh->e_shnum) * sizeof(ElfW(Shdr))))
      return;
    const ElfW(Shdr)* sections = reinterpret_cast<const ElfW(Shdr)*>(image_ + eh->e_shoff);
    for (int i = 0; i < eh->e_shnum; i++) {
      const ElfW(Shdr)& sym = sections[i];
      if (sym.sh_type != SHT_SYMTAB || sym.sh_link >= eh->e_shnum) continue;
      const ElfW(Shdr)& str = sections[sym.sh_link];
      if (!inImage(sym.sh_offset, sym.sh_size) || !inImage(str.sh_offset, str.sh_size) ||
          str.sh_size == 0 || image_[str.sh_offset + str.sh_size - 1] != '\0')
        return;
      symbols_ = reinterpret_cast<const ElfW(Sym)*>(image_ + sym.sh_offset);
      count_ = sym.sh_size / sizeof(ElfW(Sym));
      names_ = image_ + str.sh_offset;
      namesSize_ = str.sh_size;
      return;
    }
  }

  const char* image_ = nullptr;
  size_t size_ = 0;
  const ElfW(Sym) * symbols_ = nullptr;
  size_t count_ = 0;
  const char* names_ = nullptr;
  size_t namesSize_ = 0;
};

// The line the C library prints for an exported symbol, or null when `frame`
// lies outside the executable or in no function of it.
char* executableFrameLine(const ExecutableSymbols& symbols, void* frame) {
  Dl_info info;
  struct link_map* map = nullptr;
  if (!dladdr1(frame, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map ||
      map->l_prev)
    return nullptr;
  uintptr_t value = reinterpret_cast<uintptr_t>(frame) - map->l_addr;
  // A return address may sit just past the end of a call to a function that
  // does not return.
  const ElfW(Sym)* s = symbols.functionAt(value - 1);
  if (!s) return nullptr;
  const char* file = info.dli_fname ? info.dli_fname : "";
  const char* format = "%s(%s+%#lx) [%p]";
  unsigned long offset = value - s->st_value;
  int len = snprintf(nullptr, 0, format, file, symbols.name(*s), offset, frame);
  char* line = new char[len + 1];
  snprintf(line, len + 1, format, file, symbols.name(*s), offset, frame);
  return line;
}
}  // namespace

void getBacktrace(std::vector<char*>& lines) {
  void* frames[kMaxFrames];
  int count = backtrace(frames, kMaxFrames);
  char** symbols = backtrace_symbols(frames, count);
  if (!symbols) return;
  ExecutableSymbols own;
  for (int i = 1; i < count; i++) {
    char* line = executableFrameLine(own, frames[i]);
    lines.push_back(line ? line : plat::strDup(symbols[i]));
  }
  free(symbols);
}

}  // namespace os
