#include "mui/mac/MuEditMac.h"

#import <AppKit/AppKit.h>

#include <climits>
#include <cstring>

#include "mui/mac/MuCommonMac.h"
#include "os/nsUtil.h"
#include "plat/String.h"
#include "plat/utf8.h"
#include "ui/SysColorsMac.h"
#include "ui/TextMetrics.h"
#include "ui/controlText.h"
#include "ui/viewUtil.h"

namespace mui {

namespace {

// Tab, line feed and a pasted carriage return cannot stand in one line.
const char kOneLineBreaks[] = "\t\n\r";
const unsigned kDelete = 127;
const unsigned kFirstPrintable = 32;

}  // namespace

MuEdit* MuEditMac::factory(MuContainer* parent, const char* name, const char* label, int type,
                           unsigned flags) {
  return new MuEditMac(parent, name, label, type, flags);
}

MuEditMac::MuEditMac(MuContainer* parent, const char* name, const char* label, int type,
                     unsigned flags)
    : MuEdit(parent, name, label, type, flags),
      textField_(new ui::TextField(type == Password)),
      filter_(nullptr),
      measuredWidth_(0),
      measuredFramed_(false),
      measuredHeight_(0) {
  NSTextField* f = field();
  labelled_.reset(new LabelledControl(label, f));
  delegate_.reset(new ui::TextFieldDelegateCxx(this, f));
  formatter_.reset(new ui::NSFormatterCxx(this, f));
  [f setSelectable:YES];
  [f setEditable:YES];
  // GNUstep's cells refuse undo unless asked; Control+Z in the field relies on it.
  [[f cell] setAllowsUndo:YES];
  if (flags & Borderless) {
    [f setBordered:NO];
    [f setBezeled:NO];
  } else {
    lead_ = rfb::Point(0, -1);
    trail_ = rfb::Point(0, -1);
  }
  if (type == Multiline)
    [[f cell] setFocusRingType:NSFocusRingTypeNone];
  else
    [[f cell] setLineBreakMode:NSLineBreakByTruncatingTail];
  // GNUstep has no per-field input-source locales: every input source may be used.
  MuCommonMac* peer = new MuCommonMac(this, labelled_->view(), lead_, trail_);
  setPeer(peer);
  labelled_->setInsets(peer, lead_, trail_);
}

MuEditMac::~MuEditMac() {
  formatter_.reset();
  delegate_.reset();
  labelled_.reset();
  textField_.reset();
}

void MuEditMac::setFocus() { MuCommonMac::focusView(this, field()); }

bool MuEditMac::hasFocus() { return ui::viewHasFocus(field()); }

int MuEditMac::getPreferredHeight(int width) {
  NSCell* cell = [field() cell];
  int height = 0;
  if (cell) {
    double textWidth = width + [cell titleRectForBounds:NSZeroRect].size.width;
    height = cellHeight(cell, textWidth);
  }
  height -= insetHeight();
  int label = labelled_->preferredHeight(width);
  if (height < label) height = label;
  return height < 0 ? 0 : height;
}

// Measuring lays the whole text out, which for a text of some hundred
// kilobytes (a long permission string) takes milliseconds, on every layout
// pass; comparing the text with the one measured last costs little.
int MuEditMac::cellHeight(NSCell* cell, double textWidth) {
  // While the field is edited, each reading of the cell's value first copies the
  // editor's text into it, at some hundred instructions a character: the editor's
  // text is compared, and taken into the cell only to be measured.
  NSText* editor = [field() currentEditor];
  NSString* text = editor ? [editor string] : [cell stringValue];
  NSFont* font = [cell font];
  bool framed = [cell isBordered] || [cell isBezeled];
  if (measuredText_.get() && textWidth == measuredWidth_ && framed == measuredFramed_ &&
      (font == measuredFont_.get() || [font isEqual:measuredFont_.get()]) &&
      [text isEqualToString:measuredText_.get()])
    return measuredHeight_;
  if (editor) text = [cell stringValue];
  measuredHeight_ = int([cell cellSizeForBounds:NSMakeRect(0, 0, textWidth, INT_MAX)].height);
  measuredText_.reset([text copy]);
  measuredFont_.reset([font retain]);
  measuredWidth_ = textWidth;
  measuredFramed_ = framed;
  return measuredHeight_;
}

int MuEditMac::heightForLines(int lines) {
  ui::TextMetrics metrics(ui::TextMetrics::kControlsBehaviour);
  int height = metrics.lineHeight([field() font]) * (lines > 1 ? lines : 1) - insetHeight();
  int label = labelled_->preferredHeight(INT_MAX);
  return height < label ? label : height;
}

void MuEditMac::styleChanged() {
  MuEdit::styleChanged();
  [field() setBackgroundColor:ui::getNamedColor(effectiveStyle().background.c_str(), "contentBg")];
  NSText* editor = [field() currentEditor];
  if (editor) [editor setDrawsBackground:YES];
}

void MuEditMac::setLabelWidth(int labelWidth, int controlWidth) {
  labelled_->setWidths(labelWidth, controlWidth);
}

int MuEditMac::getLabelWidth() { return labelled_->labelWidth(); }

bool MuEditMac::handleDialogKey(int which, bool shift) {
  if (getType() != Multiline || which != 0 || !shift) return false;
  NSText* editor = [field() currentEditor];
  if (!editor) return false;
  [editor replaceCharactersInRange:[editor selectedRange] withString:@"\n"];
  notifyObservers(this, ValueChanged);
  return true;
}

void MuEditMac::enabledStateChanged() {
  labelled_->setEnabled(!(getStateFlags() & (Disabled | Locked)));
}

void MuEditMac::setText(const char* text) { ui::setControlText(field(), text); }

const char* MuEditMac::getText() {
  NSText* editor = [field() currentEditor];
  return os::nsStringToUtf8(editor ? [editor string] : [field() stringValue]);
}

void MuEditMac::setPlaceholder(const char* text) {
  [[field() cell] setPlaceholderString:os::nsStringFromUtf8(text ? text : "")];
}

void MuEditMac::setSelection(int start, int length) {
  NSText* editor = [field() currentEditor];
  if (!editor) return;
  NSString* string = [editor string];
  if (start < 0) {
    [editor setSelectedRange:NSMakeRange([string length], 0)];
    return;
  }
  plat::String utf8(os::nsStringToUtf8(string));
  plat::utf8AdjustRange(utf8.c_str(), &start, &length);
  NSUInteger before = [os::nsStringFromUtf8(utf8.c_str(), start) length];
  NSUInteger range = [os::nsStringFromUtf8(utf8.c_str() + start, length) length];
  [editor setSelectedRange:NSMakeRange(before, range)];
}

int MuEditMac::getSelection(int* length) {
  NSText* editor = [field() currentEditor];
  if (!editor) {
    if (length) *length = 0;
    return 0;
  }
  NSString* string = [editor string];
  NSRange selected = [editor selectedRange];
  if (length) *length = int(strlen(os::nsStringToUtf8([string substringWithRange:selected])));
  return int(strlen(os::nsStringToUtf8([string substringToIndex:selected.location])));
}

void MuEditMac::setFilter(Filter* filter) { filter_ = filter; }

void MuEditMac::textChanged(NSControl* f) {
  [f stringValue];
  notifyObservers(this, ValueChanged);
}

void MuEditMac::editingEnded(NSControl*) {}

plat::String MuEditMac::filter(const char* partial, NSControl*) {
  if (getType() == Multiline) return plat::String();
  plat::String oneLine(partial);
  if (oneLine.buf) plat::removeChars(oneLine.buf, kOneLineBreaks);
  return oneLine;
}

bool MuEditMac::isValid(const char* partial, NSControl*) {
  NSEvent* event = [NSApp currentEvent];
  unsigned typed = event && [event type] == NSKeyDown ? ui::keyEventCharacter(event) : 0;
  if (typed < kFirstPrintable || typed == kDelete) typed = 0;
  return !filter_ || filter_->isValid(this, partial, int(typed));
}

}  // namespace mui
