#include "ui/TextField.h"

#import <AppKit/AppKit.h>

#include <algorithm>

#include "ui/NSFormatterCxx.h"
#include "ui/viewUtil.h"

// GNUstep reports an edit to the delegate before its formatter may refuse it,
// and answers the value from before the edit while the field is being edited.
// Both fields put a refused edit back before anyone hears of it, and take the
// text being edited into their value first, as AppKit does.
#define KT_TEXT_FIELD_EDITING                                         \
  -(void)textDidChange : (NSNotification*)notification {              \
    if (!ui::NSFormatterCxx::refuseEdit(self, [notification object])) \
      [super textDidChange:notification];                             \
  }                                                                   \
  -(NSString*)stringValue {                                           \
    if ([self currentEditor]) [self validateEditing];                 \
    return [super stringValue];                                       \
  }                                                                   \
  -(id)objectValue {                                                  \
    if ([self currentEditor]) [self validateEditing];                 \
    return [super objectValue];                                       \
  }

// GNUstep's layout manager answers the glyphs of every line fragment a rectangle
// touches, whole: for a one-line field that is all its text, which the caret's
// blink and each keystroke then draw again, at a cost in proportion to the text.
// Within one fragment this one narrows the answer to the glyphs the rectangle
// reaches, with one more at each end for a glyph that leans over its neighbour.
// Finding and drawing a glyph walks the glyphs from the start of its run of evenly
// spaced ones (one per line in a plain text), so the runs the typesetter gives are
// cut into pieces of kGlyphsAPiece, each placed where the glyphs before it end.
@interface TextLineLayoutOC : NSLayoutManager
// GNUstep's placing of one piece (g++ fails to compile a message to super in a loop).
- (void)placeGlyphs:(NSRange)range at:(NSPoint)location;
@end

namespace {

const NSUInteger kGlyphsAPiece = 256;

// The width of the kGlyphsAPiece glyphs from first, as the drawing advances over
// them; false when one takes no room there (not shown, a control glyph or none),
// where a piece does not end.
bool pieceWidth(NSLayoutManager* layout, NSUInteger first, CGFloat* width) {
  *width = 0;
  for (NSUInteger i = first; i < first + kGlyphsAPiece; i++) {
    NSGlyph glyph = [layout glyphAtIndex:i];
    if (glyph == NSNullGlyph || glyph == NSControlGlyph ||
        [layout notShownAttributeForGlyphAtIndex:i])
      return false;
    *width += [layout advancementForGlyphAtIndex:i].width;
  }
  return true;
}

}  // namespace

@implementation TextLineLayoutOC
- (NSRange)glyphRangeForBoundingRect:(NSRect)bounds inTextContainer:(NSTextContainer*)container {
  NSRange range = [super glyphRangeForBoundingRect:bounds inTextContainer:container];
  if (range.length < 2) return range;
  NSRange line;
  NSRect frag = [self lineFragmentRectForGlyphAtIndex:range.location effectiveRange:&line];
  if (NSMaxRange(range) > NSMaxRange(line)) return range;
  CGFloat y = NSMidY(frag);
  NSUInteger from = [self glyphIndexForPoint:NSMakePoint(NSMinX(bounds), y)
                             inTextContainer:container];
  NSUInteger to = [self glyphIndexForPoint:NSMakePoint(NSMaxX(bounds), y)
                           inTextContainer:container];
  if (from == NSNotFound || to == NSNotFound || to < from) return range;
  NSUInteger first = from > range.location ? from - 1 : range.location;
  NSUInteger end = std::min<NSUInteger>(to + 2, NSMaxRange(range));
  return NSMakeRange(first, end - first);
}

// The typesetter places each glyph of the range where the one before it ends.
- (void)setLocation:(NSPoint)location forStartOfGlyphRange:(NSRange)range {
  NSPoint at = location;
  NSUInteger from = range.location, end = NSMaxRange(range);
  CGFloat width = 0;
  while (end - from > kGlyphsAPiece && pieceWidth(self, from, &width)) {
    [self placeGlyphs:NSMakeRange(from, kGlyphsAPiece) at:at];
    at.x += width;
    from += kGlyphsAPiece;
  }
  [self placeGlyphs:NSMakeRange(from, end - from) at:at];
}

- (void)placeGlyphs:(NSRange)range at:(NSPoint)location {
  [super setLocation:location forStartOfGlyphRange:range];
}
@end

// The plain field's cell gives the window's field editor the layout manager above
// as it starts an edit; the editor keeps it for the window's other fields, which it
// draws as GNUstep's does.
@interface EditFieldCellOC : NSTextFieldCell
@end

@implementation EditFieldCellOC
- (NSText*)setUpFieldEditorAttributes:(NSText*)textObject {
  NSText* editor = [super setUpFieldEditorAttributes:textObject];
  if ([editor isKindOfClass:[NSTextView class]]) {
    NSTextContainer* container = [(NSTextView*)editor textContainer];
    if (container && ![[container layoutManager] isKindOfClass:[TextLineLayoutOC class]]) {
      TextLineLayoutOC* layout = [[TextLineLayoutOC alloc] init];
      [container replaceLayoutManager:layout];
      [layout release];
    }
  }
  return editor;
}
@end

@implementation TextFieldOC
+ (Class)cellClass {
  return [EditFieldCellOC class];
}
KT_TEXT_FIELD_EDITING
@end

@implementation TextFieldSecureOC
KT_TEXT_FIELD_EDITING
@end

namespace ui {

TextField::TextField(bool secure) : plain_(nil), secure_(nil) {
  if (secure) {
    secure_ = [[TextFieldSecureOC alloc] initWithFrame:ui::kInitialViewFrame];
    secure_->cxx = this;
  } else {
    plain_ = [[TextFieldOC alloc] initWithFrame:ui::kInitialViewFrame];
    plain_->cxx = this;
  }
}

TextField::~TextField() {
  if (plain_) {
    plain_->cxx = nullptr;
    [plain_ release];
  }
  if (secure_) {
    secure_->cxx = nullptr;
    [secure_ release];
  }
}

NSTextField* TextField::field() const {
  return plain_ ? static_cast<NSTextField*>(plain_) : static_cast<NSTextField*>(secure_);
}

}  // namespace ui
