#include "mui/mac/MuChoiceMac.h"

#import <AppKit/AppKit.h>

#include <cmath>

#include "mui/mac/MuCommonMac.h"
#include "os/nsUtil.h"
#include "ui/TextMetrics.h"
#include "ui/controlText.h"
#include "ui/viewUtil.h"

namespace {

const CGFloat kPopUpTitleSlack = 10;
const int kInsetHeight = 4;

// The fitted size of an empty control of that class, measured once per process.
NSSize emptyControlSize(Class cls) {
  NSControl* control = [[cls alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)];
  NSSize size = ui::sizeToFit(control, false);
  [control release];
  return size;
}

// The first pop-up made measures the empty one (see MuChoiceMac::measureEmptyPopUp).
struct EmptyPopUp {
  bool measured = false;
  NSSize size;
} emptyPopUp;

// Every pop-up is a choice's, which has measured the empty one when it was made.
NSSize emptyPopUpSize() { return emptyPopUp.size; }

NSSize emptyComboSize() {
  static NSSize size = emptyControlSize([NSComboBox class]);
  return size;
}

}  // namespace

// A pop-up button as wide as its widest item.
@interface MuPopUpButtonOC : NSPopUpButton
- (BOOL)isMenuOpen;
@end

@implementation MuPopUpButtonOC
// Open as the keyboard opens it (Space): GNUstep's pop-up then takes the arrow keys,
// Return and Escape in its keyDown:.
- (BOOL)isMenuOpen {
  return [[[[self menu] menuRepresentation] window] isVisible];
}

- (void)mouseDown:(NSEvent*)event {
  [super mouseDown:event];
  // A menu opened by the mouse tracks the mouse alone until a click closes it, and
  // GNUstep holds the keys pressed meanwhile: handed on afterwards, a Return meant for
  // the menu would press the window's default button.
  [NSApp discardEventsMatchingMask:NSKeyDownMask | NSKeyUpMask beforeEvent:[NSApp currentEvent]];
}

- (void)sizeToFit {
  NSMenu* menu = [self menu];
  NSFont* font = [menu respondsToSelector:@selector(font)] ? [(id)menu font] : [[self cell] font];
  if (!font) font = [[self cell] font];
  ui::TextMetrics metrics(ui::TextMetrics::kLatestBehaviour);
  CGFloat widest = 0;
  NSArray* titles = [self itemTitles];
  for (NSUInteger i = 0; i < [titles count]; i++) {
    id title = [titles objectAtIndex:i];
    if (![title isKindOfClass:[NSString class]]) continue;
    NSDictionary* attributes = [NSDictionary dictionaryWithObject:font forKey:NSFontAttributeName];
    NSAttributedString* text = [[NSAttributedString alloc] initWithString:title
                                                               attributes:attributes];
    CGFloat w = metrics.singleLineWidth(text, 0);
    [text release];
    if (w > widest) widest = w;
  }
  NSSize empty = emptyPopUpSize();
  [super setFrameSize:NSMakeSize(widest + kPopUpTitleSlack + empty.width, empty.height)];
}
@end

namespace mui {

// GNUstep fits a pop-up without items to no text line at all (14 pixels high), so the
// default is measured with one empty item, which gives the height of an empty title.
// It is measured on the first pop-up made, while still empty: a pop-up of its own costs a
// menu with its view, and each change -addItemWithTitle: makes to the item fits that menu
// again. The cell's size is what NSControl's -sizeToFit gives the frame.
NSSize MuChoiceMac::measureEmptyPopUp(NSPopUpButton* fresh) {
  NSMenu* menu = [fresh menu];
  NSMenuItem* item = [[NSMenuItem alloc] initWithTitle:@"" action:NULL keyEquivalent:@""];
  [menu addItem:item];
  NSSize size = [[fresh cell] cellSize];
  [menu removeItem:item];
  [item release];
  return size;
}

MuChoice* MuChoiceMac::factory(MuContainer* parent, const char* name, const char* label,
                               unsigned flags) {
  return new MuChoiceMac(parent, name, label, flags);
}

MuChoiceMac::MuChoiceMac(MuContainer* parent, const char* name, const char* label, unsigned flags)
    : MuChoice(parent, name, label), control_(nil), flags_(flags) {
  if (flags_ & Editable) flags_ |= ComboBox;
  NSRect initial = NSMakeRect(0, 0, 1, 1);
  if (isCombo())
    control_ = [[NSComboBox alloc] initWithFrame:initial];
  else
    control_ = [[MuPopUpButtonOC alloc] initWithFrame:initial pullsDown:NO];
  // Items are enabled unless the program disables them, which is what GNUstep's
  // validation would find too. Validating an item while its target is still
  // unset walks the responder chain to the shared document controller, which
  // makes the shared workspace (make_services, gdnc) before any window shows.
  if (!isCombo()) {
    [(NSPopUpButton*)control_ setAutoenablesItems:NO];
    if (!emptyPopUp.measured) {
      emptyPopUp.size = measureEmptyPopUp((NSPopUpButton*)control_);
      emptyPopUp.measured = true;
    }
  }
  // GNUstep clips every view's drawing to its visible rectangle: nothing to switch on.
  labelled_.reset(new LabelledControl(label, control_));
  [control_ release];  // the labelled control's view keeps it
  actionTarget_.reset(new ui::ActionCxx(this, control_));
  if (isCombo()) {
    NSComboBox* combo = (NSComboBox*)control_;
    [combo setSelectable:(flags_ & Editable) ? YES : NO];
    [combo setEditable:(flags_ & Editable) ? YES : NO];
    [combo setCompletes:(flags_ & AutoComplete) ? YES : NO];
  }
  MuCommonMac* peer = new MuCommonMac(this, labelled_->view(), rfb::Point(), rfb::Point());
  setPeer(peer);
  if (isCombo())
    labelled_->setInsets(peer, rfb::Point(0, 1), rfb::Point(3, 3));
  else
    labelled_->setInsets(peer, rfb::Point(2, 2), rfb::Point(2, 2));
}

MuChoiceMac::~MuChoiceMac() {
  idToIndexMap.clear();
  actionTarget_.reset();
  labelled_.reset();
}

int MuChoiceMac::itemCount() const {
  return isCombo() ? int([(NSComboBox*)control_ numberOfItems])
                   : int([(NSPopUpButton*)control_ numberOfItems]);
}

void MuChoiceMac::setFocus() { MuCommonMac::focusView(this, control_); }

bool MuChoiceMac::hasFocus() { return ui::viewHasFocus(control_); }

bool MuChoiceMac::handleDialogKey(int, bool) {
  // Return and Escape in an open pop-up choose the highlighted item or close it; the
  // dialog's default and cancel buttons do not see them.
  if (isCombo() || ![(MuPopUpButtonOC*)control_ isMenuOpen]) return false;
  [control_ keyDown:[NSApp currentEvent]];
  return true;
}

int MuChoiceMac::getPreferredWidth(int) { return labelled_->preferredWidth(); }

int MuChoiceMac::getPreferredHeight(int width) {
  NSSize empty = isCombo() ? emptyComboSize() : emptyPopUpSize();
  int control = int(std::ceil(empty.height)) - kInsetHeight;
  int label = labelled_->preferredHeight(width);
  return label > control ? label : control;
}

void MuChoiceMac::setLabelWidth(int labelWidth, int controlWidth) {
  labelled_->setWidths(labelWidth, controlWidth);
}

int MuChoiceMac::getLabelWidth() { return labelled_->labelWidth(); }

plat::DString MuChoiceMac::describeData() {
  plat::DString d;
  int n = itemCount();
  for (int position = 0; position < n; position++) {
    int itemId = -1;
    for (std::map<int, int>::const_iterator j = idToIndexMap.begin(); j != idToIndexMap.end(); ++j)
      if (j->second == position) {
        itemId = j->first;
        break;
      }
    id text = isCombo() ? [(NSComboBox*)control_ itemObjectValueAtIndex:position]
                        : [(NSPopUpButton*)control_ itemTitleAtIndex:position];
    d.appendf("%d:%s\n", itemId, os::nsStringToUtf8([text description]));
  }
  return d;
}

void MuChoiceMac::enabledStateChanged() {
  labelled_->setEnabled(!(getStateFlags() & (Disabled | Locked)));
}

void MuChoiceMac::select(int itemId) {
  std::map<int, int>::const_iterator j = idToIndexMap.find(itemId);
  if (isCombo()) {
    NSComboBox* combo = (NSComboBox*)control_;
    // GNUstep's combo box keeps its text on a selection and its selection on a text.
    if (j != idToIndexMap.end()) {
      [combo selectItemAtIndex:j->second];
      [combo setObjectValue:[combo objectValueOfSelectedItem]];
    } else {
      if ([combo indexOfSelectedItem] >= 0) [combo deselectItemAtIndex:[combo indexOfSelectedItem]];
      [combo setStringValue:@""];
    }
  } else {
    [(NSPopUpButton*)control_ selectItemAtIndex:j != idToIndexMap.end() ? j->second : -1];
  }
}

int MuChoiceMac::getSelected() {
  int index = isCombo() ? int([(NSComboBox*)control_ indexOfSelectedItem])
                        : int([(NSPopUpButton*)control_ indexOfSelectedItem]);
  if (index < 0) return -1;
  for (std::map<int, int>::const_iterator j = idToIndexMap.begin(); j != idToIndexMap.end(); ++j)
    if (j->second == index) return j->first;
  return -1;
}

int MuChoiceMac::getItemCount() { return int(idToIndexMap.size()); }

bool MuChoiceMac::setText(const char* text) {
  // A pop-up button given a title none of its items has adds an item without an id.
  if (!isCombo() &&
      [(NSPopUpButton*)control_ indexOfItemWithTitle:os::nsStringFromUtf8(text ? text : "")] < 0)
    return false;
  ui::setControlText(control_, text);
  return true;
}

const char* MuChoiceMac::getText() {
  NSString* text =
      isCombo() ? [control_ stringValue] : [(NSPopUpButton*)control_ titleOfSelectedItem];
  return os::nsStringToUtf8(text ? text : @"");
}

int MuChoiceMac::addItem(int itemId, const char* text) {
  // A second item of one id would leave the first without any.
  if (idToIndexMap.count(itemId)) return -1;
  NSString* title = os::nsStringFromUtf8(text ? text : "");
  if (isCombo()) {
    [(NSComboBox*)control_ addItemWithObjectValue:title];
  } else {
    NSMenuItem* item = [[NSMenuItem alloc] initWithTitle:title action:NULL keyEquivalent:@""];
    [[(NSPopUpButton*)control_ menu] addItem:item];
    [item release];
  }
  int position = itemCount() - 1;
  idToIndexMap[itemId] = position;
  return position;
}

void MuChoiceMac::removeItem(int itemId) {
  std::map<int, int>::iterator j = idToIndexMap.find(itemId);
  if (j == idToIndexMap.end()) return;
  int position = j->second;
  if (isCombo())
    [(NSComboBox*)control_ removeItemAtIndex:position];
  else
    [(NSPopUpButton*)control_ removeItemAtIndex:position];
  idToIndexMap.erase(j);
  for (j = idToIndexMap.begin(); j != idToIndexMap.end(); ++j)
    if (j->second > position) j->second--;
}

void MuChoiceMac::clear() {
  idToIndexMap.clear();
  if (isCombo())
    [(NSComboBox*)control_ removeAllItems];
  else
    [(NSPopUpButton*)control_ removeAllItems];
}

void MuChoiceMac::action(id) { notifyObservers(this, ValueChanged); }

void MuChoiceMac::doubleAction(id) {}

}  // namespace mui
