// The list's scroll view, table and text cell: they show the keyboard focus (GNUstep's
// table draws no focus ring of its own), clear the selection on a click below
// the last row, size every column when the visible width changes (GNUstep
// fits only the last one) and centre texts. Objective-C++ only.
#ifndef MUI_MAC_LISTVIEWS_H
#define MUI_MAC_LISTVIEWS_H

#ifdef __OBJC__
#import <AppKit/AppKit.h>

#include "ui/TableViewDelegate.h"

namespace mui {
class MuListMac;
}

// Rings its bounds while its document view has the focus of the key window;
// drawn on the scroll view, which does not scroll, over its border.
@interface ListScrollViewOC : NSScrollView
@end

// Has its scroll view redrawn when it gains or loses the focus; tells its list
// when its clip view changes size. The list clears cxx before releasing it.
@interface ListTableViewOC : TableViewOC {
@public
  mui::MuListMac* cxx;
}
@end

// The data cell of text columns: the text centred vertically, 2 pixels from each side.
@interface TextFieldCellOC : NSTextFieldCell
@end

#endif  // __OBJC__

#endif
