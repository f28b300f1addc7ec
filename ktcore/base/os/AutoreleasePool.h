// Holds one NSAutoreleasePool of the calling thread.
#ifndef OS_AUTORELEASEPOOL_H
#define OS_AUTORELEASEPOOL_H

namespace os {

class AutoreleasePool {
public:
  AutoreleasePool();
  // Releases the held pool, then opens one that nothing holds, so that code
  // running after a long-lived pool (the main loop's) still has a pool.
  ~AutoreleasePool();
  AutoreleasePool(const AutoreleasePool&) = delete;
  AutoreleasePool& operator=(const AutoreleasePool&) = delete;

  // Releases the held pool; afterwards none is held.
  void drain();

private:
  void* pool_;  // NSAutoreleasePool*
};

}  // namespace os

#endif
