#include "ui/StaticTextView.h"

#import <AppKit/AppKit.h>

#include <platform/ScopedPool.h>

#include "ui/TextMetrics.h"

namespace {

// Just before the window's own redisplay, as a text view fits itself.
const int kFitOrder = 599999;
// The typesetter's line height without a font.
const CGFloat kUnknownFontLineHeight = 15.0;

}  // namespace

@implementation StaticTextViewOC

- (id)initWithFrame:(NSRect)frame {
  self = [super initWithFrame:frame];
  if (!self) return nil;
  text_ = [[NSMutableAttributedString alloc] initWithString:@""];
  typing_ = [[NSMutableDictionary alloc]
      initWithObjectsAndKeys:[NSParagraphStyle defaultParagraphStyle],
                             NSParagraphStyleAttributeName, [NSFont userFontOfSize:0],
                             NSFontAttributeName, [NSColor textColor],
                             NSForegroundColorAttributeName, nil];
  leastHeight_ = frame.size.height;
  return self;
}

- (void)dealloc {
  [text_ release];
  [typing_ release];
  [super dealloc];
}

- (BOOL)isFlipped {
  return YES;
}

// A text view that cannot be selected takes the presses on it and does nothing.
- (void)mouseDown:(NSEvent*)event {
}

- (void)rightMouseDown:(NSEvent*)event {
}

- (NSAttributedString*)text {
  return text_;
}

// An empty text's one line is as tall as a text view makes it: the line height of the
// typing font and the typing paragraph style's line spacing, and none at no width.
- (CGFloat)fittedHeightForWidth:(CGFloat)width {
  CGFloat height = 0;
  if ([text_ length] == 0) {
    if (width <= 0) return leastHeight_;
    NSFont* font = [typing_ objectForKey:NSFontAttributeName];
    NSParagraphStyle* style = [typing_ objectForKey:NSParagraphStyleAttributeName];
    if (!style) style = [NSParagraphStyle defaultParagraphStyle];
    height =
        (font ? [font defaultLineHeightForFont] : kUnknownFontLineHeight) + [style lineSpacing];
  } else {
    ui::TextMetrics metrics(ui::TextMetrics::kLatestBehaviour);
    height = metrics.sizeForWidth(text_, float(width), 0).height;
  }
  return height > leastHeight_ ? height : leastHeight_;
}

- (NSSize)fitted:(NSSize)size {
  if (size.height < leastHeight_) leastHeight_ = size.height < 0 ? 0 : size.height;
  size.height = [self fittedHeightForWidth:size.width];
  return size;
}

- (void)setFrameSize:(NSSize)size {
  [super setFrameSize:[self fitted:size]];
}

- (void)setFrame:(NSRect)frame {
  frame.size = [self fitted:frame.size];
  [super setFrame:frame];
}

- (void)sizeToFit {
  [self setFrameSize:[self frame].size];
}

// As a text view does after a change of its text: late in this pass of the run loop,
// before the window is drawn, by when a layout has usually given the view its width.
- (void)fitLater {
  NSRunLoop* loop = [NSRunLoop currentRunLoop];
  [loop cancelPerformSelector:@selector(sizeToFit) target:self argument:nil];
  [loop performSelector:@selector(sizeToFit)
                 target:self
               argument:nil
                  order:kFitOrder
                  modes:[NSArray arrayWithObjects:NSDefaultRunLoopMode, NSModalPanelRunLoopMode,
                                                  NSEventTrackingRunLoopMode, nil]];
}

- (void)setText:(NSAttributedString*)text {
  if (text)
    [text_ setAttributedString:text];
  else
    [[text_ mutableString] setString:@""];
  if ([text_ length]) {
    // A text view takes the first character's attributes, keeping its font, paragraph
    // style and colour where that character has none.
    NSMutableDictionary* typing = [[text_ attributesAtIndex:0 effectiveRange:NULL] mutableCopy];
    for (NSString* kept :
         {NSParagraphStyleAttributeName, NSFontAttributeName, NSForegroundColorAttributeName}) {
      id old = [typing_ objectForKey:kept];
      if (old && ![typing objectForKey:kept]) [typing setObject:old forKey:kept];
    }
    [typing_ release];
    typing_ = typing;
  }
  [self setNeedsDisplay:YES];
  [self fitLater];
}

// Neither the alignment nor the colour changes the text's height: the text is changed
// in place and not fitted again.
- (void)setAlignment:(NSTextAlignment)alignment {
  ScopedPool pool;
  [text_ setAlignment:alignment range:NSMakeRange(0, [text_ length])];
  NSParagraphStyle* style = [typing_ objectForKey:NSParagraphStyleAttributeName];
  NSMutableParagraphStyle* changed =
      [[(style ? style : [NSParagraphStyle defaultParagraphStyle]) mutableCopy] autorelease];
  [changed setAlignment:alignment];
  [typing_ setObject:changed forKey:NSParagraphStyleAttributeName];
  [self setNeedsDisplay:YES];
}

- (void)setTextColor:(NSColor*)colour {
  NSRange all = NSMakeRange(0, [text_ length]);
  if (colour) {
    [text_ addAttribute:NSForegroundColorAttributeName value:colour range:all];
    [typing_ setObject:colour forKey:NSForegroundColorAttributeName];
  } else {
    [text_ removeAttribute:NSForegroundColorAttributeName range:all];
    [typing_ removeObjectForKey:NSForegroundColorAttributeName];
  }
  [self setNeedsDisplay:YES];
}

- (NSColor*)textColor {
  if ([text_ length] == 0) return [typing_ objectForKey:NSForegroundColorAttributeName];
  return [text_ attribute:NSForegroundColorAttributeName atIndex:0 effectiveRange:NULL];
}

- (void)drawRect:(NSRect)rect {
  ui::TextMetrics metrics(ui::TextMetrics::kLatestBehaviour);
  metrics.draw(text_, [self bounds].size.width, NSZeroPoint, rect);
}

@end
