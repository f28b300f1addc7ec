// Files of the application bundle's resource directory, read whole on first
// request and kept for the life of the process.
#ifndef PLAT_RESOURCE_H
#define PLAT_RESOURCE_H

#include <cstdint>
#include <cstdio>

#include "plat/MBuf.h"

namespace plat {

// The largest file of each kind that start-up reads whole: a larger one is
// refused, unread, with a line naming it.
const int kMaxImageResourceSize = 4 << 20;
const int kMaxTranslationResourceSize = 4 << 20;
// Throws, saying both sizes, when size is larger than maxSize.
void checkResourceSize(int64_t size, int64_t maxSize);
// The opened file is read only when it is not empty and at most maxSize bytes:
// throws "the file is empty" or checkResourceSize's text. Measured on the open
// stream, so a file put at the path after the open cannot pass for it.
void checkOpenedResourceSize(FILE* file, int64_t maxSize);
// The whole file at path, read as a resource is: only a regular file, never
// waiting in the open, neither empty nor larger than maxSize; a failure throws,
// naming the file.
MBuf<unsigned char> readResourceFile(const char* path, int maxSize);

// The resource's bytes, {0, null} when it cannot be had (then a later request
// tries again; a file there that cannot be read, or is larger than maxSize, is
// logged once). The bytes stay valid until the process ends. folder: the
// folder of the resource directory that holds the file, if any; the resource
// is still known by its name alone.
Buf getResource(const char* name, const char* folder, int maxSize);
// The file a resource was read from; null for a registered one or one not
// read yet.
const char* resourceOrigin(const char* name);
// Copies up to size bytes from the start of a resource into out, without
// keeping it: for a variant that is only measured. 0 when it cannot be had:
// silently when nothing stands there, else with the line getResource gives.
int readResourceHead(const char* name, const char* folder, unsigned char* out, int size);
// Registers or replaces a resource; data must stay valid until exit.
void addResource(const char* name, int size, const unsigned char* data);

}  // namespace plat

#endif
