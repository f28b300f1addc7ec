#include "ui/NSFormatterCxx.h"

#import <AppKit/AppKit.h>

#include <cstring>

#include "os/nsUtil.h"

namespace {

NSString* const kFieldEditorKey = @"NSFieldEditor";

}  // namespace

@implementation NSFormatterOC

- (void)dealloc {
  [self detach];
  [super dealloc];
}

- (void)detach {
  [[NSNotificationCenter defaultCenter] removeObserver:self];
  cb = nullptr;
  ctrl = nil;
  [before_ release];
  before_ = nil;
}

- (void)watchControl {
  NSNotificationCenter* nc = [NSNotificationCenter defaultCenter];
  [nc addObserver:self
         selector:@selector(editingBegan:)
             name:NSControlTextDidBeginEditingNotification
           object:ctrl];
  [nc addObserver:self
         selector:@selector(editingEnded:)
             name:NSControlTextDidEndEditingNotification
           object:ctrl];
}

- (void)noteAccepted:(NSString*)text selection:(NSRange)selection {
  if (text != before_) {
    [before_ release];
    before_ = [text copy];
  }
  beforeSelection_ = selection;
}

// Sent before the first change of an edit reaches the field editor.
- (void)editingBegan:(NSNotification*)notification {
  NSText* editor = [[notification userInfo] objectForKey:kFieldEditorKey];
  if (editor) [self noteAccepted:[editor string] selection:[editor selectedRange]];
}

- (void)editingEnded:(NSNotification*)notification {
  [before_ release];
  before_ = nil;
}

// The text before the edit under way; the cell keeps the value from before
// editing began when no begin was seen.
- (NSString*)original {
  if (!before_ && ctrl)
    [self noteAccepted:[[ctrl cell] stringValue] selection:NSMakeRange(NSNotFound, 0)];
  return before_;
}

- (NSString*)stringForObjectValue:(id)object {
  if (!object || [object isKindOfClass:[NSString class]]) return object;
  return [object description];
}

- (BOOL)getObjectValue:(id*)object forString:(NSString*)string errorDescription:(NSString**)error {
  if (object) *object = string;
  return YES;
}

- (BOOL)checkProposed:(NSString*)proposed
             original:(NSString*)original
          replacement:(NSString**)replacement {
  *replacement = nil;
  if (!cb) return YES;
  const char* partial = os::nsStringToUtf8(proposed ? proposed : @"");
  plat::String filtered = cb->filter(partial, ctrl);
  if (!filtered.isNull() && strcmp(filtered.c_str(), partial) != 0) {
    const char* orig = original ? os::nsStringToUtf8(original) : nullptr;
    if (!orig || strcmp(filtered.c_str(), orig) != 0)
      *replacement = os::nsStringFromUtf8(filtered.c_str());
    return NO;
  }
  return cb->isValid(partial, ctrl) ? YES : NO;
}

- (BOOL)isPartialStringValid:(NSString**)partial
       proposedSelectedRange:(NSRangePointer)selection
              originalString:(NSString*)original
       originalSelectedRange:(NSRange)originalSelection
            errorDescription:(NSString**)error {
  if (error) *error = nil;
  NSString* replacement = nil;
  if ([self checkProposed:*partial original:original replacement:&replacement]) return YES;
  if (replacement) {
    *partial = replacement;
    if (selection) *selection = NSMakeRange([replacement length], 0);
  }
  return NO;
}

// The form GNUstep sends, after the editor already shows partial: a refused
// edit is undone here, since GNUstep itself leaves it in place.
- (BOOL)isPartialStringValid:(NSString*)partial
            newEditingString:(NSString**)newString
            errorDescription:(NSString**)error {
  if (error) *error = nil;
  if (newString) *newString = nil;
  NSString* original = [self original];
  NSString* replacement = nil;
  if ([self checkProposed:partial original:original replacement:&replacement]) {
    [self noteAccepted:partial selection:[[ctrl currentEditor] selectedRange]];
    return YES;
  }
  NSString* shown = replacement ? replacement : original;
  if (newString) *newString = shown;
  [self noteAccepted:shown selection:NSMakeRange([shown length], 0)];
  return NO;
}

- (BOOL)revertRefusedEditIn:(NSText*)editor {
  NSString* original = [[[self original] retain] autorelease];
  NSString* typed = [editor string];
  NSString* replacement = nil;
  if ([self checkProposed:typed original:original replacement:&replacement]) {
    [self noteAccepted:typed selection:[editor selectedRange]];
    return NO;
  }
  if (replacement) {
    [editor setString:replacement];
    [editor setSelectedRange:NSMakeRange([replacement length], 0)];
    [self noteAccepted:replacement selection:[editor selectedRange]];
    return NO;
  }
  if (!original) return NO;
  NSRange selection = beforeSelection_;
  [editor setString:original];
  if (selection.location == NSNotFound || NSMaxRange(selection) > [original length])
    selection = NSMakeRange([original length], 0);
  [editor setSelectedRange:selection];
  [self noteAccepted:original selection:selection];
  return YES;
}

@end

namespace ui {

NSFormatterCxx::NSFormatterCxx(Callback* callback, NSControl* control)
    : formatter_([[NSFormatterOC alloc] init]) {
  formatter_->cb = callback;
  formatter_->ctrl = control;
  [formatter_ watchControl];
  [control setFormatter:formatter_];
}

NSFormatterCxx::~NSFormatterCxx() {
  NSControl* control = formatter_->ctrl;
  [formatter_ detach];
  if (control && [control formatter] == formatter_) [control setFormatter:nil];
  [formatter_ release];
}

bool NSFormatterCxx::refuseEdit(NSControl* control, NSText* editor) {
  NSFormatter* f = [control formatter];
  if (!editor || ![f isKindOfClass:[NSFormatterOC class]]) return false;
  return [(NSFormatterOC*)f revertRefusedEditIn:editor];
}

}  // namespace ui
