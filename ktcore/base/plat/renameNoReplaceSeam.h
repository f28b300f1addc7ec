// Test seam of tryFileRenameNoReplace: its fallback for a file system without
// RENAME_NOREPLACE, reached on any file system.
#ifndef PLAT_RENAMENOREPLACESEAM_H
#define PLAT_RENAMENOREPLACESEAM_H

namespace plat {

// With a hook set, the file system is taken to refuse RENAME_NOREPLACE, and the
// hook runs just before the fallback takes the name, where another process
// could make it. Null restores the plain call; returns the hook it replaces.
typedef void (*NoReplaceFallbackHook)(const char* to);
NoReplaceFallbackHook setNoReplaceFallbackHook(NoReplaceFallbackHook hook);

}  // namespace plat

#endif
