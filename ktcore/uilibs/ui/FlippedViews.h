// AppKit view classes whose coordinates grow downwards. Objective-C++ only.
#ifndef UI_FLIPPEDVIEWS_H
#define UI_FLIPPEDVIEWS_H

#ifdef __OBJC__
#import <AppKit/NSBox.h>
#import <AppKit/NSControl.h>
#import <AppKit/NSTabView.h>
#import <AppKit/NSView.h>

@interface NSViewFlipped : NSView
@end

@interface NSControlFlipped : NSControl
@end

@interface NSTabViewFlipped : NSTabView
@end

@interface NSBoxFlipped : NSBox
@end
#endif

#endif
