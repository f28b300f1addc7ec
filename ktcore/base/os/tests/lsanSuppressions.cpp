// The GNU Objective-C runtime keeps class tables, method lists and what the
// classes' +initialize methods make for the life of the process, and
// LeakSanitizer reports them at exit. Messages are sent through looked-up
// implementations, so the runtime library is on the allocating stack only for
// its own work and +initialize: leaks made there are left out. The runtime
// and GNUstep have no frame pointers, so stacks are unwound the slow way.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libobjc.so\n";
}

extern "C" const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}

extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
