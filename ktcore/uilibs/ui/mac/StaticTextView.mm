#include "ui/StaticTextView.h"

#import <AppKit/AppKit.h>

#include <platform/ScopedPool.h>

#include "ui/TextMetrics.h"

namespace {

// The latest typesetter behaviour, as a text view's own layout manager has.
const int kLatestBehaviour = -1;
// The typesetter's line height without a font.
const CGFloat kUnknownFontLineHeight = 15.0;

}  // namespace

@implementation StaticTextViewOC

- (id)initWithFrame:(NSRect)frame {
  self = [super initWithFrame:frame];
  if (!self) return nil;
  text_ = [[NSAttributedString alloc] initWithString:@""];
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
    ui::TextMetrics metrics(kLatestBehaviour);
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

- (void)refit {
  [self setFrameSize:[self frame].size];
  [self setNeedsDisplay:YES];
}

- (void)takeText:(NSAttributedString*)text {
  NSAttributedString* old = text_;
  text_ = [text copy];
  [old release];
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
  [self refit];
}

- (void)setText:(NSAttributedString*)text {
  if (!text) text = [[[NSAttributedString alloc] initWithString:@""] autorelease];
  [self takeText:text];
}

- (void)setAlignment:(NSTextAlignment)alignment {
  ScopedPool pool;
  NSMutableAttributedString* text = [[text_ mutableCopy] autorelease];
  [text setAlignment:alignment range:NSMakeRange(0, [text length])];
  NSParagraphStyle* style = [typing_ objectForKey:NSParagraphStyleAttributeName];
  NSMutableParagraphStyle* changed =
      [[(style ? style : [NSParagraphStyle defaultParagraphStyle]) mutableCopy] autorelease];
  [changed setAlignment:alignment];
  NSMutableDictionary* typing = [[typing_ mutableCopy] autorelease];
  [typing setObject:changed forKey:NSParagraphStyleAttributeName];
  [self takeText:text];
  [typing_ setDictionary:typing];
  if (![text_ length]) [self refit];
}

- (void)setTextColor:(NSColor*)colour {
  ScopedPool pool;
  NSMutableAttributedString* text = [[text_ mutableCopy] autorelease];
  NSRange all = NSMakeRange(0, [text length]);
  if (colour) {
    [text addAttribute:NSForegroundColorAttributeName value:colour range:all];
    [typing_ setObject:colour forKey:NSForegroundColorAttributeName];
  } else {
    [text removeAttribute:NSForegroundColorAttributeName range:all];
    [typing_ removeObjectForKey:NSForegroundColorAttributeName];
  }
  NSMutableDictionary* typing = [[typing_ mutableCopy] autorelease];
  [self takeText:text];
  [typing_ setDictionary:typing];
}

- (NSColor*)textColor {
  if ([text_ length] == 0) return [typing_ objectForKey:NSForegroundColorAttributeName];
  return [text_ attribute:NSForegroundColorAttributeName atIndex:0 effectiveRange:NULL];
}

- (void)drawRect:(NSRect)rect {
  ui::TextMetrics metrics(kLatestBehaviour);
  metrics.draw(text_, [self bounds].size.width, NSZeroPoint, rect);
}

@end
