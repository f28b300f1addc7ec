// The list's scroll view and table, which show the keyboard focus: GNUstep's
// table draws no focus ring of its own. Objective-C++ only.
#ifndef MUI_MAC_LISTFOCUSVIEWS_H
#define MUI_MAC_LISTFOCUSVIEWS_H

#ifdef __OBJC__
#import <AppKit/AppKit.h>

// Rings its bounds while its document view has the focus of the key window;
// drawn on the scroll view, which does not scroll, over its border.
@interface ListScrollViewOC : NSScrollView
@end

// Has its scroll view redrawn when it gains or loses the focus.
@interface ListTableViewOC : NSTableView
@end

#endif  // __OBJC__

#endif
