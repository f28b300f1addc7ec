#import <AppKit/AppKit.h>

#include "HandList.h"

// The rows: each entry's name, a group's without its '%', and which are groups.
@interface HandListSourceOC : NSObject {
@public
  NSTableView* table;
  NSTextField* field;
  NSMutableArray* names;
  NSMutableIndexSet* groups;
  NSImage* user;
  NSImage* group;
}
- (void)readField;
- (void)refresh:(id)sender;
@end

@implementation HandListSourceOC
- (void)readField {
  [names removeAllObjects];
  [groups removeAllIndexes];
  NSArray* entries = [[field stringValue] componentsSeparatedByString:@","];
  for (NSUInteger i = 0; i < [entries count]; i++) {
    NSString* entry = [entries objectAtIndex:i];
    NSRange colon = [entry rangeOfString:@":"];
    NSString* name = colon.location == NSNotFound ? entry : [entry substringToIndex:colon.location];
    if ([name length] == 0) continue;
    if ([name hasPrefix:@"%"]) {
      [groups addIndex:[names count]];
      name = [name substringFromIndex:1];
    }
    [names addObject:name];
  }
  [table reloadData];
}

// As the application does: the rows again, the last one selected and shown.
- (void)refresh:(id)sender {
  [self readField];
  NSInteger last = NSInteger([names count]) - 1;
  if (last < 0) return;
  [table selectRowIndexes:[NSIndexSet indexSetWithIndex:NSUInteger(last)] byExtendingSelection:NO];
  [table scrollRowToVisible:last];
}

- (NSInteger)numberOfRowsInTableView:(NSTableView*)view {
  return NSInteger([names count]);
}

- (id)tableView:(NSTableView*)view
    objectValueForTableColumn:(NSTableColumn*)column
                          row:(NSInteger)row {
  if ([[column identifier] isEqual:@"icon"])
    return [groups containsIndex:NSUInteger(row)] ? group : user;
  return [names objectAtIndex:NSUInteger(row)];
}
@end

namespace {

NSView* findView(NSView* view, BOOL (*wanted)(NSView*)) {
  if (wanted(view)) return view;
  NSArray* children = [view subviews];
  for (NSUInteger i = 0; i < [children count]; i++)
    if (NSView* found = findView([children objectAtIndex:i], wanted)) return found;
  return nil;
}

BOOL isTable(NSView* view) { return [view isKindOfClass:[NSTableView class]]; }
BOOL isEditField(NSView* view) {
  return [view isKindOfClass:[NSTextField class]] && [(NSTextField*)view isEditable];
}
BOOL isRefreshButton(NSView* view) {
  return [view isKindOfClass:[NSButton class]] &&
         [[(NSButton*)view title] isEqualToString:@"Refresh Users & Groups"];
}

}  // namespace

namespace anchor {

void fillList(NSWindow* window, const char* permissions, const char* images) {
  NSView* content = [window contentView];
  HandListSourceOC* source = [[HandListSourceOC alloc] init];
  source->table = (NSTableView*)findView(content, isTable);
  source->field = (NSTextField*)findView(content, isEditField);
  source->names = [[NSMutableArray alloc] init];
  source->groups = [[NSMutableIndexSet alloc] init];
  NSString* folder = [NSString stringWithUTF8String:images];
  source->user =
      [[NSImage alloc] initWithContentsOfFile:[folder stringByAppendingPathComponent:@"user.png"]];
  source->group =
      [[NSImage alloc] initWithContentsOfFile:[folder stringByAppendingPathComponent:@"group.png"]];
  NSButton* refresh = (NSButton*)findView(content, isRefreshButton);
  [refresh setTarget:source];
  [refresh setAction:@selector(refresh:)];
  [source->table setDataSource:source];
  [source->field setStringValue:[NSString stringWithUTF8String:permissions]];
  [source readField];
}

}  // namespace anchor
