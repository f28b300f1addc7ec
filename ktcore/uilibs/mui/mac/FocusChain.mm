#include "mui/mac/FocusChain.h"

#import <AppKit/AppKit.h>

#include <vector>

#include "mui/MuContainer.h"
#include "mui/MuDialog.h"
#include "mui/mac/MuCommonMac.h"

namespace mui {

namespace {

// The controls of the tree, containers left out, in tree order.
void collectControls(MuElement* element, std::vector<MuElement*>& out) {
  MuContainer* container = dynamic_cast<MuContainer*>(element);
  if (!container) {
    out.push_back(element);
    return;
  }
  for (int i = 0; i < container->getChildCount(); i++) collectControls(container->getChild(i), out);
}

bool shownInDialog(MuElement* element) {
  for (MuElement* e = element; e->getParent(); e = e->getParent())
    if (!e->isShown()) return false;
  return true;
}

// The first view at or below view that can take the focus (a labelled control's
// field, a list's table), nil when none can.
NSView* focusView(NSView* view) {
  if ([view canBecomeKeyView]) return view;
  NSArray* subviews = [view subviews];
  for (NSUInteger i = 0; i < [subviews count]; i++)
    if (NSView* found = focusView([subviews objectAtIndex:i])) return found;
  return nil;
}

// The view that has the focus: a field being edited rather than its editor.
NSView* focusedView(NSWindow* window) {
  id responder = [window firstResponder];
  if ([responder isKindOfClass:[NSTextView class]] && [responder isFieldEditor] &&
      [[responder delegate] isKindOfClass:[NSView class]])
    return [responder delegate];
  return [responder isKindOfClass:[NSView class]] ? responder : nil;
}

}  // namespace

bool FocusChain::move(MuDialog* dialog, NSWindow* window, bool backwards) {
  std::vector<MuElement*> controls;
  collectControls(dialog, controls);
  int count = int(controls.size());
  if (count == 0) return false;
  NSView* focused = focusedView(window);
  int current = -1;
  for (int i = 0; focused && i < count && current < 0; i++) {
    NSView* view = MuCommonMac::viewOf(controls[i], false);
    if (view && [focused isDescendantOf:view]) current = i;
  }
  int step = backwards ? count - 1 : 1;
  int start = current >= 0 ? current : (backwards ? 0 : count - 1);
  for (int n = 1; n <= count; n++) {
    MuElement* control = controls[(start + n * step) % count];
    if ((control->getStateFlags() & (MuElement::Disabled | MuElement::Locked)) ||
        !shownInDialog(control))
      continue;
    NSView* view = MuCommonMac::viewOf(control, false);
    NSView* target = view ? focusView(view) : nil;
    if (!target) continue;
    [window makeFirstResponder:target];
    dialog->focusChanged(control);
    return true;
  }
  return false;
}

}  // namespace mui
