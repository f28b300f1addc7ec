// The hand-written window's list as the load benchmark's anchor fills it: the
// rows of a permission string (icon and name), and "Refresh Users & Groups"
// reading them again from the window's edit field, the plainest AppKit way.
#ifndef BENCH_HANDLIST_H
#define BENCH_HANDLIST_H

@class NSWindow;

namespace anchor {

// Finds the window's table, edit field and refresh button, puts permissions in
// the field and loads its rows; images: the folder with user.png and group.png.
// Lives as long as the process.
void fillList(NSWindow* window, const char* permissions, const char* images);

}  // namespace anchor

#endif
