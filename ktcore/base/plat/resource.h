// Files of the application bundle's resource directory, read whole on first
// request and kept for the life of the process.
#ifndef PLAT_RESOURCE_H
#define PLAT_RESOURCE_H

#include "plat/MBuf.h"

namespace plat {

// The resource's bytes, {0, null} when it cannot be had (then a later request
// tries again; a file there that cannot be read is logged once). The bytes stay valid until the
// process ends. folder: the folder of the resource directory that holds the file, if any; the
// resource is still known by its name alone.
Buf getResource(const char* name, const char* folder = nullptr);
// The file a resource was read from; null for a registered one or one not
// read yet.
const char* resourceOrigin(const char* name);
// Copies up to size bytes from the start of a resource into out, without
// keeping it: for a variant that is only measured. 0, and no line, when it
// cannot be had.
int readResourceHead(const char* name, const char* folder, unsigned char* out, int size);
// Registers or replaces a resource; data must stay valid until exit.
void addResource(const char* name, int size, const unsigned char* data);

}  // namespace plat

#endif
